/*
 * Shows the row item's gifts in a paged scroll view and passes that view's events on. Gifts and
 * page index flow from the item to the scroll view, in the constructor and again in setItem and
 * showAvatarOnTableIndexPath. Page changes flow back through the delegate into the item, and taps
 * go to the list. The page is thus held by the item, and the cell itself keeps only its views and
 * the wiring flag.
 */
#include "Class/Controllers/Gifts/QVProfileReceivedGiftListCell.h"

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVProfileGiftScrollView.h"
#include "Class/Controllers/Gifts/QVProfileReceivedGiftListCellItem.h"
#include "Class/Controllers/RUXI-Common/QVPageControl.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

// A null item falls back to 322 high and the screen's width, with no gifts and page 0. At 322 the
// scroll view is 302 high and spans y 12 to 314, while the indicator spans 312 to 322.
QVProfileReceivedGiftListCell::QVProfileReceivedGiftListCell(long style, const std::string& reuseIdentifier,
                                                             const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double rowHeight = item ? item->cellHeight() : 322;
  const double rowWidth = item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
  auto row = std::dynamic_pointer_cast<QVProfileReceivedGiftListCellItem>(item);
  scrollView_ = QVProfileGiftScrollView::initWithFrameWithGiftIndexItemsPageIndex(
      ui::Rect{0, 12, rowWidth, rowHeight - 20},
      row ? row->giftIndexItems() : std::vector<std::shared_ptr<QVGiftIndexItem>>{}, row ? row->pageIndex() : 0);
  contentView()->addSubview(scrollView_);
  auto indicator = scrollView_->pageControl();
  // The indicator belongs to the scroll view at first; it is moved to the content view so that its
  // frame counts in cell coordinates. It is added after the scroll view and so lies on top where
  // the two overlap by 2 points.
  indicator->removeFromSuperview();
  indicator->setFrame({0, rowHeight - 10, scrollView_->frame().width(), 10});
  contentView()->addSubview(indicator);
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

// The scroll view is shared and may outlive the cell, so it must not keep the cell as its
// delegate.
QVProfileReceivedGiftListCell::~QVProfileReceivedGiftListCell() {
  if (scrollView_) scrollView_->setLbDelegate(nullptr);
}

void QVProfileReceivedGiftListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  // The delegate is set here and not in the constructor, because weak_from_this yields null until
  // a shared_ptr owns the cell. The flag makes this happen once, so the first setItem must come
  // after the cell is owned.
  if (!wired_) {
    wired_ = true;
    scrollView_->setLbDelegate(std::dynamic_pointer_cast<QVProfileGiftScrollViewDelegate>(weak_from_this().lock()));
  }
  auto row = std::dynamic_pointer_cast<QVProfileReceivedGiftListCellItem>(item);
  if (!row) return;
  // The same 20 points are taken off as in the constructor: a row of 170 gives a scroll view of
  // 150.
  const double height = row->cellHeight() - 20;
  if (scrollView_->frame().height() != height) UIViewTools::setHeight(*scrollView_, height);
  scrollView_->setImageValuesWithItemPageIndex(row->giftIndexItems(), row->pageIndex());
}

void QVProfileReceivedGiftListCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  auto row = std::dynamic_pointer_cast<QVProfileReceivedGiftListCellItem>(cellItem());
  if (row) scrollView_->setImageValuesWithItemPageIndex(row->giftIndexItems(), row->pageIndex());
}

// Writes the page to the current item, where the next setItem or showAvatarOnTableIndexPath reads
// it back.
void QVProfileReceivedGiftListCell::moveToPageIndexCaller(long pageIndex, QVProfileGiftScrollView&) {
  if (auto row = std::dynamic_pointer_cast<QVProfileReceivedGiftListCellItem>(cellItem())) row->setPageIndex(pageIndex);
}

void QVProfileReceivedGiftListCell::giftViewDidPressedGiftIndexItemCaller(
    const std::shared_ptr<QVGiftItemLargeView>& view, const std::shared_ptr<QVGiftIndexItem>& giftIndexItem,
    QVProfileGiftScrollView&) {
  // The value stays empty when the line or its gift is missing; the tap is reported all the same,
  // so the receiver has to check the user info.
  fnd::Value gift;
  if (giftIndexItem && giftIndexItem->giftItem())
    gift = fnd::Value(std::static_pointer_cast<fnd::Object>(giftIndexItem->giftItem()));
  reportSelectorAction(view, ui::ControlEvent::TouchUpInside, gift, kGiftPressed);
}
