/*
 * Lays out a navigation bar and swaps its contents in place. Title text and title view share one
 * spot: setTitle always stores the text but touches the label only while no title view is set, and
 * setTitleView drops the label or brings it back. Both bar items go through placeItem, which works
 * on the slot of the chosen side.
 */
#include "Class/Controllers/RUXI-Common/QVNavigationView.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVNavigationView::QVNavigationView() {
  double width = UIDeviceTools::screenWidth();
  setFrame(RoundedRectMake(0, 0, width, kHeight));
  setBackgroundColor(UIColorRUXI::ruxiTransparentWhiteColor());
  shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, kHeight, width, 8});
  UIImageViewTheme::setThemeUIType(*shadowImageView_, "|Root|NavigationBar|ShadowImageView");
  // Set again after the theme call, so this frame holds whatever the theme does to the view.
  shadowImageView_->setFrame({0, kHeight, width, 8});
  addSubview(shadowImageView_);
  containerView_ = std::make_shared<ui::View>(ui::Rect{0, 20, width, kHeight - 20});
  containerView_->setBackgroundColor(ui::Color::clearColor());
  addSubview(containerView_);
}

std::shared_ptr<ui::Label> QVNavigationView::makeTitleLabel() {
  const ui::Rect c = containerView_->frame();
  // Centred across the container: in one 320 wide the label starts at (320 - 280) / 2 = 20.
  auto label = std::make_shared<ui::Label>(RoundedRectMake((c.width() - kTitleWidth) / 2, 0, kTitleWidth, c.height()));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  // A bar that is clear when its first title comes never shows a label.
  const auto& bg = backgroundColor();
  if (bg && bg->isEqual(*ui::Color::clearColor())) label->setHidden(true);
  return label;
}

void QVNavigationView::setTitle(const std::string& title) {
  if (title != title_) title_ = title;
  // The text is already stored at this point, so a title set behind a title view appears once that
  // view is taken away.
  if (titleView_) return;
  if (!titleLabel_) {
    titleLabel_ = makeTitleLabel();
    // A subclass may return no label; the text stays stored, and the next setTitle asks again.
    if (!titleLabel_) return;
    containerView_->addSubview(titleLabel_);
  }
  titleLabel_->setText(title_);
}

void QVNavigationView::setTitleView(const std::shared_ptr<ui::View>& view) {
  if (view == titleView_) return;
  if (titleView_) titleView_->removeFromSuperview();
  // This must change before setTitle is called below, because setTitle returns early while a title
  // view is set.
  titleView_ = view;
  if (!view) {
    // Back to the label, showing the stored title.
    setTitle(title_);
    return;
  }
  const ui::Rect f = view->frame();
  // The view keeps its size and is centred: 100 by 30 in a bar 320 wide lands at x 110 and y (44 -
  // 30) / 2 = 7.
  view->setFrame(RoundedRectMake((bounds().width() - f.width()) / 2,
                                 (containerView_->frame().height() - f.height()) / 2, f.width(), f.height()));
  if (titleLabel_) {
    // The label is dropped, not hidden, so a later return to the text makes a new one and checks
    // the bar's colour again.
    titleLabel_->removeFromSuperview();
    titleLabel_ = nullptr;
  }
  containerView_->addSubview(view);
}

void QVNavigationView::placeItem(const std::shared_ptr<ui::BarButtonItem>& item, bool left) {
  std::shared_ptr<ui::View>& slot = left ? leftBarButtonView_ : rightBarButtonView_;
  ui::AffineTransform transform = ui::AffineTransform::identity();
  double alpha = 1;
  if (slot) {
    // Read before the slot is overwritten, so a new item appears in the same moved or faded state
    // as the old one. An emptied side keeps no such state: the next item there starts at identity
    // and alpha 1.
    transform = slot->transform();
    alpha = slot->alpha();
    slot->removeFromSuperview();
  }
  slot = item ? item->customView() : nullptr;
  if (!slot) return;
  // Placed untransformed, then given the old side's look.
  slot->setTransform(ui::AffineTransform::identity());
  const ui::Rect f = slot->frame();
  // In a bar 320 wide, a view 40 wide goes to x 15 on the left or 320 - 40 - 15 = 265 on the
  // right.
  double x = left ? kItemInset : bounds().width() - f.width() - kItemInset;
  slot->setFrame({x, kItemTop, f.width(), f.height()});
  slot->setTransform(transform);
  slot->setAlpha(alpha);
  containerView_->addSubview(slot);
}
