/*
 * Draws the two-tab header row and turns taps into page indexes. The item carries the selected
 * index and the row's fixed settings; the cell makes its buttons once, wires them on the first
 * setItem and chooses their themes from the item's index on each fill. The new selection therefore
 * shows only after the item's index has changed and the row has been filled again.
 */
#include "Class/Controllers/Discovery/QVNearbyHeaderCellItem.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kFeedSelected = "|Root|NearBy|FeedSelectedButton";
constexpr const char* kFeedNormal = "|Root|NearBy|FeedNormalButton";
constexpr const char* kPersonSelected = "|Root|NearBy|PersonSelectedButton";
constexpr const char* kPersonNormal = "|Root|NearBy|PersonNormalButton";
}  // namespace

QVNearbyHeaderCellItem::QVNearbyHeaderCellItem() {
  setAccessoryThemeUIType(std::string());
  setCellClass<QVNearbyHeaderCell>();
  setCellSelectionStyle(0);
  setCellAccessoryType(0);
  setSelectable(false);
  setCellHeight(kHeight);
  setShowSeperatorLine(false);
}

QVNearbyHeaderCell::QVNearbyHeaderCell(long style, const std::string& reuseIdentifier,
                                       const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Falls back to the screen's width when the item is missing or has no width yet. For a width of
  // 320, half is 160: the left button spans 112 to 160 and the right one 160 to 208.
  const double half = (item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth()) / 2;
  leftButton_ = std::make_shared<ui::Button>(ui::Rect{half - 48, 10, 48, 30});
  leftButton_->setTag(kLeftTag);
  UIButtonTheme::setThemeUIType(*leftButton_, kFeedSelected);
  rightButton_ = std::make_shared<ui::Button>(ui::Rect{half, 10, 48, 30});
  rightButton_->setTag(kRightTag);
  UIButtonTheme::setThemeUIType(*rightButton_, kPersonNormal);
  contentView()->addSubview(leftButton_);
  contentView()->addSubview(rightButton_);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void QVNearbyHeaderCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // setItem runs again whenever the cell is reused; the flag keeps the handlers to one
  // registration per cell.
  if (!wired_) {
    wired_ = true;
    for (const auto& button : {leftButton_, rightButton_}) {
      // Held weakly because the button keeps this handler; a strong reference would make the
      // button own itself.
      std::weak_ptr<ui::Button> weak = button;
      button->addTarget(nullptr, "operationButtonClick:",
                        fnd::guard(this, [weak](QVNearbyHeaderCell& cell,
                                                const fnd::ObjectRef&) { cell.operationButtonClick(weak.lock()); }),
                        ui::ControlEvent::TouchUpInside);
    }
  }
  auto header = std::dynamic_pointer_cast<QVNearbyHeaderCellItem>(item);
  if (!header) return;
  // Index 0 becomes tag 100 and index 1 becomes tag 101.
  currentTag_ = static_cast<int>(header->currentIndex()) + kLeftTag;
  updateButtonType();
}

void QVNearbyHeaderCell::updateButtonType() {
  // Any tag other than the left button's draws the people button as selected.
  const bool left = currentTag_ == leftButton_->tag();
  UIButtonTheme::setThemeUIType(*leftButton_, left ? kFeedSelected : kFeedNormal);
  UIButtonTheme::setThemeUIType(*rightButton_, left ? kPersonNormal : kPersonSelected);
}

void QVNearbyHeaderCell::operationButtonClick(const std::shared_ptr<ui::Button>& button) {
  if (!button) return;
  // This holds only until the next setItem, which takes the tag from the item's index again. The
  // reported value is the index, so tag 101 gives 1.
  currentTag_ = button->tag();
  reportSelectorAction(button, ui::ControlEvent::AllTouchEvents,
                       fnd::Value(static_cast<int64_t>(currentTag_ - kLeftTag)), kOperationTapped);
}
