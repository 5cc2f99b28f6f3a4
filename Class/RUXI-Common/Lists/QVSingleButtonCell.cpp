/*
 * Builds one button from the item's rectangle, theme and title, and passes its presses on as a
 * plain action. The item's button values are read only in the constructor, so nothing here carries
 * later changes of them to the button.
 */
#include "Class/RUXI-Common/Lists/QVSingleButtonCell.h"

#include "Class/RUXI-Common/Lists/QVSingleButtonCellItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSingleButtonCell::QVSingleButtonCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // With no item, or one of another type, the cast gives null and the button gets an empty
  // rectangle, no title and no theme.
  auto it = std::dynamic_pointer_cast<QVSingleButtonCellItem>(item);
  defaultButton_ = std::make_shared<ui::Button>(it ? it->buttonRect() : ui::Rect{});
  if (it && it->buttonTheme()) UIButtonTheme::setThemeUIType(*defaultButton_, *it->buttonTheme());
  if (it) defaultButton_->setTitle(it->buttonTitle().value_or(""), ui::ControlState::Normal);
  // Comes after the theme call, so that this font replaces one set there.
  defaultButton_->titleLabel()->setFont(ui::Font::boldSystemFont(13));
  // The button is the cell's own subview: it cannot outlive the cell.
  defaultButton_->addTarget(
      nullptr, "defaultButtonPressed:", [this](const fnd::ObjectRef& s) { defaultButtonPressed(s); },
      ui::ControlEvent::TouchUpInside);
  addSubview(defaultButton_);
}

QVSingleButtonCell::~QVSingleButtonCell() = default;

void QVSingleButtonCell::defaultButtonPressed(const fnd::ObjectRef&) {
  reportPlainAction(defaultButton_, ui::ControlEvent::TouchUpInside, fnd::Value());
}
