/*
 * Adds a right button to a default title cell and reports its presses as a selector action. The
 * constructor positions the title and button, setItem then shows or hides the button for each
 * item, and a press goes through rightButtonPressed.
 */
#include "Class/RUXI-Common/Lists/QVLabelButtonCell.h"

#include "Class/Controllers/RUXI-Common/QVIconRightButton.h"
#include "Class/RUXI-Common/Lists/QVLabelButtonCellItem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVLabelButtonCell::QVLabelButtonCell(long style, const std::string& reuseIdentifier,
                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  double h = item ? item->cellHeight() : 34;
  defaultTitleLabel()->setFrame(ui::Rect{15, 0, 310, h});
  UILabelTheme::setThemeUIType(*defaultTitleLabel(), "|Root|TableView|Front|LabelButtonLabel");
  auto& button = rightButton();
  // The x of 0 is provisional, as setRight then moves the button to end at 310; only the vertical
  // centre lasts, 17 for a height of 34.
  UIViewTools::setRoundedCenter(*button, ui::Point{0, h * 0.5});
  UIViewTools::setRight(*button, 310);
  addSubview(button);
}

QVLabelButtonCell::~QVLabelButtonCell() = default;

const std::shared_ptr<QVIconRightButton>& QVLabelButtonCell::rightButton() {
  // Made once and then shared by layout, setItem and press reporting, so the target is added a
  // single time.
  if (!rightButton_) {
    rightButton_ = std::make_shared<QVIconRightButton>(RoundedRectMake(0, 0, 90, 40));
    UIButtonTheme::setThemeUIType(*rightButton_, "|Root|TableView|Front|LabelButtonButton");
    // The button is the cell's own subview: it cannot outlive the cell.
    rightButton_->addTarget(
        nullptr, "rightButtonPressed:", [this](const fnd::ObjectRef& s) { rightButtonPressed(s); },
        ui::ControlEvent::TouchUpInside);
    rightButton_->setTitle(fnd::localizedString("更改排序"), ui::ControlState::Normal);
    rightButton_->titleLabel()->setContentMode(ui::ContentMode::Left);
  }
  return rightButton_;
}

void QVLabelButtonCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVLabelButtonCellItem>(item);
  // Written for both values, so a reused cell does not keep the former row's state. An item of
  // another type leaves the button unchanged.
  if (it) rightButton()->setHidden(it->rightButtonHidden());
}

void QVLabelButtonCell::rightButtonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(rightButton(), ui::ControlEvent::TouchUpInside, fnd::Value(), kRightButtonSelector);
}
