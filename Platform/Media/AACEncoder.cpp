/*
 * Packs 16-bit samples into AAC packets with libavcodec, and reads and writes the descriptor
 * cookie that carries the decoder configuration. encode splits the input into planar floats in
 * pending_ and, at 1024 frames, sendFrame passes the block to the codec and drain collects the
 * packets that are ready. finish sends the short rest and flushes; after it no more input is
 * taken. The counters framesIn_ and packetsOut_ give the timestamps and the padding at the end, so
 * they must move with the blocks and packets.
 */
#include "Platform/Media/AACEncoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/log.h>
}

namespace media {

namespace {

// The position in this table is the rate index written into the configuration, so the order must
// stay: 16000 is index 8.
constexpr double kAacSampleRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                      22050, 16000, 12000, 11025, 8000,  7350};

// One descriptor header of an elementary-stream descriptor: tag and length.
bool aacReadDescriptor(const uint8_t*& p, const uint8_t* end, uint8_t& tag, size_t& length) {
  // The length comes in groups of 7 bits, highest first, with the top bit set while more follow,
  // in at most 4 bytes: 0x81 0x05 is 1 * 128 + 5 = 133. A body longer than what is left is
  // refused, so callers may step over it by its length.
  if (p >= end) return false;
  tag = *p++;
  length = 0;
  for (int i = 0; i < 4; ++i) {
    if (p >= end) return false;
    uint8_t b = *p++;
    length = (length << 7) | (b & 0x7f);
    if (!(b & 0x80)) break;
  }
  return length <= size_t(end - p);
}

void aacPutDescriptor(std::vector<uint8_t>& out, uint8_t tag, const std::vector<uint8_t>& body) {
  out.push_back(tag);
  out.push_back(uint8_t(body.size()));  // every body here is shorter than 128 bytes
  out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

void quietCodecLogs() {
  static std::once_flag once;
  std::call_once(once, [] { av_log_set_level(AV_LOG_ERROR); });
}

std::vector<uint8_t> makeAudioSpecificConfig(double sampleRate, uint32_t channels) {
  int index = -1;
  for (int i = 0; i < 13; ++i)
    if (kAacSampleRates[i] == sampleRate) index = i;
  if (index < 0 || channels == 0 || channels > 7) return {};
  // For 16000 Hz mono the parts are 0x1000, 8 << 7 = 0x400 and 1 << 3 = 8, together 0x1408, stored
  // as the bytes 0x14 and 0x08.
  uint16_t bits = uint16_t((2u << 11) | (uint32_t(index) << 7) | (channels << 3));  // LC, rate, channels
  return {uint8_t(bits >> 8), uint8_t(bits)};
}

std::vector<uint8_t> audioSpecificConfigFromCookie(const std::vector<uint8_t>& cookie) {
  if (cookie.empty()) return {};
  const uint8_t* p = cookie.data();
  const uint8_t* end = p + cookie.size();
  // The prefix is skipped only when tag 0x03 follows the four zeros. A bare LC configuration
  // begins with 0x10 or more, so its first byte can't be taken for that tag.
  if (cookie.size() >= 5 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0 && p[4] == 0x03) p += 4;
  if (*p != 0x03) return cookie;  // a bare configuration
  uint8_t tag;
  size_t len;
  if (!aacReadDescriptor(p, end, tag, len) || tag != 0x03 || len < 3) return {};
  const uint8_t* esEnd = p + len;
  uint8_t flags = p[2];
  p += 3;
  // Each flag announces an optional field that stands before the nested descriptors, in this
  // order: 2 bytes, a string led by its length byte, 2 bytes. A step past the end leaves the loop
  // below nothing to do, and the result is empty.
  if (flags & 0x80) p += 2;
  if ((flags & 0x40) && p < esEnd) p += 1 + *p;
  if (flags & 0x20) p += 2;
  while (p < esEnd) {
    if (!aacReadDescriptor(p, esEnd, tag, len)) return {};
    if (tag == 0x04) {
      const uint8_t* dcEnd = p + len;
      if (len < 13) return {};
      // Thirteen fixed bytes precede the nested descriptors, laid out as esdsCookie writes them: 5
      // bytes and then two 4-byte rates.
      p += 13;
      while (p < dcEnd) {
        if (!aacReadDescriptor(p, dcEnd, tag, len)) return {};
        if (tag == 0x05) return std::vector<uint8_t>(p, p + len);
        p += len;
      }
      return {};
    }
    p += len;
  }
  return {};
}

struct AACEncoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Impl() {
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
};

OSStatus AACEncoder::make(double sampleRate, uint32_t channels, uint32_t bitRate, std::unique_ptr<AACEncoder>* out) {
  if (!out) return kParamErr;
  out->reset();
  if (makeAudioSpecificConfig(sampleRate, channels).empty() || channels > 2) return kCodecUnsupportedFormatError;
  quietCodecLogs();
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
  if (!codec) return kCodecUnsupportedFormatError;
  std::unique_ptr<AACEncoder> enc(new AACEncoder);
  enc->impl_ = std::make_unique<Impl>();
  enc->sampleRate_ = sampleRate;
  enc->channels_ = channels;
  enc->bitRate_ = bitRate ? bitRate : 32000 * channels;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  enc->impl_->ctx = ctx;
  if (!ctx) return kCodecFailedError;
  ctx->sample_rate = int(sampleRate);
  ctx->sample_fmt = AV_SAMPLE_FMT_FLTP;
  av_channel_layout_default(&ctx->ch_layout, int(channels));
  ctx->bit_rate = enc->bitRate_;
  ctx->profile = FF_PROFILE_AAC_LOW;
  ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  ctx->time_base = AVRational{1, int(sampleRate)};
  if (avcodec_open2(ctx, codec, nullptr) < 0) return kCodecFailedError;
  // pending_, sendFrame and remainderFrames count on packets of 1024 frames, so any other size is
  // refused here.
  if (ctx->frame_size != 1024) return kCodecFailedError;
  if (ctx->extradata && ctx->extradata_size > 0)
    enc->asc_.assign(ctx->extradata, ctx->extradata + ctx->extradata_size);
  else
    enc->asc_ = makeAudioSpecificConfig(sampleRate, channels);
  enc->impl_->frame = av_frame_alloc();
  enc->impl_->packet = av_packet_alloc();
  if (!enc->impl_->frame || !enc->impl_->packet) return kCodecFailedError;
  enc->pending_.assign(size_t(1024) * channels, 0.0f);
  *out = std::move(enc);
  return kNoErr;
}

AACEncoder::~AACEncoder() = default;

StreamDescription AACEncoder::format() const { return StreamDescription::aac(sampleRate_, channels_); }

uint32_t AACEncoder::primingFrames() const {
  return impl_->ctx->initial_padding > 0 ? uint32_t(impl_->ctx->initial_padding) : 0;
}

uint32_t AACEncoder::remainderFrames() const {
  // With 1024 priming frames, 3000 frames in and 4 packets out, 4096 - 1024 - 3000 leaves 72
  // frames of padding.
  int64_t r = packetsOut_ * 1024 - int64_t(primingFrames()) - framesIn_;
  return r > 0 ? uint32_t(r) : 0;
}

std::vector<uint8_t> AACEncoder::esdsCookie() const {
  std::vector<uint8_t> dsi;
  aacPutDescriptor(dsi, 0x05, asc_);
  std::vector<uint8_t> dc = {0x40, 0x15, 0, 0x03, 0};  // MPEG-4 audio, audio stream, buffer size 768
  uint32_t rate = bitRate_;
  // The same rate is written twice, as maximum and as average, highest byte first: 32000 becomes
  // 00 00 7D 00.
  for (int k = 0; k < 2; ++k)
    for (int i = 3; i >= 0; --i) dc.push_back(uint8_t(rate >> (8 * i)));
  dc.insert(dc.end(), dsi.begin(), dsi.end());
  std::vector<uint8_t> es = {0, 0, 0};  // ES id 0, no flags
  aacPutDescriptor(es, 0x04, dc);
  aacPutDescriptor(es, 0x06, {0x02});
  std::vector<uint8_t> out = {0, 0, 0, 0};  // version and flags, as in an "esds" atom
  aacPutDescriptor(out, 0x03, es);
  return out;
}

OSStatus AACEncoder::drain(std::vector<uint8_t>& data, std::vector<PacketDescription>& packets) {
  for (;;) {
    int r = avcodec_receive_packet(impl_->ctx, impl_->packet);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return kNoErr;
    if (r < 0) return kCodecFailedError;
    PacketDescription d{int64_t(data.size()), 0, uint32_t(impl_->packet->size)};
    data.insert(data.end(), impl_->packet->data, impl_->packet->data + impl_->packet->size);
    packets.push_back(d);
    ++packetsOut_;
    av_packet_unref(impl_->packet);
  }
}

OSStatus AACEncoder::sendFrame(bool flush, std::vector<uint8_t>& data, std::vector<PacketDescription>& packets) {
  AVFrame* f = impl_->frame;
  if (pendingFrames_ > 0) {
    // The codec may still hold the previous block, so the frame drops its reference and gets a new
    // buffer rather than writing over the old one.
    av_frame_unref(f);
    f->nb_samples = int(pendingFrames_);
    f->format = AV_SAMPLE_FMT_FLTP;
    f->sample_rate = int(sampleRate_);
    av_channel_layout_default(&f->ch_layout, int(channels_));
    if (av_frame_get_buffer(f, 0) < 0) return kCodecFailedError;
    for (uint32_t c = 0; c < channels_; ++c)
      std::memcpy(f->data[c], pending_.data() + size_t(c) * 1024, pendingFrames_ * sizeof(float));
    // encode has already counted this block, so its start is the total less its length: 0 for the
    // first, 1024 for the second.
    f->pts = framesIn_ - int64_t(pendingFrames_);
    pendingFrames_ = 0;
    int r = avcodec_send_frame(impl_->ctx, f);
    if (r < 0) return kCodecFailedError;
    if (OSStatus s = drain(data, packets)) return s;
  }
  if (flush) {
    if (avcodec_send_frame(impl_->ctx, nullptr) < 0) return kCodecFailedError;
    return drain(data, packets);
  }
  return kNoErr;
}

OSStatus AACEncoder::encode(const int16_t* interleaved, size_t frames, std::vector<uint8_t>& data,
                            std::vector<PacketDescription>& packets) {
  if (finished_) return kCodecFailedError;
  if (frames && !interleaved) return kParamErr;
  size_t done = 0;
  while (done < frames) {
    // With 1000 frames waiting and 100 new ones, 24 complete the block and are sent, and the next
    // pass stores the other 76.
    size_t take = std::min(frames - done, size_t(1024) - pendingFrames_);
    for (uint32_t c = 0; c < channels_; ++c) {
      float* dst = pending_.data() + size_t(c) * 1024 + pendingFrames_;
      const int16_t* src = interleaved + done * channels_ + c;
      for (size_t i = 0; i < take; ++i) dst[i] = float(src[i * channels_]) * (1.0f / 32768.0f);
    }
    pendingFrames_ += take;
    done += take;
    framesIn_ += int64_t(take);
    if (pendingFrames_ == 1024)
      if (OSStatus s = sendFrame(false, data, packets)) return s;
  }
  return kNoErr;
}

OSStatus AACEncoder::finish(std::vector<uint8_t>& data, std::vector<PacketDescription>& packets) {
  if (finished_) return kNoErr;
  // Set before the flush, since the codec takes no frame after it; a second finish returns kNoErr
  // and adds nothing.
  finished_ = true;
  return sendFrame(true, data, packets);
}

}  // namespace media
