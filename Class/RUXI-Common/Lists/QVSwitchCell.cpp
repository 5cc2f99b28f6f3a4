/*
 * Puts a flat switch and a spinner on the same spot of a titled row and shows one of them at a
 * time. The geometry is computed once, in the constructor, while setItem changes only visibility
 * and state. A user change goes from the switch through switchValueChanged to reportPlainAction;
 * it is not written to the item here, and the next setItem shows the item's own switchOn again.
 */
#include "Class/RUXI-Common/Lists/QVSwitchCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVFlatSwitch.h"
#include "Class/RUXI-Common/Lists/QVSwitchCellItem.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVSwitchCell::QVSwitchCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto it = std::dynamic_pointer_cast<QVSwitchCellItem>(item);
  mySwitch_ = std::make_shared<QVFlatSwitch>();
  // The switch is the cell's own subview: it cannot outlive the cell.
  mySwitch_->addTarget(
      nullptr, "switchValueChanged:", [this](const fnd::ObjectRef& s) { switchValueChanged(s); },
      ui::ControlEvent::ValueChanged);
  UIViewTools::setWidth(*mySwitch_, 50);
  double contentHeight = UIViewTools::height(*contentView());
  // Rounding down keeps the top on a whole point: content 50 high and a switch 31 high give 9.5,
  // so 9.
  UIViewTools::setTop(*mySwitch_, std::floor((contentHeight - UIViewTools::height(*mySwitch_)) * 0.5));
  UIViewTools::setRight(*mySwitch_, (item ? item->cellWidth() : 320) - 15);
  mySwitch_->setOnTintColor(UIColorRUXI::ruxiGreenColor());
  mySwitch_->setOn(it && it->switchOn());
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  // Copies the switch's frame, so it must follow the placement above.
  spinner_->setFrame(mySwitch_->frame());
  spinner_->setContentMode(ui::ContentMode::Center);
  contentView()->addSubview(mySwitch_);
  contentView()->addSubview(spinner_);
  auto title = defaultTitleLabel();
  // In a row 320 wide the switch spans 255 to 305, so a title starting at 15 gets 255 - 15 - 10 =
  // 230 points.
  UIViewTools::setWidth(*title, UIViewTools::left(*mySwitch_) - UIViewTools::left(*title) - 10);
}

QVSwitchCell::~QVSwitchCell() = default;

void QVSwitchCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVSwitchCellItem>(item);
  // An item of another class leaves the switch and the spinner as they were.
  if (!it) return;
  spinner_->setHidden(!it->showSpinner());
  mySwitch_->setHidden(it->showSpinner());
  mySwitch_->setOn(it->switchOn());
  if (!spinner_->isHidden()) spinner_->startAnimating();
}

bool QVSwitchCell::switchOn() const { return mySwitch_->isOn(); }
void QVSwitchCell::setSwitchOn(bool on) { mySwitch_->setOn(on); }

void QVSwitchCell::switchValueChanged(const fnd::ObjectRef&) {
  reportPlainAction(mySwitch_, ui::ControlEvent::ValueChanged, fnd::Value());
}
