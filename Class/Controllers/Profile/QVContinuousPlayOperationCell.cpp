/*
 * Builds both buttons once in the constructor; setItem afterwards only switches the play button's
 * visibility for the row at hand. Taps on either button go through reportSelectorAction, told
 * apart by the selector name each handler passes.
 */
#include "Class/Controllers/Profile/QVContinuousPlayOperationCell.h"

#include "Class/Controllers/Profile/QVContinuousPlayOperationCellItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {
// UIKit's bit for touch up inside (1 << 6), handed on as a plain number.
constexpr uint32_t kContinuousPlayTouchUpInside = 64;
}  // namespace

QVContinuousPlayOperationCell::QVContinuousPlayOperationCell(long style, const std::string& reuseIdentifier,
                                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // The right button is placed from this width, so a missing item or an unset cell width falls
  // back to the screen's: 320 puts it at x 261.
  const double w = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  const double h = QVContinuousPlayOperationCellItem::kHeight;
  setBackgroundColor(ui::Color::whiteColor());
  setAccessoryView(nullptr);
  playButton_ = std::make_shared<ui::Button>(ui::Rect{15, (h - 28) / 2, 90, 28});
  playButton_->setImage(ui::Image::imageNamed("th_play_white_14"), ui::ControlState::Normal);
  playButton_->setTitle("开始播放", ui::ControlState::Normal);
  playButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  playButton_->titleLabel()->setFont(ui::Font::boldSystemFont(13));
  // Opposite insets move the title 4 points right, away from the icon, without narrowing it.
  playButton_->setTitleEdgeInsets({0, 4, 0, -4});
  playButton_->setBackgroundColor(UIColorRUXI::ruxiRedColor());
  // Half the button's height of 28, which makes its ends round.
  playButton_->layer().setCornerRadius(14);
  playButton_->addTarget(
      nullptr, kGoonPlayingSelector,
      [this](const fnd::ObjectRef& sender) {
        reportSelectorAction(sender, kContinuousPlayTouchUpInside, fnd::Value(), kGoonPlayingSelector);
      },
      ui::ControlEvent::TouchUpInside);
  rightButton_ = std::make_shared<ui::Button>(ui::Rect{w - 15 - 44, 0, 44, h});
  rightButton_->setImage(ui::Image::imageNamed("profile_listDown_button"), ui::ControlState::Normal);
  rightButton_->addTarget(
      nullptr, kRightButtonSelector,
      [this](const fnd::ObjectRef& sender) {
        reportSelectorAction(sender, kContinuousPlayTouchUpInside, fnd::Value(), kRightButtonSelector);
      },
      ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(playButton_);
  contentView()->addSubview(rightButton_);
}

void QVContinuousPlayOperationCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // The flag is set both ways because cells are reused; an item of another type, or none, leaves
  // the button showing.
  auto row = std::dynamic_pointer_cast<QVContinuousPlayOperationCellItem>(item);
  playButton_->setHidden(row && row->hidePlayButton());
}
