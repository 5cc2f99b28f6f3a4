/*
 * Builds a tab strip from the item's raw array and reports tab taps to the list. Titles, type and
 * row size are read once, in the constructor; setItem afterwards applies only the current tab and
 * the album image. Taps come in through the delegate call, are compared with lastSelectedIndex_
 * and go out under one of two selectors.
 */
#include "Class/RUXI-Common/Lists/QVViewPagerCell.h"

#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {
// A null item, or a raw object that is not an array, gives no titles.
std::vector<std::string> qvPagerCellTitles(const std::shared_ptr<FWTableCellItem>& item) {
  std::vector<std::string> titles;
  if (!item) return titles;
  if (const fnd::Array* list = item->rawObject().arrayPtr()) {
    for (const fnd::Value& v : *list) titles.push_back(v.description());
  }
  return titles;
}
}  // namespace

// Type 1 ignores switchAnimation. For other types the two choices are combined: with animation and
// is70() true, 0x310001 | 0x4 gives 0x310005; with neither, 0x110001 | 0x2 gives 0x110003.
unsigned QVViewPagerCell::displayOptionForItem(unsigned long type, bool switchAnimation) {
  bool system70 = UIDeviceFWAdditions::is70();
  if (type == 1) return system70 ? 0x100105u : 0x100103u;
  return (switchAnimation ? 0x310001u : 0x110001u) | (system70 ? 0x4u : 0x2u);
}

QVViewPagerCell::QVViewPagerCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto pagerItem = std::dynamic_pointer_cast<QVViewPagerCellItem>(item);
  unsigned option = displayOptionForItem(pagerItem ? pagerItem->type() : 0, pagerItem && pagerItem->switchAnimation());
  // Without an item the strip falls back to 320 by 50.
  double w = item ? item->cellWidth() : 320;
  double h = item ? item->cellHeight() : 50;
  viewPager_ = std::make_shared<QVViewPager>(ui::Rect{0, 0, w, h}, qvPagerCellTitles(item), option);
  // The strip's shadow lies below the row.
  setClipsToBounds(false);
  contentView()->setClipsToBounds(false);
  albumNewView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("profile_album_new"));
  UIViewTools::setTop(*albumNewView_, 5);
  UIViewTools::setLeft(*albumNewView_, UIViewTools::width(*this) - 50);
  albumNewView_->setHidden(true);
  addSubview(viewPager_);
  addSubview(albumNewView_);
}

QVViewPagerCell::~QVViewPagerCell() = default;

void QVViewPagerCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  // The delegate is a shared reference to the cell itself, which cannot be had while the
  // constructor runs, so it is set once, on the first setItem.
  if (!pagerDelegateSet_) {
    pagerDelegateSet_ = true;
    viewPager_->setDelegate(std::dynamic_pointer_cast<QVViewPagerDelegate>(selfRef()));
  }
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVViewPagerCellItem>(item);
  if (!it) return;
  // A negative index becomes 0 before the cast, as -1 would otherwise turn into a huge unsigned
  // number.
  unsigned long index = it->currentIndex() < 0 ? 0 : static_cast<unsigned long>(it->currentIndex());
  viewPager_->setActiveTabIndex(index);
  // Later taps are judged against the item's tab, not the one left from the cell's former item.
  lastSelectedIndex_ = index;
  albumNewView_->setHidden(!it->showAlbumNewView());
}

void QVViewPagerCell::viewPagerDidChangeTabToIndex(QVViewPager& pager, unsigned long index) {
  // The comparison must come before the update below, or each tap would count as the same tab.
  // With 1 shown last, a tap on 1 is the same tab and a tap on 2 is another. While the report
  // runs, lastSelectedIndex() still gives the former tab.
  const char* selector = index == lastSelectedIndex_ ? kSameTabSelector : kAnotherTabSelector;
  reportSelectorAction(viewPager_, ui::ControlEvent::AllTouchEvents, fnd::Value(), selector);
  lastSelectedIndex_ = index;
}
