/*
 * Shows one button, fills it from a JXButtonCellItem and passes a tap on to the table. The
 * button's action holds no cell; it looks the cell up from the sender and calls tipButtonPress,
 * which hands the tap to the table view the cell belongs to. The button is built once, in the
 * constructor, and each new item changes its title, theme and image offsets in place.
 */
#include "Class/RUXI-Common/Lists/JXButtonCell.h"

#include "Class/RUXI-Common/Lists/JXButtonCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Lists/UITableViewCell+QVTableView.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIButton+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "Platform/UI/Button.h"

JXButtonCell::JXButtonCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  tipButton_ = std::make_shared<ui::Button>(ui::Rect{75, 2, 170, 40});
  // The cell is not yet shared while it is made: the action finds it from the sender.
  tipButton_->addTarget(
      nullptr, "tipButtonPress:",
      [](const fnd::ObjectRef& sender) {
        auto button = std::dynamic_pointer_cast<ui::View>(sender);
        if (auto cell = std::dynamic_pointer_cast<JXButtonCell>(cellOfView(button.get()))) cell->tipButtonPress(sender);
      },
      ui::ControlEvent::TouchUpInside);
  // Negative insets push the edges outwards: the 170 x 40 button takes touches over 190 x 60.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*tipButton_, {-10, -10, -10, -10});
  contentView()->addSubview(tipButton_);
}

void JXButtonCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  JXBaseCell::setValuesWithCellItem(item);
  auto button = std::dynamic_pointer_cast<JXButtonCellItem>(item);
  // An item of another kind gets the base cell's treatment and leaves the button as it was.
  if (!button) return;
  tipButton_->setTitle(button->tipTitle().value_or(""), ui::ControlState::Normal);
  if (button->buttonTheme()) UIButtonTheme::setThemeUIType(*tipButton_, *button->buttonTheme());
  UIButtonTools::setImageEdgeInsetsTypeTextOffSetImageOffSet(*tipButton_, static_cast<int>(button->buttonType()), 3, 3);
}

void JXButtonCell::tipButtonPress(const fnd::ObjectRef&) {
  // With no table found, the tap is dropped without a report.
  if (auto table = UITableViewCellQVTableView::qvTableView(*this)) {
    table->cellActionWithCell(std::static_pointer_cast<ui::TableViewCell>(shared_from_this()), tipButton_, fnd::Value(),
                              kJXButtonCellPressedSelector);
  }
}
