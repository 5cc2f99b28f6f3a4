/*
 * Records from an input queue into a CAF file and keeps a list of the frame ranges worth playing.
 * prepareToRecord() builds the queue and the file, and handleInput() then writes arriving buffers
 * at currentPacket_ and gives them back to the queue. pause(), resume() and rollback() do not edit
 * the file; they decide which ranges enter regions_, with resumePosition_ as the start of the open
 * segment. A stop, the packet limit or a write error all end in runningChanged() and finish(),
 * which closes the file and reports on the main thread. rebaseFromAudioFile() puts an earlier
 * draft in front of the new sound.
 */
#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorder.h"

#include <cmath>

#include "Class/RUXI-Common/Media/Audio/QVMAudioRecorderDelegate.h"
#include "Class/RUXI-Common/Media/Audio/QVRecorderHandler.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Media/AudioFile.h"
#include "Platform/Media/AudioQueue.h"
#include "Platform/Media/AudioSession.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr uint32_t kRecorderBufferCount = 3;
// Packets copied at a time by rebaseFromAudioFile(); at two bytes each, 20480 bytes.
constexpr uint32_t kRebaseChunkPackets = 10240;

std::atomic<bool>& recorderSoftwareCodec() {
  // Set when the class is first used, from the device.
  static std::atomic<bool> flag{UIDeviceFWAdditions::useSoftwareAudioEncoder()};
  return flag;
}

// The one process-wide interruption listener: it pauses the recorder created
// last and passes the interruption on under the platform's notification name.
void recorderInterruptionListener(uint32_t state) {
  // Runs for whatever state arrives, so the end of an interruption pauses as well; continuing
  // takes a call to resume().
  if (auto recorder = QVRecorderHandler::shared()->currentRecorder()) recorder->pause();
  if (state == media::kInterruptionBegin || state == media::kInterruptionEnd) {
    fnd::NotificationCenter::defaultCenter().post(
        media::kSessionInterruptionNotification, nullptr,
        fnd::Dictionary{{media::kSessionInterruptionTypeKey,
                         fnd::Value(static_cast<uint64_t>(state == media::kInterruptionBegin ? 1 : 0))}});
  }
}

}  // namespace

bool QVMAudioRecorder::softwareCodec() { return recorderSoftwareCodec().load(); }
void QVMAudioRecorder::setSoftwareCodec(bool v) { recorderSoftwareCodec().store(v); }

std::shared_ptr<QVMAudioRecorder> QVMAudioRecorder::initWithURLSettings(const std::string& url,
                                                                        const fnd::Value& settings) {
  fnd::assertMainThread();
  (void)recorderSoftwareCodec();
  std::shared_ptr<QVMAudioRecorder> recorder(new QVMAudioRecorder());
  recorder->url_ = url;
  // Later registrations are refused: the first listener serves every recorder.
  media::AudioSession::shared().initialize(recorderInterruptionListener);
  QVRecorderHandler::shared()->setCurrentRecorder(recorder);
  // A missing, non-numeric or zero format means AAC, and a rate that is missing or not positive
  // means 16000 Hz.
  const uint64_t format = settings["format"].isNumber() ? settings["format"].uint64Value() : 0;
  recorder->format_ = format ? static_cast<uint32_t>(format) : media::kFormatMPEG4AAC;
  const double rate = settings["sampleRate"].isNumber() ? static_cast<float>(settings["sampleRate"].doubleValue()) : 0;
  recorder->sampleRate_ = rate > 0 ? rate : 16000;
  media::StreamDescription& d = recorder->description_;
  d.sampleRate = recorder->sampleRate_;
  d.formatID = recorder->format_;
  d.channelsPerFrame = 1;
  // PCM is described in full here. For other formats the sizes stay open until prepareToRecord()
  // reads the queue's own description back.
  if (recorder->format_ == media::kFormatLinearPCM) {
    d.formatFlags = media::kFormatFlagIsSignedInteger | media::kFormatFlagIsPacked;
    d.bitsPerChannel = 16;
    d.framesPerPacket = 1;
    d.bytesPerFrame = 2;
    d.bytesPerPacket = 2;
  }
  recorder->meterStates_.assign(d.channelsPerFrame, media::LevelMeterState{});
  recorder->needAddRegion_ = true;
  return recorder;
}

QVMAudioRecorder::~QVMAudioRecorder() {
  // Set first, so that callbacks raised by the teardown neither report a finish nor log write
  // errors.
  dismissing_ = true;
  disposeQueue();
  if (file_) file_->close();
}

// The listener goes before the stop: otherwise stopping would lead through runningChanged() to
// finish(), closing the file and reporting a take that is merely being rebuilt or dropped.
void QVMAudioRecorder::disposeQueue() {
  if (!queue_) return;
  queue_->removePropertyListener(media::kQueuePropertyIsRunning);
  if (queue_->isRunning()) queue_->stop(true);
  queue_->dispose(true);
  queue_.reset();
}

// Constant frame sizes are simple: 0.1f s at 16000 Hz is slightly over 1600 frames, rounded up to
// 1601, so 3202 bytes. Otherwise the size is whole packets times the largest packet: 0.5 s of AAC
// with 1024 frames a packet is 8000 / 1024 = 7 packets, or 5376 bytes at the fallback of 768.
// Needs a live queue_ when the packet size is not constant.
uint32_t QVMAudioRecorder::computeBufferSize(double seconds) const {
  const uint32_t frames = static_cast<uint32_t>(std::ceil(description_.sampleRate * seconds));
  if (description_.bytesPerFrame > 0) return frames * description_.bytesPerFrame;
  uint32_t packetSize = description_.bytesPerPacket;
  if (packetSize == 0) {
    uint32_t size = sizeof packetSize;
    queue_->getProperty(media::kQueuePropertyMaximumOutputPacketSize, &size, &packetSize);
    if (packetSize == 0) packetSize = 768;
  }
  uint32_t packets = frames;
  if (description_.framesPerPacket > 0) packets = frames / description_.framesPerPacket;
  if (packets == 0) packets = 1;
  return packets * packetSize;
}

// The order is fixed: the queue must exist before its description can be read, and the file and
// buffer sizes depend on that description. prepared_ is set only when all steps succeeded. The
// file at url_ is created anew here, so a draft has to be copied in by rebaseFromAudioFile() after
// this call, not before.
bool QVMAudioRecorder::prepareToRecord() {
  fnd::assertMainThread();
  media::OSStatus status = media::AudioQueue::newInput(
      description_,
      fnd::guard(
          this,
          [](QVMAudioRecorder& self, media::AudioQueue&, media::AudioQueueBuffer* buffer, double, uint32_t packets,
             const media::PacketDescription* descriptions) { self.handleInput(buffer, packets, descriptions); }),
      &queue_);
  if (status != media::kNoErr) return false;
  status = queue_->addPropertyListener(
      media::kQueuePropertyIsRunning,
      fnd::guard(this, [](QVMAudioRecorder& self, media::AudioQueue&, uint32_t) { self.runningChanged(); }));
  if (status != media::kNoErr) return false;
  if (meteringEnabled_) {
    const uint32_t on = 1;
    if (queue_->setProperty(media::kQueuePropertyEnableLevelMetering, sizeof on, &on) != media::kNoErr) return false;
  }
  if (softwareCodec()) {
    const uint32_t preferSoftware = 3;
    if (queue_->setProperty(media::kQueuePropertyHardwareCodecPolicy, sizeof preferSoftware, &preferSoftware) !=
        media::kNoErr) {
      return false;
    }
  }
  // Fills in what the settings left open, such as the frames per packet of a compressed format,
  // which currentFrame() and the sizes below need.
  uint32_t size = sizeof description_;
  if (queue_->getProperty(media::kQueuePropertyStreamDescription, &size, &description_) != media::kNoErr) return false;
  if (file_) file_->close();
  file_.reset();
  if (media::AudioFile::create(url_, media::kFileTypeCAF, description_, true, &file_) != media::kNoErr) return false;
  // A new file starts without the error of an earlier one; handleInput() would otherwise refuse
  // all its input.
  writeError_ = media::kNoErr;
  const bool pcm = format_ == media::kFormatLinearPCM;
  // The single-precision 0.1 s, as the buffers were always sized.
  bufferByteSize_ = computeBufferSize(pcm ? static_cast<double>(0.1f) : 0.5);
  // Variable-size packets come with their descriptions: one per packet.
  const uint32_t packetsPerBuffer =
      description_.bytesPerPacket > 0
          ? 0
          : std::max<uint32_t>(static_cast<uint32_t>(std::ceil(description_.sampleRate * 0.5)) /
                                   std::max<uint32_t>(description_.framesPerPacket, 1),
                               1);
  for (uint32_t i = 0; i < kRecorderBufferCount; ++i) {
    media::AudioQueueBuffer* buffer = nullptr;
    status = packetsPerBuffer ? queue_->allocateBufferWithPacketDescriptions(bufferByteSize_, packetsPerBuffer, &buffer)
                              : queue_->allocateBuffer(bufferByteSize_, &buffer);
    if (status != media::kNoErr) return false;
    // An input queue records into the buffers it has been given, so they are handed over empty
    // before the start.
    if (queue_->enqueueBuffer(buffer) != media::kNoErr) return false;
  }
  prepared_ = true;
  return true;
}

// For PCM a packet is a frame; ten AAC packets of 1024 frames are 10240. Regions and
// resumePosition_ are in frames, while currentPacket_ and the limit are in packets.
int64_t QVMAudioRecorder::currentFrame() const {
  return currentPacket_ * static_cast<int64_t>(description_.framesPerPacket);
}

void QVMAudioRecorder::handleInput(media::AudioQueueBuffer* buffer, uint32_t packets,
                                   const media::PacketDescription* descriptions) {
  if (writeError_ != media::kNoErr) return;  // the take ended on that error: nothing more goes in
  int64_t count = packets;
  // PCM input may come without a packet count, so it is taken from the bytes: 3202 bytes are 1601
  // packets.
  if (count == 0 && description_.bytesPerPacket > 0) count = buffer->byteSize / description_.bytesPerPacket;
  // Without a limit nothing is written (the take always has one).
  count = std::max<int64_t>(0, std::min<int64_t>(count, static_cast<int64_t>(recordPacketCount_) - currentPacket_));
  // In and out: writePackets() gets the wanted number and sets the number written, and the
  // position moves on by the latter. With a limit of 160000 and 159000 already written, 1601
  // packets are cut to 1000.
  uint32_t written = static_cast<uint32_t>(count);
  media::OSStatus status = media::kNoErr;
  if (written > 0) {
    status = file_ ? file_->writePackets(buffer->byteSize, descriptions, currentPacket_, &written, buffer->data)
                   : media::kFileNotOpenError;
  }
  if (status != media::kNoErr) {
    if (!dismissing_) LOG::errorMessageError("Audio", "recorder write packets failed", status);
    // A full disk, a removed file: the take ends here with the error, and the
    // file keeps what was written.
    writeError_ = status;
    if (queue_ && !dismissing_) queue_->stop(true);
    return;
  }
  currentPacket_ += written;
  // Without this the queue would run out of buffers after the first three.
  if (queue_) queue_->enqueueBuffer(buffer);
  // The countdown is for PCM, where packets divided by the sample rate are seconds: with 32000 of
  // 160000 packets written at 16000 Hz, 8 s are left and a notification goes out. It repeats with
  // further buffers until the take ends.
  if (format_ == media::kFormatLinearPCM) {
    const float left = static_cast<float>(
        static_cast<double>(static_cast<int64_t>(recordPacketCount_) - currentPacket_) / sampleRate_);
    if (left <= 10) {
      fnd::NotificationCenter::defaultCenter().post(kQVMRecorderCountDownNotification, shared_from_this(),
                                                    fnd::Dictionary{{"LeftSeconds", fnd::Value(left)}});
    }
  }
  // Reaching the limit ends the take like a call to stop(), including the report to the delegate.
  if (recordPacketCount_ != 0 && currentPacket_ >= recordPacketCount_) stop();
}

bool QVMAudioRecorder::record() {
  fnd::assertMainThread();
  if (!prepared_ && !prepareToRecord()) return false;
  media::OSStatus status = queue_->start();
  if (status == media::kNoErr || paused_) return true;
  if (status == media::kSessionHardwareInUse) {
    LOG::warn("Audio", "hardware in use, switch to software codec");
    setSoftwareCodec(true);
  } else if (status == media::kSessionNotActive) {
    media::AudioSession::shared().setActive(true);
  }
  // Once more on a fresh queue and a fresh file.
  disposeQueue();
  if (file_) file_->close();
  file_.reset();
  prepared_ = false;
  if (!prepareToRecord()) {
    LOG::errorMessageError("Audio", "recorder start failed", media::kQueueCannotStartError);
    return false;
  }
  status = queue_->start();
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "recorder start failed", status);
    return false;
  }
  return true;
}

// Sets the limit before recording: 60 s of PCM at 16000 Hz are 960000 packets. A duration that is
// not positive, or too long for 32 bits, gives 0, and with that handleInput() writes nothing.
bool QVMAudioRecorder::recordForDuration(double seconds) {
  const double packets = sampleRate_ * seconds / std::max<uint32_t>(description_.framesPerPacket, 1);
  recordPacketCount_ = packets > 0 && packets < 4294967296.0 ? static_cast<uint32_t>(packets) : 0;
  LOG::debug("Audio", "will record packets: %ld for duration: %f", static_cast<long>(recordPacketCount_), seconds);
  return record();
}

// The queue is paused either way; the result tells whether the segment since the last resume was
// kept. Too short a segment goes to rollback() and gets no region.
bool QVMAudioRecorder::pause() {
  fnd::assertMainThread();
  const int64_t frames = currentFrame() - resumePosition_;
  // The single-precision 1.1 s: segments of 17600 frames or fewer at 16 kHz.
  if (static_cast<double>(frames) < sampleRate_ * static_cast<double>(1.1f)) {
    rollback();
    return false;
  }
  if (queue_) queue_->pause();
  paused_ = true;
  // Must come before resumePosition_ moves: addRegion() uses it as the start, and with start equal
  // to end the segment would be lost.
  addRegion();
  resumePosition_ = static_cast<uint32_t>(currentFrame());
  return true;
}

void QVMAudioRecorder::resume() {
  fnd::assertMainThread();
  // After a rollback this jumps over the discarded frames, so the next region starts behind them.
  resumePosition_ = static_cast<uint32_t>(currentFrame());
  if (queue_) queue_->start();
  paused_ = false;
}

// The discarded frames stay in the file but no region is added for them, so they are left out by
// leaving a gap in the list. With a limit of 960000, a segment from 160000 to 168000 raises the
// limit to 968000.
void QVMAudioRecorder::rollback() {
  if (queue_) queue_->pause();
  paused_ = true;
  // Discarded audio does not count against the take's maximum.
  const int64_t discarded = currentFrame() - resumePosition_;
  recordPacketCount_ =
      static_cast<uint32_t>(static_cast<int64_t>(recordPacketCount_) + std::max<int64_t>(discarded, 0));
}

void QVMAudioRecorder::stop() {
  if (!isRecording() || !queue_) return;
  // The flush comes first, since the stop that follows is the immediate kind.
  queue_->flush();
  queue_->stop(true);
}

void QVMAudioRecorder::stopWithoutCallbck() {
  if (!isRecording() || !queue_) return;
  queue_->flush();
  queue_->stop(true);
  // Cleared after the stop: the block posted by finish() looks the delegate up when it runs, so a
  // report still waiting finds nobody to tell.
  delegate_.reset();
}

void QVMAudioRecorder::flush() {
  LOG::debug("Audio", "flush audio queue to stop recorder");
  if (queue_) queue_->flush();
}

// The ways to end a take meet here: finish() is called from this place alone, once the queue says
// it no longer runs.
void QVMAudioRecorder::runningChanged() {
  if (!queue_ || dismissing_) return;
  uint32_t running = 0;
  uint32_t size = sizeof running;
  const media::OSStatus status = queue_->getProperty(media::kQueuePropertyIsRunning, &size, &running);
  if (status != media::kNoErr) {
    LOG::errorMessageError("Audio", "AudioQueueGetProperty(IsRunning)", status);
    return;
  }
  isRunning_ = running;
  if (running == 0) finish();
}

void QVMAudioRecorder::finish() {
  if (!queue_) return;
  const bool empty = !regions_.isArray() || regions_.count() == 0;
  // When paused, the last segment was already added by pause() or dropped by rollback(), so it is
  // not added again. With no region at all it is added even then, so that a single short segment
  // is not lost.
  if (empty || !paused_) addRegion();
  media::OSStatus status = writeError_;
  if (file_) {
    const media::OSStatus closed = file_->close();
    if (closed != media::kNoErr) LOG::errorMessageError("Audio", "recorder close file failed", closed);
    // A write error outranks a close error, being the one that ended the take.
    if (status == media::kNoErr) status = closed;
    file_.reset();
  }
  // Posted after the file is closed, so the delegate finds it complete on disk. On an error it
  // gets two calls: the error first, then the finish with false.
  fnd::dispatchMain(fnd::guard(this, [status](QVMAudioRecorder& self) {
    if (auto d = self.delegate()) {
      // A take that could not be kept whole is never reported as a success.
      if (status != media::kNoErr) d->audioRecorderEncodeErrorDidOccurError(self, status);
      d->audioRecorderDidFinishRecordingSuccessfully(self, status == media::kNoErr);
    }
  }));
}

// Closes the open segment as [resumePosition_, currentFrame()). A cleared needAddRegion_ skips one
// call and is set again. regions_ becomes an array even if nothing was recorded, and empty
// segments are not added.
void QVMAudioRecorder::addRegion() {
  if (!needAddRegion_) {
    needAddRegion_ = true;
    return;
  }
  if (!regions_.isArray()) regions_ = fnd::Value(fnd::Array{});
  if (currentPacket_ == 0) return;
  const int64_t end = currentFrame();
  if (resumePosition_ < end) {
    regions_.mutableArray()->push_back(
        fnd::Value::array({fnd::Value(static_cast<int64_t>(resumePosition_)), fnd::Value(static_cast<int64_t>(end))}));
    LOG::debug("Audio", "add region %ld, %ld", static_cast<long>(resumePosition_), static_cast<long>(end));
  }
}

// Copies the draft at path into a new file at url_ and leaves the position at its end, so new
// input is appended. The draft's regions are not read here; the next region added starts behind
// the copied frames.
bool QVMAudioRecorder::rebaseFromAudioFile(const std::string& path) {
  fnd::assertMainThread();
  std::unique_ptr<media::AudioFile> earlier;
  auto fail = [&](const char* text, media::OSStatus status) {
    LOG::errorMessageError("Audio", text, status);
    if (earlier) earlier->close();
    return false;
  };
  media::OSStatus status = media::AudioFile::open(path, &earlier);
  if (status != media::kNoErr) return fail("converter open audio file", status);
  uint64_t packets = 0;
  uint32_t size = sizeof packets;
  status = earlier->getProperty(media::kFilePropertyAudioDataPacketCount, &size, &packets);
  if (status != media::kNoErr) return fail("converter read audio file property (AudioDataPacketCount)", status);
  uint32_t upperBound = 0;
  size = sizeof upperBound;
  status = earlier->getProperty(media::kFilePropertyPacketSizeUpperBound, &size, &upperBound);
  if (status != media::kNoErr) return fail("converter read audio file property (PacketSizeUpperBound)", status);
  // The copy is of 16-bit mono samples: a draft in any other form cannot go on.
  if (!(earlier->dataFormat() == description_) || description_.bytesPerPacket != 2) {
    return fail("converter read audio file property (PacketSizeUpperBound)", media::kFileUnsupportedDataFormatError);
  }
  if (file_) file_->close();
  file_.reset();
  status = media::AudioFile::create(url_, media::kFileTypeCAF, description_, true, &file_);
  if (status != media::kNoErr) return fail("converter write file", status);
  std::vector<media::PacketDescription> descriptions(kRebaseChunkPackets);
  std::vector<uint8_t> data(static_cast<size_t>(kRebaseChunkPackets) * std::max<uint32_t>(upperBound, 2));
  int64_t copied = 0;
  // A draft of 25000 packets is copied as 10240, 10240 and 4520. A short write counts as a
  // failure, since the following chunk would leave a hole.
  while (static_cast<uint64_t>(copied) < packets) {
    uint32_t count = kRebaseChunkPackets;
    uint32_t bytes = static_cast<uint32_t>(data.size());
    status = earlier->readPackets(&bytes, descriptions.data(), copied, &count, data.data());
    if (status != media::kNoErr) return fail("converter read audio file", status);
    if (count == 0) break;
    uint32_t written = count;
    status = file_->writePackets(count * 2, nullptr, copied, &written, data.data());
    if (status != media::kNoErr || written != count) {
      return fail("converter write file", status != media::kNoErr ? status : media::kFileUnspecifiedError);
    }
    copied += count;
    // Moved along with the copy, so the position matches what the file holds even if a later chunk
    // fails.
    currentPacket_ = copied;
    resumePosition_ = static_cast<uint32_t>(copied);
  }
  // An early end of the data leaves the loop without an error status, so the total is compared
  // with the count the draft announced.
  if (static_cast<uint64_t>(copied) < packets) return fail("converter read audio file", media::kFileEndOfFileError);
  status = earlier->close();
  earlier.reset();
  // Only logged: the samples are already in the new file.
  if (status != media::kNoErr) LOG::errorMessageError("Audio", "converter close audio file", status);
  rebased_ = true;
  return true;
}

// With regions, only closed segments count: [0, 32000) and [40000, 56000) at 16000 Hz give 3.0 s,
// though the file holds 3.5 s, and a segment still being recorded is added once its region is.
// Without regions it is all that was written.
float QVMAudioRecorder::duration() const {
  if (const fnd::Array* list = regions_.arrayPtr(); list && !list->empty()) {
    double total = 0;
    for (const fnd::Value& r : *list) {
      if (r.count() >= 2) total += (r[1].doubleValue() - r[0].doubleValue()) / sampleRate_;
    }
    return static_cast<float>(total);
  }
  return static_cast<float>(static_cast<double>(currentFrame()) / sampleRate_);
}

// Before there is a queue the wish is just remembered, and prepareToRecord() applies it.
void QVMAudioRecorder::setMeteringEnabled(bool enabled) {
  meteringEnabled_ = enabled;
  if (!queue_) return;
  const uint32_t on = enabled ? 1 : 0;
  queue_->setProperty(media::kQueuePropertyEnableLevelMetering, sizeof on, &on);
}

// Asks the queue and not the remembered wish, so it is false until a queue exists.
bool QVMAudioRecorder::isMeteringEnabled() const {
  if (!queue_) return false;
  uint32_t on = 0;
  uint32_t size = sizeof on;
  if (queue_->getProperty(media::kQueuePropertyEnableLevelMetering, &size, &on) != media::kNoErr) return false;
  return on != 0;
}

// Takes a fresh reading into meterStates_; the two power getters return that stored reading and do
// not ask the queue, so call this before them. The list has one entry per channel, sized when the
// recorder is made.
void QVMAudioRecorder::updateMeters() {
  if (!queue_ || meterStates_.empty()) return;
  uint32_t size = static_cast<uint32_t>(meterStates_.size() * sizeof(media::LevelMeterState));
  queue_->getProperty(media::kQueuePropertyCurrentLevelMeterDB, &size, meterStates_.data());
}

float QVMAudioRecorder::averagePowerForChannel(uint32_t channel) const {
  return channel < meterStates_.size() ? meterStates_[channel].averagePower : 0;
}

float QVMAudioRecorder::peakPowerForChannel(uint32_t channel) const {
  return channel < meterStates_.size() ? meterStates_[channel].peakPower : 0;
}

// After the device facts (rank 10) it is read from.
RUXI_RESET_HOOK(QVMAudioRecorderSoftwareCodec, 20) {
  // The static behind the flag is initialised once per process, and record() may have switched it
  // on since, so a reset stores the device's value again.
  QVMAudioRecorder::setSoftwareCodec(UIDeviceFWAdditions::useSoftwareAudioEncoder());
}
