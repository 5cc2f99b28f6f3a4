/*
 * Keeps a profile's shared header rows on top of a list page and pads the list below its last row.
 * viewDidLoad shows the header over a loading row; each page of results then passes through
 * cellItemsWillAdd, which restores the header rows, and cellItemsDidAdd, which trims the tail and
 * adds an empty row or a filler as needed. Cell actions go up to the parent profile screen, and
 * tab strip taps arrive through registered routes and go to the weakly held delegate.
 */
#include "Class/Controllers/Profile/QVProfileFeedsViewController.h"

#include <mutex>

#include "Class/Controllers/Profile/QVProfileCellItem.h"
#include "Class/Controllers/Profile/QVProfileEndCellItem.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCell.h"
#include "Class/RUXI-Common/Lists/QVViewPagerCellItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

void registerProfileFeedsSelectors() {
  // Each instance's constructor calls this, but the routes belong to the class, so they are
  // registered just once.
  static std::once_flag once;
  std::call_once(once, [] {
    using P = QVProfileFeedsViewController;
    NSObjectTools::registerRoute<P>(QVViewPagerCell::kSameTabSelector, &P::viewPagerCellSameTabTappedWithInfo);
    NSObjectTools::registerRoute<P>(QVViewPagerCell::kAnotherTabSelector, &P::viewPagerCellAnotherTabTappedWithInfo);
  });
}

// The active tab of the strip a tab-strip action came from; -1 without one.
long profileFeedsActiveTab(const fnd::Value& info) {
  auto pager = NSDictionaryTools::objectForSafeKey(info, "FWTableControl").objectAs<QVViewPager>();
  // The index is made signed so that -1 can stand for a missing strip; the tap handlers then do
  // nothing.
  return pager ? static_cast<long>(pager->activeTabIndex()) : -1;
}

}  // namespace

QVProfileFeedsViewController::QVProfileFeedsViewController() {
  registerProfileFeedsSelectors();
  setShouldNotOverrideParentNavigationItems(true);
  setSupportMusicWave(true);
}

QVProfileFeedsViewController::~QVProfileFeedsViewController() = default;

void QVProfileFeedsViewController::setPersonItem(std::shared_ptr<QVPersonItem> person) {
  personItem_ = std::move(person);
}

const std::shared_ptr<QVProfileEndCellItem>& QVProfileFeedsViewController::profileEndCellItem() {
  // The row takes the person at the moment it is made, so setPersonItem has to come before the
  // first call.
  if (!profileEndCellItem_) {
    profileEndCellItem_ = std::make_shared<QVProfileEndCellItem>();
    profileEndCellItem_->setRawObject(fnd::Value(personItem_));
  }
  return profileEndCellItem_;
}

void QVProfileFeedsViewController::viewDidLoad() {
  QVFeedsTableViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::clearColor());
  tableView()->setDragDownRefresh(false);
  // Rows that are already there are left alone. Otherwise the blank row makes the list taller than
  // the screen before any data arrives: on a 320 by 568 screen it is 320 - 120 + 568 = 768 high,
  // so the header can already scroll.
  if (rows().isEmpty()) {
    addHeaderRowsIfNeeded();
    const double width = UIDeviceTools::screenWidth();
    rows().addCellItem(std::make_shared<FWTableLoadingCellItem>(kLoadingRowHeight, width));
    rows().addCellItem(FWTablePlaceholderCellItem::itemWithHeight(width - 120 + UIDeviceTools::screenHeight()));
  }
}

void QVProfileFeedsViewController::cancelAppRequests() { QVFeedsTableViewController::cancelAppRequests(); }

void QVProfileFeedsViewController::addHeaderRowsIfNeeded() {
  auto rows = this->rows();
  // The profile row goes in first, because the strip's place depends on it: index 1 below the
  // profile row, or 0 when there is none. Rows already present are not inserted again, so the call
  // can be repeated.
  if (profileCellItem_ && !rows.containsCellItem(profileCellItem_)) rows.insertCellItem(profileCellItem_, 0);
  if (viewPagerCellItem_ && !rows.containsCellItem(viewPagerCellItem_)) {
    const uint64_t at = profileCellItem_ && rows.containsCellItem(profileCellItem_) ? 1 : 0;
    rows.insertCellItem(viewPagerCellItem_, at);
  }
}

uint64_t QVProfileFeedsViewController::firstListRow() const {
  auto rows = this->rows();
  // Gives 2 with both header rows in the list, 1 with one and 0 with none. It counts on them being
  // at the top, where addHeaderRowsIfNeeded puts them.
  uint64_t first = 0;
  if (profileCellItem_ && rows.containsCellItem(profileCellItem_)) ++first;
  if (viewPagerCellItem_ && rows.containsCellItem(viewPagerCellItem_)) ++first;
  return first;
}

void QVProfileFeedsViewController::trimRows() { tableView()->trimDataSource(*rows().array()); }

void QVProfileFeedsViewController::adjustContentOffset() {
  auto table = tableView();
  double total = 0;
  // Sums every row, blank ones included, so an old filler must be trimmed before this runs or it
  // would count as content.
  for (const auto& row : rows()) total += row->cellHeight();
  const double height = table->bounds().height();
  const double offset = table->contentOffset().y;
  const double free = height - total + offset;
  // The filler is the free space but at least 100. With a table 500 high, rows of 420 and an
  // offset of 40, 380 + 100 fits, so it is 500 - 420 + 40 = 120 and the content ends at 540,
  // exactly the bottom of the visible part. Rows of 600 at offset 0 do not fit and get 100.
  rows().addCellItem(FWTablePlaceholderCellItem::itemWithHeight(total - offset + 100 <= height ? free : 100));
}

void QVProfileFeedsViewController::cellItemsWillAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, std::vector<FWTableCellItemRef>& items) {
  QVFeedsTableViewController::cellItemsWillAddWithRequestModelCellItems(model, items);
  // Runs after the base class, so the header rows are present whatever it did to the list.
  addHeaderRowsIfNeeded();
}

void QVProfileFeedsViewController::cellItemsDidAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, const std::vector<FWTableCellItemRef>& items) {
  QVFeedsTableViewController::cellItemsDidAddWithRequestModelCellItems(model, items);
  // An empty first page is tested before hasMoreData, so it shows the empty row in either case. A
  // page with more to come returns with its tail untouched and no filler. The last page, and a
  // call without a model, are trimmed and then padded.
  if (model && !model->isLoadingMore() && items.empty() && shouldAddEmptyCellItem()) {
    trimRows();
    auto empty = tableView()->emptyCellItem();
    empty->setTipString(std::string("这里什么都没有"));
    empty->setCellHeight(kEmptyRowHeight);
    rows().addCellItem(empty);
  } else if (model && model->hasMoreData()) {
    return;
  } else {
    trimRows();
  }
  adjustContentOffset();
}

void QVProfileFeedsViewController::tableViewActionOnTableCell(FWTableView& table, FWTableViewCell& cell,
                                                              const ui::IndexPath& path,
                                                              const std::shared_ptr<FWTableCellItem>& item,
                                                              const fnd::ObjectRef& control, uint32_t controlEvent,
                                                              const fnd::Value& userInfo) {
  QVFeedsTableViewController::tableViewActionOnTableCell(table, cell, path, item, control, controlEvent, userInfo);
  // Applies to actions of any cell on the page, not just the header's. The reload comes after the
  // root has handled the action, so the rows are drawn again from the state it left. Under another
  // kind of parent only the base class acts.
  if (auto root = std::dynamic_pointer_cast<QVProfileRootViewController>(parentViewController())) {
    root->actionWithUserInfoControl(userInfo, control);
    tableView()->reloadData();
  }
}

void QVProfileFeedsViewController::viewPagerCellSameTabTappedWithInfo(const fnd::Value& info) {
  const long index = profileFeedsActiveTab(info);
  // The delegate is held weakly; d keeps it alive for the length of the call, and a delegate that
  // is gone means the tap is dropped.
  if (auto d = delegate(); d && index >= 0) d->profileFeedsViewControllerSameTabTapped(*this, index);
}

void QVProfileFeedsViewController::viewPagerCellAnotherTabTappedWithInfo(const fnd::Value& info) {
  const long index = profileFeedsActiveTab(info);
  if (auto d = delegate(); d && index >= 0) d->profileFeedsViewControllerAnotherTabTapped(*this, index);
}
