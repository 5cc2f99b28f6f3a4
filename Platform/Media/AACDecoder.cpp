/*
 * Turns AAC packets into interleaved 16-bit samples by pushing each one through a libavcodec
 * context and then pulling out whatever frames are ready. make opens the codec with a
 * configuration taken from the cookie or built from the rate and channel count, and hands the
 * object over only once the context, frame and packet exist. decode and finish both end in
 * receive, which empties the codec and appends to the caller's vector; finish goes last, as it
 * puts the codec into draining.
 */
#include "Platform/Media/AACDecoder.h"

#include <cmath>
#include <cstring>

#include "Platform/Media/AACEncoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/mem.h>
}

namespace media {

// Full scale is 32768, so 0.5 gives 16384 and -1.0 gives -32768, while 1.0 gives 32768, one more
// than fits, and is held at 32767.
int16_t floatToS16(float v) {
  long r = lrintf(v * 32768.0f);
  return int16_t(r > 32767 ? 32767 : (r < -32768 ? -32768 : r));
}

struct AACDecoder::Impl {
  AVCodecContext* ctx = nullptr;
  AVFrame* frame = nullptr;
  AVPacket* packet = nullptr;
  ~Impl() {
    avcodec_free_context(&ctx);
    av_frame_free(&frame);
    av_packet_free(&packet);
  }
};

OSStatus AACDecoder::make(double sampleRate, uint32_t channels, const std::vector<uint8_t>& cookie,
                          std::unique_ptr<AACDecoder>* out) {
  if (!out) return kParamErr;
  out->reset();
  std::vector<uint8_t> asc = audioSpecificConfigFromCookie(cookie);
  if (asc.empty()) asc = makeAudioSpecificConfig(sampleRate, channels);
  if (asc.empty()) return kCodecUnsupportedFormatError;
  quietCodecLogs();
  const AVCodec* codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
  if (!codec) return kCodecUnsupportedFormatError;
  std::unique_ptr<AACDecoder> dec(new AACDecoder);
  dec->impl_ = std::make_unique<Impl>();
  dec->channels_ = channels;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  dec->impl_->ctx = ctx;
  if (!ctx) return kCodecFailedError;
  ctx->sample_rate = int(sampleRate);
  av_channel_layout_default(&ctx->ch_layout, int(channels));
  // libavcodec's bit readers may read past the end of the data, so the configuration needs zeroed
  // padding behind it, and it must come from av_malloc's family because the context frees it.
  ctx->extradata = static_cast<uint8_t*>(av_mallocz(asc.size() + AV_INPUT_BUFFER_PADDING_SIZE));
  if (!ctx->extradata) return kCodecFailedError;
  std::memcpy(ctx->extradata, asc.data(), asc.size());
  ctx->extradata_size = int(asc.size());
  if (avcodec_open2(ctx, codec, nullptr) < 0) return kCodecFailedError;
  dec->impl_->frame = av_frame_alloc();
  dec->impl_->packet = av_packet_alloc();
  if (!dec->impl_->frame || !dec->impl_->packet) return kCodecFailedError;
  *out = std::move(dec);
  return kNoErr;
}

AACDecoder::~AACDecoder() = default;

OSStatus AACDecoder::receive(std::vector<int16_t>& out) {
  AVFrame* f = impl_->frame;
  for (;;) {
    int r = avcodec_receive_frame(impl_->ctx, f);
    if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return kNoErr;
    if (r < 0) return kCodecFailedError;
    int ch = f->ch_layout.nb_channels;
    // The samples are laid out by the frame's own channel count, so a stream that disagrees with
    // the count given to make would shift the channels for the caller.
    if (ch != int(channels_)) {
      av_frame_unref(f);
      return kCodecUnsupportedFormatError;
    }
    size_t base = out.size();
    out.resize(base + size_t(f->nb_samples) * ch);
    int16_t* dst = out.data() + base;
    switch (f->format) {
      case AV_SAMPLE_FMT_FLTP:
        for (int c = 0; c < ch; ++c) {
          auto* src = reinterpret_cast<const float*>(f->data[c]);
          for (int i = 0; i < f->nb_samples; ++i) dst[size_t(i) * ch + c] = floatToS16(src[i]);
        }
        break;
      case AV_SAMPLE_FMT_FLT: {
        auto* src = reinterpret_cast<const float*>(f->data[0]);
        for (size_t i = 0; i < size_t(f->nb_samples) * ch; ++i) dst[i] = floatToS16(src[i]);
        break;
      }
      case AV_SAMPLE_FMT_S16: std::memcpy(dst, f->data[0], size_t(f->nb_samples) * ch * 2); break;
      default: av_frame_unref(f); return kCodecUnsupportedFormatError;
    }
    av_frame_unref(f);
  }
}

OSStatus AACDecoder::decode(const uint8_t* packet, size_t size, std::vector<int16_t>& out) {
  if (!packet || size == 0) return kParamErr;
  AVPacket* p = impl_->packet;
  if (av_new_packet(p, int(size)) < 0) return kCodecFailedError;
  std::memcpy(p->data, packet, size);
  int r = avcodec_send_packet(impl_->ctx, p);
  av_packet_unref(p);
  if (r < 0 && r != AVERROR(EAGAIN)) return kCodecFailedError;
  return receive(out);
}

OSStatus AACDecoder::finish(std::vector<int16_t>& out) {
  // A null packet starts draining. Once that has been done the codec refuses another, and the call
  // then ends with kNoErr and adds nothing.
  if (avcodec_send_packet(impl_->ctx, nullptr) < 0) return kNoErr;
  return receive(out);
}

}  // namespace media
