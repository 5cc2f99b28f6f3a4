/*
 * Builds a row of thin bars, and in style 1 a ring and a round picture beneath them, then animates
 * them on request. The constructor lays everything out once from the view's bounds;
 * loadImageWithPostItem() only changes the picture, and the start and stop calls only add or
 * remove layer animations. Those animations are found again by their keys, which is how the view
 * knows whether it is moving.
 */
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"

#include <cmath>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVWaveBarView.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// Key heights (points) of each bar, in order.
const QVMusicWaveView::HeightValues kQVMusicWaveHeights = {{
    {10, 5, 7, 20, 6, 3, 10, 18, 12, 7, 5, 6, 13, 7, 10},
    {7, 6, 10, 5, 7, 13, 6, 13, 18, 13, 18, 13, 9, 12, 7},
    {12, 15, 10, 6, 10, 18, 10, 12, 20, 3, 6, 10, 4, 10, 3},
    {3, 9, 10, 5, 7, 13, 6, 13, 18, 13, 6, 13, 9, 12, 7},
    {10, 12, 7, 13, 6, 3, 10, 20, 12, 7, 5, 6, 13, 7, 10},
    {13, 20, 10, 6, 10, 20, 10, 12, 6, 3, 6, 15, 4, 10, 3},
}};

// Repeats "until removed".
constexpr double kQVMusicWaveForever = 9.223372e18;

// The picture's circle inside the 60-point ring.
constexpr double kQVMusicWavePictureInset = 3.5;
// With the inset on both sides this fills the ring: 3.5 + 53 + 3.5 = 60.
constexpr double kQVMusicWavePictureSide = 53;

}  // namespace

QVMusicWaveView::QVMusicWaveView(const ui::Rect& frame, int type) : ui::View(frame), type_(type) {
  setBackgroundColor(ui::Color::clearColor());
  setOpaque(false);
  if (type_ == 1) {
    ringView_ = std::make_shared<ui::ImageView>(bounds());
    ringView_->setImage(ui::Image::imageNamed("musicwave_cycle"));
    addSubview(ringView_);
    imageView_ = std::make_shared<QVTImageView>(
        ui::Rect{kQVMusicWavePictureInset, kQVMusicWavePictureInset, kQVMusicWavePictureSide, kQVMusicWavePictureSide},
        false);
    imageView_->setBackgroundColor(ui::Color::lightGrayColor());
    imageView_->layer().setCornerRadius(kQVMusicWavePictureSide / 2);
    imageView_->setClipsToBounds(true);
    imageView_->setNeedReset(false);
    auto mask = std::make_shared<ui::ImageView>(imageView_->bounds());
    mask->setImage(ui::Image::imageNamed("musicwave_cycle_mask"));
    imageView_->addSubview(mask);
    addSubview(imageView_);
  }
  // Comes last so that the bars lie above the ring and the picture.
  initWavesWithWaveColorWaveCount(UIColorRUXI::ruxiRedColor(), 6);
}

const QVMusicWaveView::HeightValues& QVMusicWaveView::heightValuesArr() { return kQVMusicWaveHeights; }

// Adds to the bars already there and never clears layers_, so a second call would leave two sets
// standing on the same baseline.
void QVMusicWaveView::initWavesWithWaveColorWaveCount(const ui::ColorRef& color, int count) {
  setClipsToBounds(true);
  setBackgroundColor(ui::Color::clearColor());
  const ui::Rect b = bounds();
  // Centres a band as tall as the highest bar and takes its lower edge. In a view 60 high that is
  // 20 + (60 - 20) / 2 = 40, so a full bar reaches from 40 up to 20.
  const double baseline = barMaxValue_ + (b.height() - barMaxValue_) / 2;
  // Centres the whole row: its width is count - 1 steps of bar plus margin, and one last bar
  // without a margin. For 6 bars in a width of 60 this gives (60 - 5 * 3 - 1) / 2 = 22, so the
  // bars start at 22, 25 and so on to 37.
  double x = (b.width() - (count - 1) * (barWidth_ + barMargin_) - barWidth_) / 2;
  const double offsets[3] = {3, 12, 8};
  for (int i = 0; i < count; ++i) {
    double h = barMinValue_ + 1 + offsets[i % 3];
    auto bar = QVWaveBarView::standingBar(x, baseline, barWidth_, h, color, barMaxValue_, barCornerRadius_);
    addSubview(bar);
    layers_.push_back(std::move(bar));
    x += barWidth_ + barMargin_;
  }
}

std::shared_ptr<ui::View> QVMusicWaveView::layerWithFrameWithWaveColor(const ui::Rect& frame,
                                                                       const ui::ColorRef& color) const {
  auto bar = std::make_shared<QVWaveBarView>(frame, color, barMaxValue_, barCornerRadius_);
  bar->layer().setAnchorPoint({0, 1});
  return bar;
}

// An index past the table gets an empty list of heights instead of reading outside it, which
// matters if more than six bars are built.
ui::LayerAnimation QVMusicWaveView::moveAnimationWithLayerIndex(const ui::View&, size_t index) const {
  return QVWaveBarView::heightAnimation(
      index < kQVMusicWaveHeights.size() ? kQVMusicWaveHeights[index] : std::vector<double>{}, 5, kQVMusicWaveForever);
}

ui::LayerAnimation QVMusicWaveView::moveAnimationWithLayer(const ui::View&) const {
  ui::LayerAnimation a;
  a.keyPath = "position.y";
  a.fromValue = 10;
  a.toValue = 30;
  a.duration = 1;
  a.repeatCount = kQVMusicWaveForever;
  a.beginTime = fnd::now();
  return a;
}

// Picks the URL in a fixed order: the image description, then the M URL if it isn't empty, then
// the L URL. A description decides alone, so when it yields no URL the other two are not tried.
// The old URL is cleared first, so imageUrl() never answers for an earlier post.
void QVMusicWaveView::loadImageWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  post_ = post;
  imageUrl_.clear();
  if (!post) return;
  std::optional<std::string> url;
  if (const auto& item = post->imageItem())
    url = item->imageUrlWithSide(static_cast<uint64_t>(kQVMusicWavePictureSide));
  else if (post->imageUrlM() && !post->imageUrlM()->empty())
    url = post->imageUrlM();  // a post made without its image description
  else
    url = post->imageUrlL();
  if (url) imageUrl_ = *url;
  if (imageView_ && url) imageView_->loadImageWithImageUrl(url);
}

void QVMusicWaveView::startMusicAnimation() {
  for (size_t i = 0; i < layers_.size(); ++i)
    layers_[i]->layer().addAnimation(kMoveAnimationKey, moveAnimationWithLayerIndex(*layers_[i], i));
  if (imageView_ && !imageView_->layer().animationForKey(kRotationAnimationKey)) {
    ui::LayerAnimation turn;
    turn.keyPath = "transform.rotation.z";
    // One full turn in radians, taken over 50 seconds, so the picture moves about 7 degrees a
    // second.
    turn.toValue = 6.2831855;
    turn.duration = 50;
    turn.repeatCount = kQVMusicWaveForever;
    turn.removedOnCompletion = false;
    turn.beginTime = fnd::now();
    imageView_->layer().addAnimation(kRotationAnimationKey, std::move(turn));
    ++turnsAdded_;
  }
}

void QVMusicWaveView::stopMusicAnimation() {
  for (auto& bar : layers_) bar->layer().removeAllAnimations();
  if (imageView_) imageView_->layer().removeAllAnimations();
}

// The first bar answers for the row, since starting and stopping treat the bars alike; a view
// without bars is never animating.
bool QVMusicWaveView::isAnimating() const {
  return !layers_.empty() && layers_.front()->layer().animationForKey(kMoveAnimationKey) != nullptr;
}
