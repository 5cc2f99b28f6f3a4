#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageView.h"

QVMusicWaveView::QVMusicWaveView(const ui::Rect& frame, int type) : ui::View(frame), type_(type) {
  setBackgroundColor(ui::Color::clearColor());
  imageView_ = std::make_shared<ui::ImageView>(ui::Rect{6, 6, frame.width() - 12, frame.height() - 12});
  imageView_->setClipsToBounds(true);
  imageView_->layer().setCornerRadius((frame.width() - 12) / 2);
  addSubview(imageView_);
}

void QVMusicWaveView::loadImageWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  post_ = post;
  imageUrl_.clear();
  if (!post) return;
  if (post->imageUrlM() && !post->imageUrlM()->empty())
    imageUrl_ = *post->imageUrlM();
  else if (post->imageUrlL())
    imageUrl_ = *post->imageUrlL();
  setNeedsDisplay();
}

void QVMusicWaveView::startMusicAnimation() {
  if (animating_) return;
  animating_ = true;
  ++turnsAdded_;
  setNeedsDisplay();
}

void QVMusicWaveView::stopMusicAnimation() {
  if (!animating_) return;
  animating_ = false;
  setNeedsDisplay();
}

void QVMusicWaveView::drawRect(ui::GraphicsContext& context, const ui::Rect& rect) {
  const ui::Rect b = bounds();
  // The ring, the placeholder disc the image sits on, and three bars while playing.
  context.fillEllipse(b, *ui::Color::rgb(218 / 255.0, 55 / 255.0, 42 / 255.0));
  context.fillEllipse({b.x() + 4, b.y() + 4, b.width() - 8, b.height() - 8},
                      *ui::Color::rgb(233 / 255.0, 229 / 255.0, 224 / 255.0));
  if (!animating_) return;
  double w = 3, gap = 2, x0 = b.width() / 2 - (3 * w + 2 * gap) / 2, base = b.height() / 2 + 8;
  const double heights[] = {8, 14, 10};
  for (int i = 0; i < 3; ++i)
    context.fillRect({x0 + i * (w + gap), base - heights[i], w, heights[i]}, *ui::Color::whiteColor());
}
