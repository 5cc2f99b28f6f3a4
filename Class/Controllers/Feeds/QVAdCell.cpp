/*
 * Adds a close button and two reported actions to the shared carousel row. setItem wires the
 * button on the first binding, shows or hides it as the row model says and hands the ads to
 * bindCarousel. The page on screen is kept in the row model, which the base class reaches through
 * carouselPageIndexOf and setCarouselPageIndex, so a reused cell takes up the page of the row it
 * is given.
 */
#include "Class/Controllers/Feeds/QVAdCell.h"

#include "Class/App/QVAdTimelineItem.h"
#include "Class/Controllers/Feeds/QVAdCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Screen.h"

QVAdCell::QVAdCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVCarouselCell(style, reuseIdentifier, item,
                     ui::Rect{0, 0, ui::Screen::main().size().width, QVAdCellItem::kCellHeight}, kRotationInterval) {
  const ui::Rect carousel = scrollView()->frame();
  // The button is 40 wide and starts 50 before the right edge, leaving 10 free: with an edge at
  // 320 it covers 270 to 310.
  closeButton_ = std::make_shared<ui::Button>(ui::Rect{carousel.maxX() - 50, carousel.minY(), 40, carousel.height()});
  closeButton_->setImage(ui::Image::imageNamed("ad_close_icon.png"), 0);
  contentView()->addSubview(closeButton_);
  if (item) item->setCellSelectionStyle(0);
}

void QVAdCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVCarouselCell::setItem(item);
  setAccessoryView(nullptr);
  if (!closeWired_) {
    closeWired_ = true;
    closeButton_->addTarget(nullptr, "closeButtonPressed:",
                            fnd::guard(this, [](QVAdCell& cell, const fnd::ObjectRef&) { cell.closeButtonPressed(); }),
                            ui::ControlEvent::TouchUpInside);
  }
  auto row = std::dynamic_pointer_cast<QVAdCellItem>(item);
  // Set before the early return below, so that a reused cell given a row without ads does not keep
  // the previous row's button.
  closeButton_->setHidden(!row || !row->showCloseButton());
  if (!row || row->ads().empty()) return;
  bindCarousel(carouselItemsOf(row), static_cast<long>(row->pageIndex()), row->cellHeight());
}

bool QVAdCell::carouselPageIndexOf(const std::shared_ptr<FWTableCellItem>& item, long* pageIndex) const {
  auto row = std::dynamic_pointer_cast<QVAdCellItem>(item);
  // Another kind of row leaves the caller's pageIndex untouched.
  if (!row) return false;
  *pageIndex = static_cast<long>(row->pageIndex());
  return true;
}

void QVAdCell::setCarouselPageIndex(long pageIndex) {
  if (auto row = std::dynamic_pointer_cast<QVAdCellItem>(cellItem())) row->setPageIndex(pageIndex);
}

void QVAdCell::imageViewDidPressedItemCaller(const std::shared_ptr<QVRXButton>& button,
                                             const std::shared_ptr<QVBannerItem>& item,
                                             QVDiscoveryHeadlineScrollView&) {
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside,
                       item ? fnd::Value(std::static_pointer_cast<fnd::Object>(item)) : fnd::Value(), kAdPressed);
}

void QVAdCell::closeButtonPressed() {
  reportSelectorAction(closeButton_, ui::ControlEvent::TouchUpInside, fnd::Value(), kClosePressed);
}

void QVAdCell::headlineScrollViewWillBeginDragging(QVDiscoveryHeadlineScrollView& view) {
  QVCarouselCell::headlineScrollViewWillBeginDragging(view);
  if (closeButton_->isHidden()) return;
  // The block holds its own pointer to the button, so the animation does not depend on the cell
  // staying alive.
  auto button = closeButton_;
  ui::View::animate(kCloseFadeDuration, [button] { button->setAlpha(0); });
}

void QVAdCell::headlineScrollViewDidEndDecelerating(QVDiscoveryHeadlineScrollView& view) {
  QVCarouselCell::headlineScrollViewDidEndDecelerating(view);
  if (closeButton_->isHidden()) return;
  auto button = closeButton_;
  ui::View::animate(kCloseFadeDuration, [button] { button->setAlpha(1); });
}
