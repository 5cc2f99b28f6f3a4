// GIFImageView: an image view that plays GIF data it is given: every frame
// composited on the GIF's canvas as the format says (transparent pixels keep
// what was there; "restore to background" clears the frame's area afterwards,
// "restore to previous" puts the canvas back), each shown for its delay on the
// main run loop's clock (delays under 20 ms play as 100 ms, as viewers do),
// looping. Bad data gives no frames and plays nothing.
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

// All frames of the GIF; false for bytes that are no GIF or are cut short
// before the first frame ends.
bool decodeGIFFrames(const std::vector<uint8_t>& bytes, GIFFrames* out);

class GIFImageView : public ImageView {
 public:
  using ImageView::ImageView;
  ~GIFImageView() override;
  std::string className() const override { return "GIFImageView"; }

  // Shows the first frame (nil data clears the view); playback stops.
  void setGIFData(const std::shared_ptr<const std::vector<uint8_t>>& data);
  const std::shared_ptr<const std::vector<uint8_t>>& gifData() const { return data_; }
  const GIFFrames& frames() const { return frames_; }
  size_t currentFrameIndex() const { return current_; }
  void startGIF();
  void stopGIF();
  bool isGIFPlaying() const { return playing_; }

 private:
  void scheduleNext();

  std::shared_ptr<const std::vector<uint8_t>> data_;
  GIFFrames frames_;
  size_t current_ = 0;
  bool playing_ = false;
  std::shared_ptr<fnd::Timer> timer_;
};

}  // namespace ui
