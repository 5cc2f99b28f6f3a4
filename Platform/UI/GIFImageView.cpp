#include "Platform/UI/GIFImageView.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/GIFDecoder.h"

namespace ui {

bool decodeGIFFrames(const std::vector<uint8_t>& bytes, GIFFrames* out) {
  out->images.clear();
  out->delays.clear();
  auto decoder = GIFDecoder::open(bytes.data(), bytes.size());
  if (!decoder) return false;
  const size_t frameBytes = decoder->canvas().size() * sizeof(uint32_t);
  ImageRef image;
  double delay = 0;
  while (decoder->nextFrame(&image, &delay)) {
    if ((out->images.size() + 1) * frameBytes > kMaxGIFFramesBytes) {
      out->images.clear();
      out->delays.clear();
      return false;
    }
    out->images.push_back(std::move(image));
    out->delays.push_back(delay);
  }
  return !out->images.empty();
}

// The decoder of the view's data and the queue it is used on: only that
// queue's tasks touch the decoder.
struct GIFImageView::Decoding {
  std::shared_ptr<const std::vector<uint8_t>> data;
  std::shared_ptr<fnd::DispatchQueue> queue = fnd::makeSerialQueue("GIFImageView");
  std::unique_ptr<GIFDecoder> decoder;
  bool opened = false;
};

// One answer of the queue: a frame, or the news that there is no next one.
struct GIFImageView::Frame {
  enum class Kind { Frame, OnlyOne, Unreadable } kind = Kind::Unreadable;
  ImageRef image;
  double delay = 0;
  size_t index = 0;
};

std::shared_ptr<GIFImageView::Frame> GIFImageView::decodeNext(Decoding& decoding) {
  auto frame = std::make_shared<Frame>();
  if (!decoding.opened) {
    decoding.opened = true;
    decoding.decoder = GIFDecoder::open(decoding.data);
  }
  GIFDecoder* decoder = decoding.decoder.get();
  if (!decoder) return frame;
  if (!decoder->nextFrame(&frame->image, &frame->delay)) {
    // The end of the frames (or of what is readable): loop, unless there was
    // only one frame to show.
    if (decoder->framesRead() == 0) return frame;
    if (decoder->framesRead() == 1) {
      frame->kind = Frame::Kind::OnlyOne;
      return frame;
    }
    if (!decoder->rewind() || !decoder->nextFrame(&frame->image, &frame->delay)) return frame;
  }
  frame->kind = Frame::Kind::Frame;
  frame->index = decoder->framesRead() - 1;
  return frame;
}

GIFImageView::~GIFImageView() {
  if (timer_) timer_->invalidate();
}

void GIFImageView::setGIFData(const std::shared_ptr<const std::vector<uint8_t>>& data) {
  fnd::assertMainThread();
  stopGIF();
  data_ = data;
  decoding_.reset();
  next_.reset();
  current_ = 0;
  currentDelay_ = 0;
  shown_ = requested_ = single_ = timeUp_ = false;
  setImage(nullptr);
  if (!data_) return;
  decoding_ = std::make_shared<Decoding>();
  decoding_->data = data_;
  requestFrame();
}

void GIFImageView::startGIF() {
  fnd::assertMainThread();
  if (playing_ || !decoding_) return;
  playing_ = true;
  if (!shown_) return;  // starts when the first frame arrives
  armTimer();
  if (!next_) requestFrame();
}

void GIFImageView::stopGIF() {
  fnd::assertMainThread();
  playing_ = false;
  timeUp_ = false;
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void GIFImageView::requestFrame() {
  if (!decoding_ || requested_ || single_) return;
  requested_ = true;
  std::weak_ptr<GIFImageView> weak = std::static_pointer_cast<GIFImageView>(shared_from_this());
  fnd::RunLoop* asker = &fnd::RunLoop::current();
  auto decoding = decoding_;
  decoding->queue->async([weak, asker, decoding] {
    auto frame = decodeNext(*decoding);
    asker->perform([weak, decoding, frame] {
      auto self = weak.lock();
      if (!self || self->decoding_ != decoding) return;  // new data since
      self->frameDecoded(frame);
    });
  });
}

void GIFImageView::frameDecoded(const std::shared_ptr<Frame>& frame) {
  requested_ = false;
  if (frame->kind != Frame::Kind::Frame) {
    single_ = true;
    // Nothing readable at all: there is nothing to play.
    if (!shown_) playing_ = false;
    return;
  }
  if (!shown_) {
    show(*frame);
    if (playing_) {
      armTimer();
      requestFrame();
    }
    return;
  }
  next_ = frame;
  if (timeUp_) timerFired();
}

void GIFImageView::show(const Frame& frame) {
  setImage(frame.image);
  current_ = frame.index;
  currentDelay_ = frame.delay;
  shown_ = true;
}

void GIFImageView::armTimer() {
  if (timer_) timer_->invalidate();
  timeUp_ = false;
  std::weak_ptr<GIFImageView> weak = std::static_pointer_cast<GIFImageView>(shared_from_this());
  timer_ = fnd::RunLoop::main().scheduleTimer(currentDelay_, false, [weak](fnd::Timer&) {
    if (auto self = weak.lock()) self->timerFired();
  });
}

void GIFImageView::timerFired() {
  if (!playing_) return;
  if (!next_) {
    // The next frame is late (or there is none): it shows when it comes.
    timeUp_ = !single_;
    return;
  }
  auto frame = std::move(next_);
  show(*frame);
  armTimer();
  requestFrame();
}

}  // namespace ui
