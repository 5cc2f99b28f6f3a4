// QVMusicWaveView: the now-playing indicator. Six red bars, one point wide,
// stand on a baseline in the middle of the view and move while something
// plays. Style 0 (the main tab bar) is the bars alone on a clear background;
// style 1 (the navigation controller's floating 60 x 60 button) puts them over
// a round picture of the playing post inside a ring, the picture turning
// slowly while it plays.
//
// The bars and the turning are layer animations kept as records (the headless
// UI draws end values): the bars rest at their first heights, 7, 16 and 12
// points, twice over.
//
// Main thread only.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/View.h"

class QVPostItem;
class QVTImageView;
namespace ui {
class ImageView;
}

class QVMusicWaveView : public ui::View {
 public:
  using HeightValues = std::array<std::vector<double>, 6>;

  static constexpr const char* kMoveAnimationKey = "MusicMoveAnimation";
  static constexpr const char* kRotationAnimationKey = "rotationAnimation";

  explicit QVMusicWaveView(const ui::Rect& frame, int type = 0);
  RUXI_CLASS(QVMusicWaveView, ui::View)

  int type() const { return type_; }

  // Style 1: the picture in its circle (nil in style 0) and the ring behind it.
  const std::shared_ptr<QVTImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ImageView>& ringView() const { return ringView_; }

  // The bars, left to right.
  const std::vector<std::shared_ptr<ui::View>>& layers() const { return layers_; }
  // Each bar's key heights, in points.
  static const HeightValues& heightValuesArr();
  double barMinValue() const { return barMinValue_; }
  double barMaxValue() const { return barMaxValue_; }
  double barWidth() const { return barWidth_; }
  double barMargin() const { return barMargin_; }
  double barCornerRadius() const { return barCornerRadius_; }

  // Remembers the post and, in style 1, shows its picture at the picture view's
  // size, downloading it when it is not cached.
  void loadImageWithPostItem(const std::shared_ptr<QVPostItem>& post);
  const std::shared_ptr<QVPostItem>& postItem() const { return post_; }
  // The URL of the picture asked for the last post ("" when it has none).
  const std::string& imageUrl() const { return imageUrl_; }

  // Starts the bars and the turning picture; starting again while the picture
  // turns keeps its angle (no second turning animation).
  void startMusicAnimation();
  // Removes every animation of the bars and of the picture.
  void stopMusicAnimation();
  bool isAnimating() const;
  // How many turning animations were added since creation (tests).
  int turnAnimationsAdded() const { return turnsAdded_; }

  // Builds `count` bars of the colour, centred, standing on the baseline.
  void initWavesWithWaveColorWaveCount(const ui::ColorRef& color, int count);
  // One bar: the frame, the colour, anchored at its bottom-left corner.
  std::shared_ptr<ui::View> layerWithFrameWithWaveColor(const ui::Rect& frame, const ui::ColorRef& color) const;
  // Bar `index`'s height animation through its row of heightValuesArr().
  ui::LayerAnimation moveAnimationWithLayerIndex(const ui::View& layer, size_t index) const;
  // An up-and-down move of the whole bar (nothing uses it).
  ui::LayerAnimation moveAnimationWithLayer(const ui::View& layer) const;

 private:
  int type_;
  int turnsAdded_ = 0;
  double barMinValue_ = 3;
  double barMaxValue_ = 20;
  double barWidth_ = 1;
  double barMargin_ = 2;
  double barCornerRadius_ = 0;
  std::shared_ptr<QVPostItem> post_;
  std::string imageUrl_;
  std::shared_ptr<ui::ImageView> ringView_;
  std::shared_ptr<QVTImageView> imageView_;
  std::vector<std::shared_ptr<ui::View>> layers_;
};
