/*
 * Builds a row's optional button and text label from its item, then fills and places them. The two
 * views are made only in the constructor, according to the texts the first item has; a later
 * setItem refreshes the views that exist. Both routes end in layoutSubviewsWithCellItem. A press
 * travels from the button through defaultButtonPressed to reportPlainAction.
 */
#include "Class/RUXI-Common/Lists/QVTipCell.h"

#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Lists/QVTipCellItem.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVTipCell::QVTipCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto it = std::dynamic_pointer_cast<QVTipCellItem>(item);
  if (it) UIViewTools::setHeight(*this, it->cellHeight());
  // Only nullopt leaves the button out: an empty title still builds one.
  if (it && it->buttonTitle()) {
    defaultButton_ = std::make_shared<QVRXButton>(it->buttonRect());
    if (it->buttonTheme()) UIButtonTheme::setThemeUIType(*defaultButton_, *it->buttonTheme());
    // The button is the cell's own subview: it cannot outlive the cell.
    defaultButton_->addTarget(
        nullptr, "defaultButtonPressed:", [this](const fnd::ObjectRef& s) { defaultButtonPressed(s); },
        ui::ControlEvent::TouchUpInside);
  }
  if (it && it->tipLabelTitle()) {
    tipLabel_ = std::make_shared<ui::Label>(it->tipLabelRect());
    if (it->tipLabelTheme()) UILabelTheme::setThemeUIType(*tipLabel_, *it->tipLabelTheme());
    tipLabel_->setText(*it->tipLabelTitle());
  }
  layoutSubviewsWithCellItem(item);
  if (defaultButton_) addSubview(defaultButton_);
  if (tipLabel_) addSubview(tipLabel_);
}

QVTipCell::~QVTipCell() = default;

void QVTipCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  layoutSubviewsWithCellItem(item);
}

void QVTipCell::layoutSubviewsWithCellItem(const std::shared_ptr<FWTableCellItem>& item) {
  auto it = std::dynamic_pointer_cast<QVTipCellItem>(item);
  // An item of another class leaves texts and positions as they were.
  if (!it) return;
  if (tipLabel_) {
    tipLabel_->setText(it->tipLabelTitle().value_or(""));
    // The label is fitted before it is centred, so the centre set below is that of the current
    // text, not of the old one.
    tipLabel_->sizeToFit();
  }
  if (defaultButton_) defaultButton_->setTitle(it->buttonTitle().value_or(""), ui::ControlState::Normal);
  // With a custom origin the texts are still refreshed, but the views are not centred.
  if (it->useCustomOrigin()) return;
  // The middle of the cell's own bounds (the row's size): the row's middle
  // wherever the table placed the cell.
  double midX = it->cellWidth() * 0.5;
  // For a row of 320 by 200 the middle is (160, 100): with both views the label is centred at y 50
  // and the button at y 100, while a single view takes y 100.
  double midY = it->cellHeight() * 0.5;
  if (tipLabel_ && defaultButton_) {
    UIViewTools::setRoundedCenter(*tipLabel_, ui::Point{midX, midY - 50});
    UIViewTools::setRoundedCenter(*defaultButton_, ui::Point{midX, midY});
  } else if (tipLabel_) {
    UIViewTools::setRoundedCenter(*tipLabel_, ui::Point{midX, midY});
  } else if (defaultButton_) {
    UIViewTools::setRoundedCenter(*defaultButton_, ui::Point{midX, midY});
  }
}

void QVTipCell::defaultButtonPressed(const fnd::ObjectRef&) {
  reportPlainAction(defaultButton_, ui::ControlEvent::TouchUpInside, fnd::Value());
}
