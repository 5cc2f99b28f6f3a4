/*
 * Fits a banner row to the carousel of QVCarouselCell. Binding passes the row's banners, kept page
 * and height to the carousel, and the carousel reads and writes the page through the two
 * page-index overrides, so the position lives in the row and not in the cell. A press on a picture
 * goes out as a selector action carrying the banner.
 */
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCell.h"

#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXButton.h"
#include "Class/RUXI-Common/Items/QVBannerItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Screen.h"

namespace {

// A free function because its result is an argument of the base constructor, when no member of the
// cell may be used yet. Without a row the height falls back to 175.
ui::Rect headlineCarouselFrame(const std::shared_ptr<FWTableCellItem>& item) {
  return {0, 0, ui::Screen::main().size().width,
          item ? item->cellHeight() : QVDiscoveryHeadlineCellItem::kDefaultHeight};
}

}  // namespace

QVDiscoveryHeadlineCell::QVDiscoveryHeadlineCell(long style, const std::string& reuseIdentifier,
                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVCarouselCell(style, reuseIdentifier, item, headlineCarouselFrame(item), kRotationInterval) {}

void QVDiscoveryHeadlineCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVCarouselCell::setItem(item);
  setAccessoryView(nullptr);
  auto row = std::dynamic_pointer_cast<QVDiscoveryHeadlineCellItem>(item);
  // A row of another class has already reached the base by now, but it leaves the carousel
  // unbound.
  if (!row) return;
  bindCarousel(carouselItemsOf(row), row->pageIndex(), row->cellHeight());
}

bool QVDiscoveryHeadlineCell::carouselPageIndexOf(const std::shared_ptr<FWTableCellItem>& item, long* pageIndex) const {
  auto row = std::dynamic_pointer_cast<QVDiscoveryHeadlineCellItem>(item);
  // On false the caller's pageIndex is left untouched.
  if (!row) return false;
  *pageIndex = row->pageIndex();
  return true;
}

void QVDiscoveryHeadlineCell::setCarouselPageIndex(long pageIndex) {
  if (auto row = std::dynamic_pointer_cast<QVDiscoveryHeadlineCellItem>(cellItem())) row->setPageIndex(pageIndex);
}

void QVDiscoveryHeadlineCell::imageViewDidPressedItemCaller(const std::shared_ptr<QVRXButton>& button,
                                                            const std::shared_ptr<QVBannerItem>& item,
                                                            QVDiscoveryHeadlineScrollView&) {
  reportSelectorAction(button, ui::ControlEvent::TouchUpInside,
                       item ? fnd::Value(std::static_pointer_cast<fnd::Object>(item)) : fnd::Value(), kBannerPressed);
}
