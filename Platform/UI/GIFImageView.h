// GIFImageView: an image view that plays GIF data it is given: every frame
// composited on the GIF's canvas as the format says (GIFDecoder), each shown for
// its delay on the main run loop's clock (delays under 20 ms play as 100 ms, as
// viewers do), looping. Bad data gives no frames and plays nothing.
//
// Frames are decoded as they play, off the main thread: a queue of the view's
// own decodes the first frame when data is set and, while playing, the frame
// after the one shown. The view holds the frame shown and at most one frame
// ahead, whatever the number of frames; a decoded frame comes back to the
// loop that asked for it and is dropped when the view has new data by then.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <vector>

#include "Platform/UI/ImageView.h"

namespace fnd {
class Timer;
}

namespace ui {

struct GIFFrames {
  std::vector<ImageRef> images;  // the composited canvas after each frame, scale 1
  std::vector<double> delays;    // seconds each frame stays
};

// The most pixel memory decodeGIFFrames keeps (64 MiB).
inline constexpr size_t kMaxGIFFramesBytes = size_t{64} << 20;

// All frames of the GIF at once (for tools and checks; the view decodes as it
// plays). False, with no frames, for bytes that are no GIF, are cut short before
// the first frame ends, or whose frames together pass kMaxGIFFramesBytes.
bool decodeGIFFrames(const std::vector<uint8_t>& bytes, GIFFrames* out);

class GIFImageView : public ImageView {
 public:
  using ImageView::ImageView;
  ~GIFImageView() override;
  std::string className() const override { return "GIFImageView"; }

  // Shows the first frame once it is decoded (nil data clears the view at
  // once); playback stops.
  void setGIFData(const std::shared_ptr<const std::vector<uint8_t>>& data);
  const std::shared_ptr<const std::vector<uint8_t>>& gifData() const { return data_; }
  // The frame shown (0 before the first one arrives).
  size_t currentFrameIndex() const { return current_; }
  // Plays from the frame shown; with data whose first frame is still being
  // decoded, playing starts when it arrives.
  void startGIF();
  void stopGIF();
  bool isGIFPlaying() const { return playing_; }

 private:
  struct Decoding;
  struct Frame;
  // On the decoding queue: the frame after the last one decoded, the first
  // again after the last.
  static std::shared_ptr<Frame> decodeNext(Decoding& decoding);
  void requestFrame();
  void frameDecoded(const std::shared_ptr<Frame>& frame);
  void show(const Frame& frame);
  void armTimer();
  void timerFired();

  std::shared_ptr<const std::vector<uint8_t>> data_;
  std::shared_ptr<Decoding> decoding_;
  std::shared_ptr<Frame> next_;  // decoded, waiting for the shown frame's time to end
  size_t current_ = 0;
  double currentDelay_ = 0;
  bool shown_ = false;      // a frame of the data is shown
  bool requested_ = false;  // a frame is being decoded
  bool single_ = false;     // the data has one frame: nothing to play
  bool timeUp_ = false;     // the shown frame's time ended before the next frame came
  bool playing_ = false;
  std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace ui
