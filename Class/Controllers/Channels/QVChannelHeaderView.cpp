/*
 * Stacks a themed border image and a title label. The factory gives the view a fixed width, while
 * the label's width follows the screen.
 */
#include "Class/Controllers/Channels/QVChannelHeaderView.h"

#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVChannelHeaderView::QVChannelHeaderView(const ui::Rect& frame, const std::string& title) : ui::View(frame) {
  // The frame is reused in the view's own coordinates; the factory passes an origin of 0, 0, so
  // image and view coincide.
  borderImageView_ = std::make_shared<ui::ImageView>(frame);
  UIImageViewTheme::setThemeUIType(*borderImageView_, "|Root|Border|SeperatorBorderImageView");
  borderImageView_->setUserInteractionEnabled(false);
  addSubview(borderImageView_);
  // On a 320-point screen the title is 290 wide, leaving 15 points free on both sides.
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{15, 10, UIDeviceTools::screenWidth() - 30, 30});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|TableView|GroupTableHeaderTitle");
  titleLabel_->setText(title);
  addSubview(titleLabel_);
}

std::shared_ptr<QVChannelHeaderView> QVChannelHeaderView::channelHeaderViewWithTitle(const std::string& title) {
  return std::make_shared<QVChannelHeaderView>(ui::Rect{0, 0, 320, headerViewHeight()}, title);
}
