/*
 * Adds a separator line and one full-size operation button to the swipe cell. The constructor
 * builds both views, the item methods then size, place and hide the line, and a tap travels from
 * the button's gesture up the view tree to the cell, which hands it to its table. The cell must be
 * owned by a shared pointer by the time it is tapped.
 */
#include "Class/RUXI-Common/Lists/JXBaseCell.h"

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Lists/UITableViewCell+QVTableView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIImage+JX.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIFont+JX.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

JXBaseCell::JXBaseCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVSwipeCell(style, std::move(reuseIdentifier)) {
  seperatorLine_ =
      std::make_shared<ui::ImageView>(ui::Rect{0, UIViewTools::height(*this) - 1, UIViewTools::width(*this), 1});
  seperatorLine_->layoutIfNeeded();
  seperatorLine_->setImage(UIImageJX::jxImageWithColor(UIColorJX::JXLineColor()));
  UIViewTools::setLeft(*seperatorLine_, 10);
  UIViewTools::setWidth(*seperatorLine_, UIDeviceTools::screenWidth() - 10);
  addSubview(seperatorLine_);

  UIViewTools::setWidth(*operationContainerView(), kOperationWidth);

  defaultOperationButton_ = std::make_shared<ui::Button>(operationContainerView()->bounds());
  // The cell is not yet shared while it is made: the action finds it from the sender.
  UIViewVyTouch::addTargetTapAction(
      *defaultOperationButton_, nullptr,
      [](const fnd::ObjectRef& sender) {
        // The sender is expected to be the tap's gesture recognizer, whose view is the button;
        // another sender gives a null view, so no cell is found and the tap is dropped.
        auto gesture = std::dynamic_pointer_cast<ui::GestureRecognizer>(sender);
        if (auto cell = cellOfView(gesture ? gesture->view() : nullptr)) cell->defaultOperationButtonPressed(sender);
      },
      "defaultOperationButtonPressed:");
  defaultOperationButton_->setBackgroundColor(UIColorJX::JXGrayColor());
  defaultOperationButton_->titleLabel()->setFont(UIFontJX::JXFontLarge());
  defaultOperationButton_->titleLabel()->setNumberOfLines(0);
  UIViewVyAutoresizing::fullfillPrarentView(*defaultOperationButton_);
  operationContainerView()->addSubview(defaultOperationButton_);
}

JXBaseCell::~JXBaseCell() = default;

std::shared_ptr<JXBaseCell> JXBaseCell::cellOfView(const ui::View* view) {
  // The search starts at the view itself, so passing a cell returns that cell.
  for (const ui::View* v = view; v; v = v->superviewPtr()) {
    if (auto* cell = dynamic_cast<const JXBaseCell*>(v)) {
      return std::static_pointer_cast<JXBaseCell>(const_cast<JXBaseCell*>(cell)->shared_from_this());
    }
  }
  return nullptr;
}

void JXBaseCell::firstAssignValuesSettingsWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVSwipeCell::firstAssignValuesSettingsWithCellItem(item);
  auto jx = std::dynamic_pointer_cast<JXBaseCellItem>(item);
  // The thickness is set here and not in setValuesWithCellItem, so later values do not change it.
  // An item that is not a JXBaseCellItem gets the 0.5 line.
  UIViewTools::setHeight(*seperatorLine_, jx && jx->seperatorLineFat() ? 4 : 0.5);
}

void JXBaseCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVSwipeCell::setValuesWithCellItem(item);
  if (!item) return;
  // The position comes from the item's height, not the cell's current one: for a row 60 high the
  // line ends at 60.
  UIViewTools::setBottom(*seperatorLine_, item->cellHeight());
  auto jx = std::dynamic_pointer_cast<JXBaseCellItem>(item);
  seperatorLine_->setHidden(jx && jx->seperatorLineHidden());
}

void JXBaseCell::defaultOperationButtonPressed(const fnd::ObjectRef&) {
  // A cell that is in no table reports nothing.
  if (auto table = UITableViewCellQVTableView::qvTableView(*this)) {
    table->cellActionWithCell(std::static_pointer_cast<ui::TableViewCell>(shared_from_this()), defaultOperationButton_,
                              fnd::Value(), kJXBaseCellDefaultOperationSelector);
  }
}
