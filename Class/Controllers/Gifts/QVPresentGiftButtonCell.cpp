/*
 * Draws a row with one centred button and passes its presses on to the list. The constructor
 * builds and places the button, the first setItem connects it, and the press handler reports the
 * selector named by kPresentPressed.
 */
#include "Class/Controllers/Gifts/QVPresentGiftButtonCell.h"

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVPresentGiftButtonCell::QVPresentGiftButtonCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  // Without an item the height is taken as 80. A row of 320 x 80 centres the button at (160, 40),
  // so it spans x 95 to 225.
  const double rowHeight = item ? item->cellHeight() : 80;
  presentGiftButton_ = std::make_shared<QVRXButton>(ui::Rect{0, 0, 130, 37});
  UIButtonTheme::setThemeUIType(*presentGiftButton_, "|Root|Gift|ProfilePresentGiftButton");
  presentGiftButton_->setCenter({ui::roundSingle(rowWidth / 2), ui::roundSingle(rowHeight / 2)});
  contentView()->addSubview(presentGiftButton_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVPresentGiftButtonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // setItem runs again whenever the cell is reused; the flag keeps the target from being added a
  // second time, which could report one press twice.
  if (!wired_) {
    wired_ = true;
    presentGiftButton_->addTarget(nullptr, "presentGiftButtonPressed",
                                  fnd::guard(this, &QVPresentGiftButtonCell::presentGiftButtonPressed),
                                  ui::ControlEvent::TouchUpInside);
  }
  presentGiftButton_->setTitle(fnd::localizedString("送TA礼物"), ui::ControlState::Normal);
}

void QVPresentGiftButtonCell::presentGiftButtonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(presentGiftButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kPresentPressed);
}
