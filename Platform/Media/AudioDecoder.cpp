/*
 * Opens a sound file or byte stream and delivers it as interleaved 16-bit samples at the rate and
 * channel count asked for. openWith picks one of two paths: CAF files, told by their first bytes,
 * go through AudioFile and, for AAC, AACDecoder; the rest goes through libavformat and libavcodec.
 * Both paths feed Impl::convert, which appends to pending straight or through libswresample. read
 * empties pending and calls produce for more; at the end of the source produce flushes the
 * resampler once. A failure is kept in Impl and reported when no samples are left to give.
 */
#include "Platform/Media/AudioDecoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Platform/Media/AACDecoder.h"
#include "Platform/Media/AACEncoder.h"
#include "Platform/Media/AudioFile.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {

bool decIsCafFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  char magic[4] = {};
  size_t n = std::fread(magic, 1, 4, f);
  std::fclose(f);
  return n == 4 && std::memcmp(magic, "caff", 4) == 0;
}

uint32_t decFormatIdForCodec(AVCodecID id) {
  switch (id) {
    case AV_CODEC_ID_AAC: return kFormatMPEG4AAC;
    case AV_CODEC_ID_MP3: return fourCC(".mp3");
    case AV_CODEC_ID_ALAC: return fourCC("alac");
    case AV_CODEC_ID_FLAC: return fourCC("flac");
    default:
      // libavcodec numbers its PCM codecs in one run from AV_CODEC_ID_FIRST_AUDIO up to the first
      // ADPCM one. The answer 0 only leaves the reported format unnamed; the file can still be
      // decoded.
      if (id >= AV_CODEC_ID_FIRST_AUDIO && id < AV_CODEC_ID_ADPCM_IMA_QT) return kFormatLinearPCM;
      return 0;
  }
}

}  // namespace

// State of one open decoder. Of the two sources only one is filled in; sourceDone, swrFlushed and
// failed only go from false to true, which is what brings produce to an end.
struct AudioDecoder::Impl {
  // Own CAF path.
  std::unique_ptr<AudioFile> caf;
  std::unique_ptr<AACDecoder> aac;
  int64_t nextPacket = 0;
  int64_t skipFrames = 0;   // priming still to drop
  int64_t framesLeft = -1;  // valid frames still to give (-1: all)
  std::vector<uint8_t> packetBuffer;
  std::vector<int16_t> decoded;
  // libavformat path.
  AVFormatContext* fmt = nullptr;
  AVCodecContext* codec = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool sentFlush = false;
  // Conversion.
  SwrContext* swr = nullptr;
  AVSampleFormat inFormat = AV_SAMPLE_FMT_S16;
  int inRate = 0, outRate = 0, inChannels = 0, outChannels = 0;
  bool passThrough = false;
  bool sourceDone = false;
  bool swrFlushed = false;
  std::vector<int16_t> pending;
  size_t pendingPos = 0;
  bool failed = false;
  OSStatus failure = kNoErr;  // why, once failed
  // Whether any frame came out, and whether the source gave the codec any
  // packet: a file that ends without one frame is an error, never an empty
  // sound.
  bool madeFrames = false;
  int64_t packetsGiven = 0;

  // Ends decoding with a status; always answers false.
  bool fail(OSStatus s) {
    if (!failed) failure = s ? s : kCodecFailedError;
    failed = true;
    return false;
  }

  // A byte stream instead of a file (openStream).
  std::shared_ptr<AudioByteSource> source;
  AVIOContext* io = nullptr;

  ~Impl() {
    swr_free(&swr);
    avcodec_free_context(&codec);
    // The format context is closed while io still exists, as it may use it. It doesn't free an
    // AVIOContext it was given, and libavformat may have replaced the buffer, so the one to free
    // is io->buffer, not the one allocated in attachSource.
    avformat_close_input(&fmt);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
    av_packet_free(&packet);
    av_frame_free(&frame);
  }

  static int readSource(void* opaque, uint8_t* buffer, int size) {
    int n = static_cast<Impl*>(opaque)->source->read(buffer, size);
    // libavformat expects an error code at the end of the data, not a count of 0, so the source's
    // 0 becomes AVERROR_EOF and a negative count becomes an input error.
    return n > 0 ? n : n == 0 ? AVERROR_EOF : AVERROR(EIO);
  }
  // Only the size is answered (the length estimate from the bit rate): the
  // stream is read forward.
  static int64_t seekSource(void* opaque, int64_t, int whence) {
    if (whence != AVSEEK_SIZE) return AVERROR(ENOSYS);
    int64_t size = static_cast<Impl*>(opaque)->source->size();
    return size >= 0 ? size : AVERROR(ENOSYS);
  }

  // Reads the container from the source, forward only.
  bool attachSource() {
    constexpr int kSourceBufferSize = 16384;
    auto* buffer = static_cast<uint8_t*>(av_malloc(kSourceBufferSize));
    fmt = avformat_alloc_context();
    if (buffer)
      io = avio_alloc_context(buffer, kSourceBufferSize, 0, this, &Impl::readSource, nullptr, &Impl::seekSource);
    if (!io || !fmt) {
      if (!io) av_free(buffer);
      return false;
    }
    io->seekable = 0;
    fmt->pb = io;
    // What finding the stream reads before the first frame is decoded.
    fmt->probesize = 65536;
    fmt->max_analyze_duration = AV_TIME_BASE / 2;
    return true;
  }

  // Converts n input frames (planes as libswresample takes them) into pending.
  bool convert(const uint8_t** planes, int n) {
    if (passThrough) {
      if (n <= 0) return true;
      auto* s = reinterpret_cast<const int16_t*>(planes[0]);
      pending.insert(pending.end(), s, s + size_t(n) * outChannels);
      madeFrames = true;
      return true;
    }
    // The room is an upper bound that includes what the resampler still holds, and pending is cut
    // back to what really came. Going from 48000 to 16000 Hz, 1024 frames give about 341 and the
    // fraction stays inside for the next call. A null input, as produce passes at the end, drives
    // out that rest.
    int room = swr_get_out_samples(swr, n);
    if (room < 0) return false;
    size_t base = pending.size();
    pending.resize(base + size_t(room) * outChannels);
    uint8_t* outPlane = reinterpret_cast<uint8_t*>(pending.data() + base);
    int got = swr_convert(swr, &outPlane, room, planes, n);
    if (got < 0) {
      pending.resize(base);
      return false;
    }
    pending.resize(base + size_t(got) * outChannels);
    madeFrames = madeFrames || got > 0;
    return true;
  }

  // The end of the source: false, or a failure when the whole file gave no
  // frame (no audio in it, or packets its codec made nothing of: a data chunk
  // lost, a cookie that swallowed it, a format tag naming another codec).
  bool ended() {
    if (madeFrames) return false;
    return fail(packetsGiven > 0 ? kCodecFailedError : kFileInvalidFileError);
  }

  // Produces more output; false at the end or on failure.
  bool produce() {
    // After the source has ended, the first call flushes the resampler and a later one finds
    // nothing and goes to ended. Pass-through holds nothing back, so it goes there at once.
    if (sourceDone) {
      if (swrFlushed || passThrough) return ended();
      swrFlushed = true;
      size_t before = pending.size();
      if (!convert(nullptr, 0)) return fail(kCodecFailedError);
      return pending.size() > before || ended();
    }
    bool ok = caf ? produceCaf() : produceAv();
    // False without a failure means the source is used up. produce then calls itself once to reach
    // the flush above, so the caller still gets the resampler's tail.
    if (!ok && !failed) sourceDone = true;
    return ok || (!failed && produce());
  }

  bool produceCaf() {
    const StreamDescription& f = caf->dataFormat();
    if (!aac) {
      uint32_t bytes = uint32_t(packetBuffer.size());
      uint32_t packets = bytes / f.bytesPerPacket;
      if (OSStatus s = caf->readPackets(&bytes, nullptr, nextPacket, &packets, packetBuffer.data())) return fail(s);
      if (packets == 0) return false;
      nextPacket += packets;
      packetsGiven += packets;
      const uint8_t* planes[1] = {packetBuffer.data()};
      return convert(planes, int(packets)) || fail(kCodecFailedError);
    }
    for (;;) {
      if (framesLeft == 0) return false;
      decoded.clear();
      uint32_t bytes = uint32_t(packetBuffer.size());
      uint32_t packets = 1;
      PacketDescription d;
      if (OSStatus s = caf->readPackets(&bytes, &d, nextPacket, &packets, packetBuffer.data())) return fail(s);
      if (packets == 0) {
        // With no packet left the codec is drained, and what it gives is trimmed like the rest. If
        // that yields frames, the next call comes here again and relies on a second finish adding
        // nothing.
        if (OSStatus s = aac->finish(decoded)) return fail(s);
      } else {
        ++nextPacket;
        ++packetsGiven;
        if (OSStatus s = aac->decode(packetBuffer.data(), d.dataByteSize, decoded)) return fail(s);
      }
      int64_t frames = int64_t(decoded.size() / size_t(inChannels));
      // With 2112 frames to skip and packets of 1024, the first two are dropped whole and the
      // third loses 64 and gives 960. A packet that is dropped whole, or gives nothing yet, sends
      // the loop on to the next one.
      int64_t start = std::min(frames, skipFrames);
      skipFrames -= start;
      int64_t count = frames - start;
      // The last packet is cut to the valid frames: with 500 left, 1024 decoded frames give 500. A
      // negative framesLeft means no limit and isn't counted down.
      if (framesLeft >= 0) count = std::min(count, framesLeft);
      if (framesLeft >= 0) framesLeft -= count;
      if (count > 0) {
        const uint8_t* planes[1] = {reinterpret_cast<const uint8_t*>(decoded.data() + start * inChannels)};
        return convert(planes, int(count)) || fail(kCodecFailedError);
      }
      if (packets == 0) return false;
    }
  }

  // Empties the codec into pending. True means it wants another packet; false means it is drained
  // or has failed, so frames taken in the same call are told through gotAny.
  bool receiveFrames(bool& gotAny) {
    for (;;) {
      int r = avcodec_receive_frame(codec, frame);
      if (r == AVERROR(EAGAIN)) return true;
      if (r == AVERROR_EOF) return false;
      if (r < 0) return fail(kCodecFailedError);
      // The resampler and the pass-through choice were set up for one input format, so a frame in
      // another would be read wrongly.
      if (frame->format != inFormat || frame->sample_rate != inRate || frame->ch_layout.nb_channels != inChannels) {
        av_frame_unref(frame);  // a mid-stream format change: not supported here
        return fail(kCodecUnsupportedFormatError);
      }
      bool ok = convert(const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples);
      av_frame_unref(frame);
      if (!ok) return fail(kCodecFailedError);
      gotAny = true;
    }
  }

  bool produceAv() {
    for (;;) {
      bool gotAny = false;
      // Receiving comes before sending, so the codec has room for the packet. Frames that arrive
      // together with the end still count as output, and the end itself is met again at the next
      // call.
      if (!receiveFrames(gotAny)) return gotAny && !failed;
      if (gotAny) return true;
      if (sentFlush) return false;
      int r = av_read_frame(fmt, packet);
      if (r < 0) {
        avcodec_send_packet(codec, nullptr);
        sentFlush = true;
        continue;
      }
      if (packet->stream_index == stream) {
        ++packetsGiven;
        int s = avcodec_send_packet(codec, packet);
        // A damaged packet is passed over and decoding goes on. It has been counted by then, so a
        // file of nothing but such packets ends with kCodecFailedError and not as an invalid file.
        if (s < 0 && s != AVERROR(EAGAIN) && s != AVERROR_INVALIDDATA) {
          av_packet_unref(packet);
          return fail(kCodecFailedError);
        }
      }
      av_packet_unref(packet);
    }
  }
};

AudioDecoder::AudioDecoder() : impl_(std::make_unique<Impl>()) {}
AudioDecoder::~AudioDecoder() = default;

AudioByteSource::~AudioByteSource() = default;

OSStatus AudioDecoder::open(const std::string& path, double outRate, uint32_t outChannels,
                            std::unique_ptr<AudioDecoder>* out) {
  return openWith(path, nullptr, {}, outRate, outChannels, out);
}

OSStatus AudioDecoder::openStream(std::shared_ptr<AudioByteSource> source, const std::string& formatName,
                                  double outRate, uint32_t outChannels, std::unique_ptr<AudioDecoder>* out) {
  if (!source) return kParamErr;
  return openWith({}, std::move(source), formatName, outRate, outChannels, out);
}

OSStatus AudioDecoder::openWith(const std::string& path, std::shared_ptr<AudioByteSource> source,
                                const std::string& formatName, double outRate, uint32_t outChannels,
                                std::unique_ptr<AudioDecoder>* out) {
  if (!out) return kParamErr;
  out->reset();
  if (outRate != 0 && !isPlayableSampleRate(outRate)) return kParamErr;
  if (outChannels > 8) return kParamErr;
  std::unique_ptr<AudioDecoder> dec(new AudioDecoder);
  Impl& m = *dec->impl_;
  AVChannelLayout inLayout{};
  quietCodecLogs();
  if (!source && decIsCafFile(path)) {
    if (OSStatus s = AudioFile::open(path, &m.caf)) return s;
    const StreamDescription& f = m.caf->dataFormat();
    dec->source_ = f;
    dec->duration_ = m.caf->estimatedDuration();
    if (!isPlayableSampleRate(f.sampleRate) || f.channelsPerFrame == 0 || f.channelsPerFrame > 8)
      return kFileUnsupportedDataFormatError;
    m.inRate = int(f.sampleRate);
    m.inChannels = int(f.channelsPerFrame);
    if (f.formatID == kFormatLinearPCM) {
      bool le = !(f.formatFlags & kFormatFlagIsBigEndian);
      bool isFloat = f.formatFlags & kFormatFlagIsFloat;
      if (!le) return kFileUnsupportedDataFormatError;
      if (!isFloat && f.bitsPerChannel == 16)
        m.inFormat = AV_SAMPLE_FMT_S16;
      else if (!isFloat && f.bitsPerChannel == 32)
        m.inFormat = AV_SAMPLE_FMT_S32;
      else if (isFloat && f.bitsPerChannel == 32)
        m.inFormat = AV_SAMPLE_FMT_FLT;
      else if (isFloat && f.bitsPerChannel == 64)
        m.inFormat = AV_SAMPLE_FMT_DBL;
      else
        return kFileUnsupportedDataFormatError;
      m.packetBuffer.resize(size_t(f.bytesPerPacket) * 4096);
    } else if (f.formatID == kFormatMPEG4AAC) {
      if (OSStatus s = AACDecoder::make(f.sampleRate, f.channelsPerFrame, m.caf->magicCookie(), &m.aac)) return s;
      PacketTableInfo info = m.caf->packetTableInfo();
      m.skipFrames = std::max<int64_t>(0, info.primingFrames);  // a damaged table may say less than none
      m.framesLeft = info.numberValidFrames;
      m.packetBuffer.resize(std::max<uint32_t>(m.caf->packetSizeUpperBound(), 1));
      m.inFormat = AV_SAMPLE_FMT_S16;
    } else {
      return kFileUnsupportedDataFormatError;
    }
    av_channel_layout_default(&inLayout, m.inChannels);
  } else {
    const AVInputFormat* inputFormat = formatName.empty() ? nullptr : av_find_input_format(formatName.c_str());
    if (source) {
      m.source = std::move(source);
      if (!m.attachSource()) return kCodecFailedError;
    }
    // On failure avformat_open_input frees the context, also one made by attachSource, and clears
    // the pointer, so ~Impl doesn't free it twice.
    if (avformat_open_input(&m.fmt, m.io ? nullptr : path.c_str(), inputFormat, nullptr) < 0) {
      if (m.io) return kFileUnsupportedFileTypeError;
      FILE* f = std::fopen(path.c_str(), "rb");
      if (!f) return kFileNotFoundErr;
      std::fclose(f);
      return kFileUnsupportedFileTypeError;
    }
    if (avformat_find_stream_info(m.fmt, nullptr) < 0) return kFileInvalidFileError;
    const AVCodec* codec = nullptr;
    m.stream = av_find_best_stream(m.fmt, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m.stream < 0 || !codec) return kFileUnsupportedDataFormatError;
    AVStream* st = m.fmt->streams[m.stream];
    m.codec = avcodec_alloc_context3(codec);
    if (!m.codec || avcodec_parameters_to_context(m.codec, st->codecpar) < 0) return kCodecFailedError;
    if (avcodec_open2(m.codec, codec, nullptr) < 0) return kCodecFailedError;
    m.inFormat = m.codec->sample_fmt;
    m.inRate = m.codec->sample_rate;
    m.inChannels = m.codec->ch_layout.nb_channels;
    if (!isPlayableSampleRate(m.inRate) || m.inChannels <= 0 || m.inChannels > 8)
      return kFileUnsupportedDataFormatError;
    // A count without an order says nothing about which channel is which, and the resampler needs
    // that to mix, so the usual layout for the count is taken.
    if (m.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
      av_channel_layout_default(&inLayout, m.inChannels);
    else
      av_channel_layout_copy(&inLayout, &m.codec->ch_layout);
    dec->source_.sampleRate = m.inRate;
    dec->source_.channelsPerFrame = uint32_t(m.inChannels);
    dec->source_.formatID = decFormatIdForCodec(st->codecpar->codec_id);
    dec->source_.framesPerPacket = uint32_t(std::max(0, st->codecpar->frame_size));
    dec->source_.bitsPerChannel = uint32_t(std::max(0, st->codecpar->bits_per_raw_sample));
    // The stream's own length comes first, in its time base: 441000 units of 1/44100 are 10
    // seconds. The container's length is the fallback and counts in AV_TIME_BASE units, so 5000000
    // are 5 seconds.
    if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
      dec->duration_ = double(st->duration) * av_q2d(st->time_base);
    else if (m.fmt->duration != AV_NOPTS_VALUE && m.fmt->duration > 0)
      dec->duration_ = double(m.fmt->duration) / AV_TIME_BASE;
    m.packet = av_packet_alloc();
    m.frame = av_frame_alloc();
    if (!m.packet || !m.frame) return kCodecFailedError;
  }
  m.outRate = outRate > 0 ? int(outRate) : m.inRate;
  m.outChannels = outChannels > 0 ? int(outChannels) : m.inChannels;
  dec->output_ = StreamDescription::pcm16(m.outRate, uint32_t(m.outChannels));
  // All three must match. Planar 16-bit is a different format and goes through the resampler,
  // which also interleaves it, because the pass-through in convert copies planes[0] alone.
  m.passThrough = m.inFormat == AV_SAMPLE_FMT_S16 && m.inRate == m.outRate && m.inChannels == m.outChannels;
  if (!m.passThrough) {
    AVChannelLayout outLayout{};
    av_channel_layout_default(&outLayout, m.outChannels);
    int r = swr_alloc_set_opts2(&m.swr, &outLayout, AV_SAMPLE_FMT_S16, m.outRate, &inLayout, m.inFormat, m.inRate, 0,
                                nullptr);
    av_channel_layout_uninit(&outLayout);
    if (r < 0 || swr_init(m.swr) < 0) {
      av_channel_layout_uninit(&inLayout);
      return kCodecFailedError;
    }
  }
  av_channel_layout_uninit(&inLayout);
  *out = std::move(dec);
  return kNoErr;
}

OSStatus AudioDecoder::read(int16_t* out, int64_t frames, int64_t* framesRead) {
  if (!framesRead) return kParamErr;
  *framesRead = 0;
  Impl& m = *impl_;
  if (frames <= 0) return kNoErr;
  if (!out) return kParamErr;
  const size_t ch = size_t(m.outChannels);
  int64_t done = 0;
  while (done < frames) {
    size_t avail = (m.pending.size() - m.pendingPos) / ch;
    if (avail == 0) {
      m.pending.clear();
      m.pendingPos = 0;
      if (m.failed) break;
      // Frames converted before a failure (or the end) are still given first.
      if (!m.produce() && m.pending.empty()) break;
      // Goes round to measure pending again, as produce may succeed without adding a frame when
      // the resampler has kept a short input to itself.
      continue;
    }
    size_t take = size_t(std::min<int64_t>(frames - done, int64_t(avail)));
    std::memcpy(out + size_t(done) * ch, m.pending.data() + m.pendingPos, take * ch * sizeof(int16_t));
    m.pendingPos += take * ch;
    done += int64_t(take);
  }
  // Frames made before a failure are given first; the failure comes with the next call.
  if (done == 0 && m.failed) return m.failure;
  *framesRead = done;
  // Fewer frames than asked for come only at the end or before a failure; when some were asked
  // for, 0 with kNoErr is the end.
  return kNoErr;
}

OSStatus AudioDecoder::readAll(std::vector<int16_t>& out) {
  const size_t ch = size_t(impl_->outChannels);
  std::vector<int16_t> block(8192 * ch);
  for (;;) {
    int64_t n = 0;
    // A failure leaves the blocks already appended in out, so the caller must go by the status.
    if (OSStatus s = read(block.data(), 8192, &n)) return s;
    if (n == 0) return kNoErr;
    out.insert(out.end(), block.begin(), block.begin() + n * int64_t(ch));
  }
}

OSStatus decodeAudioFile(const std::string& path, double outRate, uint32_t outChannels, std::vector<int16_t>& out) {
  std::unique_ptr<AudioDecoder> dec;
  if (OSStatus s = AudioDecoder::open(path, outRate, outChannels, &dec)) return s;
  return dec->readAll(out);
}

OSStatus audioFileDuration(const std::string& path, double* seconds) {
  if (!seconds) return kParamErr;
  *seconds = 0;
  std::unique_ptr<AudioDecoder> dec;
  // The length comes from what opening finds out; read is not called, and on failure seconds stays
  // 0.
  if (OSStatus s = AudioDecoder::open(path, 0, 0, &dec)) return s;
  *seconds = dec->duration();
  return kNoErr;
}

}  // namespace media
