// Input and output audio queues over the devices of AudioHardware: buffers,
// starting and stopping, capture (PCM, or encoded to AAC), playing through the
// mixer, and properties with their listeners.
#include "Platform/Media/AudioQueue.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Media/AACEncoder.h"
#include "Platform/Media/AudioDevice.h"
#include "Platform/Media/AudioHardware.h"
#include "Platform/Media/AudioSession.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

namespace media {

// Memory behind one AudioQueueBuffer. The client's handle is the address of buffer, and its data
// and packetDescriptions point into the two vectors, so a Storage must not move and its vectors
// must not be resized once the handle is out. Each one therefore sits behind a unique_ptr in
// buffers_.
struct AudioQueue::Storage {
  AudioQueueBuffer buffer;
  std::vector<uint8_t> bytes;
  std::vector<PacketDescription> descriptions;
};

// 16-bit interleaved from one rate and channel count to another.
struct AudioQueue::Resampler {
  SwrContext* swr = nullptr;
  double inRate = 0, outRate = 0;
  uint32_t inCh = 0, outCh = 0;
  ~Resampler() { swr_free(&swr); }
  // Called before every conversion, so an unchanged pair of formats returns at once and keeps the
  // context. Rebuilding it each time would lose the samples libswresample holds back between calls
  // and break the sound at block edges.
  bool setup(double ir, uint32_t ic, double orate, uint32_t oc) {
    if (swr && ir == inRate && ic == inCh && orate == outRate && oc == outCh) return true;
    swr_free(&swr);
    inRate = ir, inCh = ic, outRate = orate, outCh = oc;
    AVChannelLayout in{}, out{};
    av_channel_layout_default(&in, int(ic));
    av_channel_layout_default(&out, int(oc));
    int r = swr_alloc_set_opts2(&swr, &out, AV_SAMPLE_FMT_S16, int(orate), &in, AV_SAMPLE_FMT_S16, int(ir), 0, nullptr);
    av_channel_layout_uninit(&in);
    av_channel_layout_uninit(&out);
    return r >= 0 && swr_init(swr) >= 0;
  }
  // Appends to out and leaves what is already there. out first grows to the upper bound
  // swr_get_out_samples gives, since swr_convert writes straight into it, and is then cut to the
  // frames really produced.
  void convert(const int16_t* frames, size_t count, std::vector<int16_t>& out) {
    int room = swr_get_out_samples(swr, int(count));
    if (room <= 0) return;
    size_t base = out.size();
    out.resize(base + size_t(room) * outCh);
    uint8_t* o = reinterpret_cast<uint8_t*>(out.data() + base);
    const uint8_t* i = reinterpret_cast<const uint8_t*>(frames);
    int got = swr_convert(swr, &o, room, &i, int(count));
    // A negative result is an error code; clamping it to 0 restores the old length of out, so a
    // failed conversion adds nothing.
    out.resize(base + size_t(std::max(got, 0)) * outCh);
  }
};

namespace {

// Calls from another thread (a recorder prepared on a serial queue) run on the
// main thread, where the queue and the mixer live, and wait for it.
template <class F>
OSStatus queueOnMain(F&& fn) {
  // status and everything fn captured by reference live on the waiting caller's stack. That works
  // only because performAndWait does not return before the block has run.
  OSStatus status = kNoErr;
  fnd::RunLoop::main().performAndWait([&] { status = fn(); });
  return status;
}

// Level relative to 16-bit full scale, held between -120 and 0 dB for sample values: 32768 gives
// 0, 16384 about -6, 1 about -90. Zero is caught first because its logarithm is minus infinity.
float queueDb(double x) {
  if (x <= 0) return -120.0f;
  return std::max(-120.0f, float(20.0 * std::log10(x / 32768.0)));
}

}  // namespace

AudioQueue::AudioQueue(bool input, const StreamDescription& format) : input_(input), format_(format) {
  // One meter per channel of the queue's own format; meter() ignores device channels beyond that
  // count.
  levels_.resize(std::max<uint32_t>(format.channelsPerFrame, 1));
}

// The hardware has to let go of a queue that is still running before its members disappear, so off
// the main thread the destructor waits for the removal. A paused queue also counts as running
// here.
AudioQueue::~AudioQueue() {
  if (!running_) return;
  if (fnd::RunLoop::isMainThread())
    AudioHardware::shared().removeRunning(*this);
  else
    fnd::RunLoop::main().performAndWait([this] { AudioHardware::shared().removeRunning(*this); });
}

// Accepts one or two channels of 16-bit PCM or AAC. *out is emptied first and filled only on
// success, so a caller never keeps an older queue after a failure.
OSStatus AudioQueue::newInput(const StreamDescription& format, InputCallback callback,
                              std::shared_ptr<AudioQueue>* out) {
  if (!out) return kQueueInvalidParameterError;
  out->reset();
  if (!isPlayableSampleRate(format.sampleRate) || format.channelsPerFrame == 0 || format.channelsPerFrame > 2)
    return kQueueUnsupportedFormatError;
  StreamDescription f = format;
  std::unique_ptr<AACEncoder> encoder;
  if (f.formatID == kFormatLinearPCM) {
    // A PCM format without a sample size is completed as 16-bit with the same rate and channels;
    // any other layout must already be 16-bit to pass.
    if (f.bitsPerChannel == 0) f = StreamDescription::pcm16(f.sampleRate, f.channelsPerFrame);
    if (!f.isPCM16()) return kQueueUnsupportedFormatError;
  } else if (f.formatID == kFormatMPEG4AAC) {
    if (AACEncoder::make(f.sampleRate, f.channelsPerFrame, 0, &encoder) != kNoErr) return kQueueUnsupportedFormatError;
    // The encoder's format replaces the requested one, so clients reading the stream description
    // see what is really produced.
    f = encoder->format();
  } else {
    return kQueueUnsupportedFormatError;
  }
  std::shared_ptr<AudioQueue> q(new AudioQueue(true, f));
  q->inputCallback_ = std::move(callback);
  // The cookie is taken before the encoder is moved into the queue, as the local pointer is null
  // afterwards.
  if (encoder) q->cookie_ = encoder->esdsCookie();
  q->encoder_ = std::move(encoder);
  *out = std::move(q);
  return kNoErr;
}

// Output queues have no decoder: only 16-bit PCM of at most two channels is taken. Rate and
// channels may still differ from the device's, which render() evens out.
OSStatus AudioQueue::newOutput(const StreamDescription& format, OutputCallback callback,
                               std::shared_ptr<AudioQueue>* out) {
  if (!out) return kQueueInvalidParameterError;
  out->reset();
  StreamDescription f = format;
  if (f.formatID == kFormatLinearPCM && f.bitsPerChannel == 0 && f.channelsPerFrame)
    f = StreamDescription::pcm16(f.sampleRate, f.channelsPerFrame);
  if (!isPlayableSampleRate(f.sampleRate) || !f.isPCM16() || f.channelsPerFrame > 2)
    return kQueueUnsupportedFormatError;
  std::shared_ptr<AudioQueue> q(new AudioQueue(false, f));
  q->outputCallback_ = std::move(callback);
  *out = std::move(q);
  return kNoErr;
}

// ---- Buffers ----

AudioQueue::Storage* AudioQueue::storageOf(AudioQueueBuffer* b) const {
  for (auto& s : buffers_)
    if (&s->buffer == b) return s.get();
  return nullptr;
}

OSStatus AudioQueue::allocateBuffer(uint32_t capacity, AudioQueueBuffer** out) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return allocateBuffer(capacity, out); });
  return allocateBufferWithPacketDescriptions(capacity, 0, out);
}

// The queue owns the buffer until freeBuffer() or its own destruction; *out is only a borrowed
// pointer. It is written on success alone.
OSStatus AudioQueue::allocateBufferWithPacketDescriptions(uint32_t capacity, uint32_t descriptions,
                                                          AudioQueueBuffer** out) {
  if (!fnd::RunLoop::isMainThread())
    return queueOnMain([&] { return allocateBufferWithPacketDescriptions(capacity, descriptions, out); });
  if (!out || capacity == 0) return kQueueInvalidParameterError;
  if (disposed_) return kQueueDisposalPendingError;
  auto s = std::make_unique<Storage>();
  s->bytes.assign(capacity, 0);
  // An AAC input buffer carries its packets' descriptions even when none were asked for.
  if (input_ && encoder_ && descriptions == 0)
    descriptions = std::max<uint32_t>(1, capacity / encoder_->maxPacketSize());
  // Sized before data() is taken below, because a later resize could move the array away from
  // packetDescriptions.
  s->descriptions.resize(descriptions);
  s->buffer.capacity = capacity;
  s->buffer.data = s->bytes.data();
  s->buffer.packetDescriptionCapacity = descriptions;
  s->buffer.packetDescriptions = descriptions ? s->descriptions.data() : nullptr;
  *out = &s->buffer;
  buffers_.push_back(std::move(s));
  return kNoErr;
}

OSStatus AudioQueue::freeBuffer(AudioQueueBuffer* buffer) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return freeBuffer(buffer); });
  // A queued buffer cannot be freed, since capture and mixing use the raw pointers in queued_
  // without checking them again.
  if (std::find(queued_.begin(), queued_.end(), buffer) != queued_.end()) return kQueueBufferInQueueError;
  auto it = std::find_if(buffers_.begin(), buffers_.end(), [&](auto& s) { return &s->buffer == buffer; });
  if (it == buffers_.end()) return kQueueInvalidBufferError;
  buffers_.erase(it);
  return kNoErr;
}

// Hands a buffer to the queue, in order, until it is filled or played. The same buffer cannot be
// queued twice. The packet description arguments are ignored, as input writes its own descriptions
// and output is PCM.
OSStatus AudioQueue::enqueueBuffer(AudioQueueBuffer* buffer, uint32_t, const PacketDescription*) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return enqueueBuffer(buffer); });
  if (disposed_) return kQueueDisposalPendingError;
  if (!storageOf(buffer)) return kQueueInvalidBufferError;
  if (std::find(queued_.begin(), queued_.end(), buffer) != queued_.end()) return kQueueBufferInQueueError;
  if (input_) {
    // The last recording's sizes are wiped, so a reused buffer starts empty.
    buffer->byteSize = 0;
    buffer->packetDescriptionCount = 0;
    queued_.push_back(buffer);
    // The buffer is queued before the pump, so frames the device already holds can land in it
    // instead of being counted as lost.
    if (running_ && !paused_) AudioHardware::shared().pumpCapture();
    return kNoErr;
  }
  if (buffer->byteSize > buffer->capacity) return kQueueInvalidParameterError;
  // After an asynchronous stop the queue only plays out what it has; another buffer would keep it
  // from draining.
  if (stopping_) return kQueueInvalidRunStateError;
  bool live = running_ && !paused_;
  if (live) AudioHardware::shared().pumpOutput();  // what is due was mixed without it
  queued_.push_back(buffer);
  if (live) AudioHardware::shared().pumpOutput();
  return kNoErr;
}

// ---- Running ----

void AudioQueue::setRunning(bool running) {
  fnd::assertMainThread();
  if (running_ == running) return;
  running_ = running;
  // The block shares ownership of the listeners, so one removed before the block runs is still
  // valid and still called. The queue itself is held weakly, so a pending notice does not keep it
  // alive.
  std::vector<std::shared_ptr<PropertyListener>> fns;
  for (auto& [id, fn] : listeners_)
    if (id == kQueuePropertyIsRunning) fns.push_back(fn);
  if (fns.empty()) return;
  std::weak_ptr<AudioQueue> weak = weak_from_this();
  fnd::RunLoop::main().perform([weak, fns] {
    auto q = weak.lock();
    if (!q || q->disposed_) return;
    for (auto& fn : fns)
      if (*fn) (*fn)(*q, kQueuePropertyIsRunning);
  });
}

// Also resumes a paused queue and calls off a drain in progress, since both flags are cleared
// below.
OSStatus AudioQueue::start() {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return start(); });
  if (disposed_) return kQueueDisposalPendingError;
  if (running_ && !paused_ && !stopping_) return kNoErr;
  AudioHardware& hw = AudioHardware::shared();
  // Asked before any state changes, so a refused start leaves the queue exactly as it was and the
  // caller can try again.
  if (OSStatus s = hw.queueWillStart(*this)) return s;
  AudioSession::shared().setActive(true);
  paused_ = false;
  stopping_ = false;
  // captured() drops frames while running_ is false, so the flags are settled before the hardware
  // gets the queue.
  setRunning(true);
  hw.addRunning(*this);
  return kNoErr;
}

OSStatus AudioQueue::pause() {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return pause(); });
  if (disposed_) return kQueueDisposalPendingError;
  if (!running_ || paused_) return kNoErr;
  // Removal comes before paused_ is set: captured() ignores a paused queue, so frames handed over
  // on the way out would otherwise be dropped. running_ stays true and queued buffers keep their
  // place.
  AudioHardware::shared().removeRunning(*this);
  paused_ = true;
  return kNoErr;
}

// Delivers the front input buffer early with whatever has been captured, after pulling in the
// frames the device still holds. With no buffer queued or nothing captured it succeeds without a
// callback.
OSStatus AudioQueue::flush() {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return flush(); });
  if (disposed_) return kQueueDisposalPendingError;
  if (!input_) return kNoErr;  // output: what is queued plays on; nothing to hand back early
  if (running_ && !paused_) AudioHardware::shared().pumpCapture();
  if (queued_.empty()) return kNoErr;
  AudioQueueBuffer* b = queued_.front();
  if (encoder_) {
    if (packets_.empty()) return kNoErr;
  } else if (inputFilled_ == 0) {
    return kNoErr;
  }
  if (encoder_) {
    uint32_t n = 0, off = 0;
    // Packets are copied whole, while both a description slot and enough bytes remain. At most one
    // buffer goes out per flush; packets that do not fit stay in packets_ for the next one.
    while (!packets_.empty() && n < b->packetDescriptionCapacity && off + packets_.front().size() <= b->capacity) {
      auto& p = packets_.front();
      std::memcpy(static_cast<uint8_t*>(b->data) + off, p.data(), p.size());
      b->packetDescriptions[n++] = {int64_t(off), 0, uint32_t(p.size())};
      off += uint32_t(p.size());
      packets_.pop_front();
    }
    b->byteSize = off;
    b->packetDescriptionCount = n;
  } else {
    b->byteSize = inputFilled_ * format_.bytesPerFrame;
    inputFilled_ = 0;
  }
  queued_.pop_front();
  deliverInput(b);
  return kNoErr;
}

// Input ends at once in both modes; without immediate, the partly filled buffer is delivered
// first. Output without immediate returns while sound is still playing, and finishDrain() ends the
// run later.
OSStatus AudioQueue::stop(bool immediate) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return stop(immediate); });
  if (disposed_) return kQueueDisposalPendingError;
  if (!running_) return kNoErr;
  AudioHardware& hw = AudioHardware::shared();
  if (input_) {
    // Must come before the removal, because flush() pumps the device only for a running queue.
    if (!immediate) flush();
    hw.removeRunning(*this);
    // Buffers still queued are dropped without a callback. Their memory remains in buffers_, so
    // the client can enqueue them again after the next start.
    queued_.clear();
    inputFilled_ = 0;
    paused_ = false;
    setRunning(false);
    return kNoErr;
  }
  if (!immediate) {
    // A paused queue is not in the mixer and would never drain, so it is put back first. start()
    // clears stopping_, which is why that flag is set only afterwards.
    if (paused_) start();
    stopping_ = true;
    hw.pumpOutput();
    // running_ is tested again because the pump above may already have finished the drain.
    if (running_ && isDrained()) finishDrain();
    return kNoErr;
  }
  hw.removeRunning(*this);
  queued_.clear();
  outputOffset_ = 0;
  converted_.clear();
  convertedPos_ = 0;
  paused_ = stopping_ = false;
  setRunning(false);
  return kNoErr;
}

// Ends an asynchronous stop once isDrained() holds. All buffers and converted samples are used up
// by then, so nothing has to be cleared as in an immediate stop.
void AudioQueue::finishDrain() {
  fnd::assertMainThread();
  // No longer stopping before the hardware mixes once more on the way out:
  // that mix must not find this drain again and finish it a second time.
  stopping_ = paused_ = false;
  AudioHardware::shared().removeRunning(*this);
  setRunning(false);
}

// Always stops at once, whatever the argument, and a second call does nothing. Allocated buffers
// stay until they are freed or the queue is destroyed.
OSStatus AudioQueue::dispose(bool) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return dispose(true); });
  if (disposed_) return kNoErr;
  // Has to precede disposed_, because stop() refuses a disposed queue and would leave it
  // registered with the hardware.
  if (running_) stop(true);
  disposed_ = true;
  listeners_.clear();
  queued_.clear();
  return kNoErr;
}

// ---- Input ----

void AudioQueue::deliverInput(AudioQueueBuffer* b) {
  fnd::assertMainThread();
  // The time of the buffer's first frame is fixed now, before the counter moves on by the buffer's
  // length. An AAC packet counts as 1024 frames, so two packets advance it by 2048.
  double start = bufferStartTime_;
  uint32_t frames =
      encoder_ ? b->packetDescriptionCount * 1024 : b->byteSize / std::max<uint32_t>(1, format_.bytesPerFrame);
  bufferStartTime_ += frames;
  std::weak_ptr<AudioQueue> weak = weak_from_this();
  fnd::RunLoop::main().perform([weak, b, start] {
    auto q = weak.lock();
    // By the time the block runs the queue may be gone or disposed, or the buffer freed; b is read
    // only after these checks.
    if (!q || q->disposed_ || !q->storageOf(b)) return;
    uint32_t packets = q->encoder_ ? b->packetDescriptionCount : b->byteSize / q->format_.bytesPerPacket;
    const PacketDescription* d = q->encoder_ ? b->packetDescriptions : nullptr;
    if (q->inputCallback_) q->inputCallback_(*q, b, start, packets, d);
  });
}

// Frames still needed, at the queue's rate, to fill the front buffer. A 3200-byte buffer of 16-bit
// mono holds 1600 frames, so with 400 filled the answer is 1200. It is never 0; AAC or an empty
// queue gives a plain 1024.
size_t AudioQueue::framesToNextInputBuffer() const {
  if (encoder_ || queued_.empty()) return 1024;
  uint32_t room = queued_.front()->capacity / format_.bytesPerFrame;
  return room > inputFilled_ ? room - inputFilled_ : 1;
}

// Overwrites each channel's levels with the RMS and peak of this block alone; nothing is averaged
// across blocks. Samples are interleaved, hence the stride of ch.
void AudioQueue::meter(const int16_t* s, size_t frames, uint32_t ch) {
  if (!metering_ || frames == 0) return;
  for (uint32_t c = 0; c < ch && c < levels_.size(); ++c) {
    double acc = 0;
    int peak = 0;
    for (size_t i = 0; i < frames; ++i) {
      int v = s[i * ch + c];
      acc += double(v) * v;
      peak = std::max(peak, std::abs(v));
    }
    levels_[c].averagePower = queueDb(std::sqrt(acc / double(frames)));
    levels_[c].peakPower = queueDb(peak);
  }
}

// Takes one block of device frames: converts it to the queue's format, meters it, then encodes it
// or copies it into queued buffers. A block may finish several buffers or only part of one.
void AudioQueue::captured(const int16_t* frames, size_t count, double deviceRate, uint32_t deviceChannels) {
  fnd::assertMainThread();
  if (!running_ || paused_ || count == 0) return;
  const int16_t* in = frames;
  size_t n = count;
  if (deviceRate != format_.sampleRate || deviceChannels != format_.channelsPerFrame) {
    if (!resampler_) resampler_ = std::make_unique<Resampler>();
    if (!resampler_->setup(deviceRate, deviceChannels, format_.sampleRate, format_.channelsPerFrame)) return;
    scratch_.clear();
    resampler_->convert(frames, count, scratch_);
    in = scratch_.data();
    // From here n counts frames at the queue's rate, so sampleTime_ and the buffer times are in
    // that rate too.
    n = scratch_.size() / format_.channelsPerFrame;
  }
  if (AudioSession::shared().recordPermission() == RecordPermission::Denied) {
    // A refused microphone records silence.
    scratch_.assign(n * format_.channelsPerFrame, 0);
    in = scratch_.data();
  }
  sampleTime_ += double(n);
  meter(in, n, format_.channelsPerFrame);
  const uint32_t ch = format_.channelsPerFrame;
  if (encoder_) {
    std::vector<uint8_t> data;
    std::vector<PacketDescription> descs;
    if (encoder_->encode(in, n, data, descs) != kNoErr) return;
    for (auto& d : descs)
      packets_.emplace_back(data.begin() + d.startOffset, data.begin() + d.startOffset + d.dataByteSize);
    while (!queued_.empty()) {
      AudioQueueBuffer* b = queued_.front();
      // Packets this buffer waits for: as many of the largest size as fit, at least one, and no
      // more than it has descriptions for. With 4096 bytes and a 1000-byte maximum that is 4.
      uint32_t per =
          std::min(std::max<uint32_t>(1, b->capacity / encoder_->maxPacketSize()), b->packetDescriptionCapacity);
      // Fewer packets than that stay in packets_ for later blocks; only flush() sends a buffer out
      // short.
      if (per == 0 || packets_.size() < per) break;
      uint32_t off = 0, k = 0;
      for (; k < per && off + packets_.front().size() <= b->capacity; ++k) {
        auto& p = packets_.front();
        std::memcpy(static_cast<uint8_t*>(b->data) + off, p.data(), p.size());
        b->packetDescriptions[k] = {int64_t(off), 0, uint32_t(p.size())};
        off += uint32_t(p.size());
        packets_.pop_front();
      }
      b->byteSize = off;
      b->packetDescriptionCount = k;
      queued_.pop_front();
      deliverInput(b);
    }
    while (packets_.size() > 4096) packets_.pop_front();  // nobody takes them: keep memory bounded
    return;
  }
  size_t done = 0;
  while (done < n) {
    if (queued_.empty()) {
      // The start time still moves over lost frames, so the next buffer's time shows the gap.
      bufferStartTime_ += double(n - done);  // no buffer: these frames are lost
      return;
    }
    AudioQueueBuffer* b = queued_.front();
    uint32_t room = b->capacity / format_.bytesPerFrame - inputFilled_;
    // With 1600-frame buffers, 1000 frames filled and 800 arriving, 600 complete the front buffer
    // and the other 200 begin the next. inputFilled_ carries that count to the next call.
    size_t take = std::min<size_t>(room, n - done);
    std::memcpy(static_cast<uint8_t*>(b->data) + size_t(inputFilled_) * format_.bytesPerFrame, in + done * ch,
                take * format_.bytesPerFrame);
    inputFilled_ += uint32_t(take);
    done += take;
    if (inputFilled_ == b->capacity / format_.bytesPerFrame) {
      b->byteSize = inputFilled_ * format_.bytesPerFrame;
      inputFilled_ = 0;
      queued_.pop_front();
      deliverInput(b);
    }
  }
}

// ---- Output ----

void AudioQueue::returnOutput(AudioQueueBuffer* b) {
  fnd::assertMainThread();
  std::weak_ptr<AudioQueue> weak = weak_from_this();
  fnd::RunLoop::main().perform([weak, b] {
    auto q = weak.lock();
    if (!q || q->disposed_ || !q->storageOf(b)) return;
    if (q->outputCallback_) q->outputCallback_(*q, b);
  });
}

// Device frames until the front buffer is used up; 0 means nothing is queued. Rounded up so the
// whole buffer is covered: 100 frames at 44100 Hz take 108.8 at 48000, so 109.
size_t AudioQueue::framesToNextOutputBuffer(double deviceRate) const {
  if (queued_.empty()) return 0;
  const AudioQueueBuffer* b = queued_.front();
  size_t left = (b->byteSize - std::min<size_t>(b->byteSize, outputOffset_)) / format_.bytesPerFrame;
  if (deviceRate == format_.sampleRate) return std::max<size_t>(left, 1);
  return std::max<size_t>(1, size_t(std::ceil(double(left) * deviceRate / format_.sampleRate)));
}

// A resampled buffer is returned as soon as its last frames are converted, possibly before they
// are mixed, so converted_ must be used up as well.
bool AudioQueue::isDrained() const { return queued_.empty() && convertedPos_ >= converted_.size(); }

// Adds up to count device frames to acc without clearing it, as other queues share the same sums.
// If the queue runs short, the rest of acc is left untouched.
void AudioQueue::render(int32_t* acc, size_t count, uint32_t deviceChannels, double deviceRate) {
  fnd::assertMainThread();
  const uint32_t ch = format_.channelsPerFrame;
  const bool direct = deviceRate == format_.sampleRate && deviceChannels == ch;
  size_t mixed = 0;
  auto mix = [&](const int16_t* s, size_t frames) {
    // Metering comes before the volume is applied, so a quieter setting does not lower the levels.
    meter(s, frames, deviceChannels);  // what was mixed, in the device's channels
    int32_t* dst = acc + mixed * deviceChannels;
    size_t n = frames * deviceChannels;
    if (volume_ == 1.0f) {
      for (size_t i = 0; i < n; ++i) dst[i] += s[i];
    } else {
      for (size_t i = 0; i < n; ++i) dst[i] += int32_t(std::lrintf(float(s[i]) * volume_));
    }
    mixed += frames;
  };
  if (direct) {
    while (mixed < count && !queued_.empty()) {
      AudioQueueBuffer* b = queued_.front();
      // Whole frames left after outputOffset_, which remembers the position between mixes. An
      // empty buffer gives 0 and is returned at once below.
      size_t left = (b->byteSize - std::min<size_t>(b->byteSize, outputOffset_)) / format_.bytesPerFrame;
      size_t take = std::min(left, count - mixed);
      if (take) {
        mix(reinterpret_cast<const int16_t*>(static_cast<const uint8_t*>(b->data) + outputOffset_), take);
        outputOffset_ += take * format_.bytesPerFrame;
      }
      if (take == left) {
        queued_.pop_front();
        outputOffset_ = 0;
        returnOutput(b);
      }
    }
  } else {
    if (!resampler_) resampler_ = std::make_unique<Resampler>();
    if (!resampler_->setup(format_.sampleRate, ch, deviceRate, deviceChannels)) return;
    while (mixed < count) {
      // Device frames converted earlier but not yet mixed. They go first, and only when none are
      // left is more source converted.
      size_t have = (converted_.size() - convertedPos_) / deviceChannels;
      if (have == 0) {
        converted_.clear();
        convertedPos_ = 0;
        if (queued_.empty()) break;
        AudioQueueBuffer* b = queued_.front();
        size_t left = (b->byteSize - std::min<size_t>(b->byteSize, outputOffset_)) / format_.bytesPerFrame;
        // Converting at most 1024 source frames at a time keeps converted_ small, however long the
        // buffer is.
        size_t take = std::min<size_t>(left, 1024);
        if (take)
          resampler_->convert(reinterpret_cast<const int16_t*>(static_cast<const uint8_t*>(b->data) + outputOffset_),
                              take, converted_);
        outputOffset_ += take * format_.bytesPerFrame;
        if (take == left) {
          queued_.pop_front();
          outputOffset_ = 0;
          returnOutput(b);
        }
        // The converter may hold samples back and give nothing yet, so the loop looks again
        // instead of assuming there is output.
        continue;
      }
      size_t take = std::min(have, count - mixed);
      mix(converted_.data() + convertedPos_, take);
      convertedPos_ += take * deviceChannels;
    }
  }
  // Advances by the full count even when too little was queued, so time runs on through gaps. 480
  // frames at 48000 Hz add 160 to a 16000 Hz queue.
  sampleTime_ += double(count) * format_.sampleRate / deviceRate;
}

// ---- Properties ----

OSStatus AudioQueue::addPropertyListener(uint32_t property, PropertyListener listener) {
  if (!fnd::RunLoop::isMainThread())
    return queueOnMain([&] { return addPropertyListener(property, std::move(listener)); });
  if (disposed_) return kQueueDisposalPendingError;
  if (property != kQueuePropertyIsRunning) return kQueueInvalidPropertyError;
  listeners_.emplace_back(property, std::make_shared<PropertyListener>(std::move(listener)));
  return kNoErr;
}

OSStatus AudioQueue::removePropertyListener(uint32_t property) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return removePropertyListener(property); });
  // Removes every listener of the property, and succeeds even if there was none.
  std::erase_if(listeners_, [&](auto& l) { return l.first == property; });
  return kNoErr;
}

OSStatus AudioQueue::getPropertySize(uint32_t property, uint32_t* size) const {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return getPropertySize(property, size); });
  if (!size) return kQueueInvalidParameterError;
  switch (property) {
    case kQueuePropertyIsRunning:
    case kQueuePropertyMaximumOutputPacketSize:
    case kQueuePropertyEnableLevelMetering:
    case kQueuePropertyHardwareCodecPolicy: *size = 4; return kNoErr;
    case kQueuePropertyStreamDescription: *size = sizeof(StreamDescription); return kNoErr;
    case kQueuePropertyCurrentLevelMeterDB: *size = uint32_t(levels_.size() * sizeof(LevelMeterState)); return kNoErr;
    case kQueuePropertyMagicCookie: *size = uint32_t(cookie_.size()); return kNoErr;
    default: return kQueueInvalidPropertyError;
  }
}

OSStatus AudioQueue::getProperty(uint32_t property, uint32_t* ioSize, void* data) const {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return getProperty(property, ioSize, data); });
  if (!ioSize || !data) return kQueueInvalidParameterError;
  // Shared reply: a buffer that is too small is refused with nothing written, a larger one is
  // accepted and *ioSize becomes the bytes written. Asking for a 4-byte value with 16 sets it to
  // 4.
  auto answer = [&](const void* v, uint32_t n) {
    if (*ioSize < n) return kQueueInvalidPropertySizeError;
    std::memcpy(data, v, n);
    *ioSize = n;
    return kNoErr;
  };
  uint32_t u = 0;
  switch (property) {
    case kQueuePropertyIsRunning: u = running_ ? 1 : 0; return answer(&u, 4);
    case kQueuePropertyEnableLevelMetering: u = metering_ ? 1 : 0; return answer(&u, 4);
    case kQueuePropertyHardwareCodecPolicy: return answer(&codecPolicy_, 4);
    case kQueuePropertyMaximumOutputPacketSize:
      u = encoder_ ? encoder_->maxPacketSize() : format_.bytesPerPacket;
      return answer(&u, 4);
    case kQueuePropertyStreamDescription: return answer(&format_, sizeof format_);
    case kQueuePropertyCurrentLevelMeterDB:
      // Levels are updated only while metering is on, so without it there is no current value to
      // give.
      if (!metering_) return kQueueInvalidPropertyValueError;
      return answer(levels_.data(), uint32_t(levels_.size() * sizeof(LevelMeterState)));
    case kQueuePropertyMagicCookie:
      if (cookie_.empty()) return kQueueInvalidPropertyError;
      return answer(cookie_.data(), uint32_t(cookie_.size()));
    default: return kQueueInvalidPropertyError;
  }
}

OSStatus AudioQueue::setProperty(uint32_t property, uint32_t size, const void* data) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return setProperty(property, size, data); });
  if (disposed_) return kQueueDisposalPendingError;
  if (!data) return kQueueInvalidParameterError;
  switch (property) {
    case kQueuePropertyEnableLevelMetering:
    case kQueuePropertyHardwareCodecPolicy: {
      if (size != 4) return kQueueInvalidPropertySizeError;
      uint32_t v;
      std::memcpy(&v, data, 4);
      if (property == kQueuePropertyHardwareCodecPolicy) {
        codecPolicy_ = v;  // kept; every codec here is the software one
      } else {
        metering_ = v != 0;
        // Old levels are cleared so that they do not show up when metering is switched on again.
        if (!metering_) std::fill(levels_.begin(), levels_.end(), LevelMeterState{});
      }
      return kNoErr;
    }
    case kQueuePropertyMagicCookie:
      if (input_) return kQueueInvalidPropertyError;
      cookie_.assign(static_cast<const uint8_t*>(data), static_cast<const uint8_t*>(data) + size);
      return kNoErr;
    default: return kQueueInvalidPropertyError;
  }
}

OSStatus AudioQueue::getParameter(uint32_t parameter, float* value) const {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return getParameter(parameter, value); });
  if (parameter != kQueueParamVolume || !value) return kQueueInvalidParameterError;
  *value = volume_;
  return kNoErr;
}

OSStatus AudioQueue::setParameter(uint32_t parameter, float value) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return setParameter(parameter, value); });
  // Written as a negated comparison so that NaN, which fails every comparison, is refused too.
  if (parameter != kQueueParamVolume || !(value >= 0.0f) || value > 1.0f) return kQueueInvalidParameterError;
  volume_ = value;
  return kNoErr;
}

OSStatus AudioQueue::createTimeline() {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return createTimeline(); });
  if (disposed_) return kQueueDisposalPendingError;
  hasTimeline_ = true;
  return kNoErr;
}

// Position in frames at the queue's own rate, available only after createTimeline().
OSStatus AudioQueue::getCurrentTime(double* sampleTime) {
  if (!fnd::RunLoop::isMainThread()) return queueOnMain([&] { return getCurrentTime(sampleTime); });
  if (!sampleTime) return kQueueInvalidParameterError;
  if (!hasTimeline_) return kQueueInvalidParameterError;
  AudioHardware& hw = AudioHardware::shared();
  // sampleTime_ moves only when frames are captured or mixed, so a running queue is brought up to
  // date first.
  if (running_ && !paused_) {
    if (input_)
      hw.pumpCapture();
    else
      hw.pumpOutput();
  }
  double t = sampleTime_;
  if (!input_ && hw.outputDevice()) {
    auto dev = hw.outputDevice();
    // Mixed frames still inside the device have not been heard, so its latency is taken off: 480
    // frames at 48000 Hz are 160 at 16000 Hz. Just after a start this can go below zero, hence the
    // clamp.
    t -= double(dev->latencyFrames()) * format_.sampleRate / dev->sampleRate();
  }
  *sampleTime = std::max(0.0, t);
  return kNoErr;
}

}  // namespace media
