/*
 * Shows one button and passes its tap on to the list. The constructor creates the button with an
 * empty action; the first setItem replaces that with the real one, which calls loadButtonPressed
 * and from there reportSelectorAction.
 */
#include "Class/Controllers/Feeds/QVRSSLoadCell.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVRSSLoadCellItem.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"

QVRSSLoadCell::QVRSSLoadCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double h = item ? item->cellHeight() : QVRSSLoadCellItem::kRowHeight;
  // The action is bound at the first setItem, once the cell is owned.
  loadButton_ = QVFlatButton::buttonWithFrame(ui::Rect{110, std::floor((h - 22) / 2), 100, 26}, kLoadTitle,
                                              "|Root|Login|SMSConfirmButton", nullptr,
                                              "loadButtonPressed:", [](const fnd::ObjectRef&) {});
  contentView()->addSubview(loadButton_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVRSSLoadCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // A reused cell gets many items but keeps its one button, so the action is bound a single time.
  // The flag is set only here, and the binding does not depend on the item.
  if (wired_) return;
  wired_ = true;
  UIButtonTools::setTouchUpInsideActionAction(
      *loadButton_, nullptr, "loadButtonPressed:", fnd::guard(this, [](QVRSSLoadCell& cell, const fnd::ObjectRef&) {
        cell.loadButtonPressed();
      }));
}

void QVRSSLoadCell::loadButtonPressed() {
  reportSelectorAction(loadButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kLoadButtonPressed);
}
