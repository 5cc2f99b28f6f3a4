/*
 * Shows a person's posts as a list that grows at both ends. The base class pages the bottom with
 * its request model, while a second model with the opposite order fetches the posts for the top. A
 * fresh first page starts the second model, whose reply is turned round and inserted above the
 * rows already there. Until it arrives a spinner row holds the top, and a load-earlier row takes
 * its place while more posts remain. Changing the order reverses the rows in place and lets the
 * two models trade roles, with no new request.
 */
#include "Class/Controllers/Feeds/QVRSSDoubleHeadsViewController.h"

#include <algorithm>
#include <mutex>
#include <set>
#include <utility>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVRSSLoadCell.h"
#include "Class/Controllers/Feeds/QVRSSLoadCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"
#include "Class/RUXI-Common/Items/QVPersonDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/Foundation/Guard.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Color.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// The load-earlier row and the order sheet's choice reach the screen by name.
void registerRSSDoubleHeadsSelectors() {
  // Registration is per class, so once per process is enough however many screens are made. A call
  // without arguments reaches the handler with an empty value.
  static std::once_flag once;
  std::call_once(once, [] {
    const std::string cls(QVRSSDoubleHeadsViewController::staticClassName());
    NSObjectTools::registerSelector(
        cls, QVRSSLoadCell::kLoadButtonPressed, [](fnd::Object& receiver, const fnd::Array& args) {
          if (auto* screen = dynamic_cast<QVRSSDoubleHeadsViewController*>(&receiver))
            screen->rssLoadCellLoadButtonPressedWithInfo(args.empty() ? fnd::Value() : args.front());
          return fnd::Value();
        });
    NSObjectTools::registerSelector(cls, "reversDataSource", [](fnd::Object& receiver, const fnd::Array& args) {
      if (auto* screen = dynamic_cast<QVRSSDoubleHeadsViewController*>(&receiver))
        screen->reversDataSource(args.empty() ? fnd::Value() : args.front());
      return fnd::Value();
    });
  });
}

}  // namespace

QVRSSDoubleHeadsViewController::QVRSSDoubleHeadsViewController() {
  registerRSSDoubleHeadsSelectors();
  // The style is fixed here, before rows exist, because each row needs it before its entry is set.
  setPostFeedCellStyle(kRSSCellStyle);
}

// Built on first use, and not to be called from the constructor: weak_from_this yields nothing
// until a shared_ptr owns the screen, and the model would be left without its delegate. The person
// and the pinned post id are read at that moment, so both must be set before.
const std::shared_ptr<WSQVProfilePostFeedsRequestModel>& QVRSSDoubleHeadsViewController::earlierFeedsRequestModel() {
  if (!earlierFeedsRequestModel_) {
    auto model = std::make_shared<WSQVProfilePostFeedsRequestModel>();
    model->setUserId(personItem_ ? personItem_->qvId() : std::nullopt);
    model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
    model->setCustomHandle(true);
    model->setPinPostId(pinPostId_);
    earlierFeedsRequestModel_ = model;
  }
  return earlierFeedsRequestModel_;
}

// The same row object is returned each time. The code finds, compares and removes this row by
// pointer, as it does the spinner row, so a fresh object would not be recognised.
const std::shared_ptr<QVRSSLoadCellItem>& QVRSSDoubleHeadsViewController::loadEarlierFeedsCellItem() {
  if (!loadEarlierFeedsCellItem_) loadEarlierFeedsCellItem_ = std::make_shared<QVRSSLoadCellItem>();
  return loadEarlierFeedsCellItem_;
}

const std::shared_ptr<FWTableLoadingCellItem>& QVRSSDoubleHeadsViewController::loadingCellItem() {
  if (!loadingCellItem_)
    loadingCellItem_ = std::make_shared<FWTableLoadingCellItem>(80, loadEarlierFeedsCellItem()->cellWidth());
  return loadingCellItem_;
}

void QVRSSDoubleHeadsViewController::viewDidLoad() {
  QVFeedsTableViewController::viewDidLoad();
  setTitle(kTitle);
  tableView()->setDragDownRefresh(false);
  auto model = std::make_shared<WSQVProfilePostFeedsRequestModel>();
  model->setUserId(personItem_ ? personItem_->qvId() : std::nullopt);
  model->setPinPostId(pinPostId_);
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  setRequestModel(model);
  // Must follow setRequestModel, since it looks up the main model through requestModel(). It also
  // creates the earlier model if nothing has asked for it yet.
  adjustOrderForRequestModels();
  auto decorator = personItem_ ? personItem_->decoratorItemAs<QVPersonDecoratorItem>() : nullptr;
  postOrderAscend_ = decorator && decorator->profilePostOrderAscend();
}

// The two models run in opposite directions from the starting post. With newest first, the main
// model goes down to older posts and the earlier model goes up to newer ones. Without a decorator
// the main order is descending.
void QVRSSDoubleHeadsViewController::adjustOrderForRequestModels() {
  auto decorator = personItem_ ? personItem_->decoratorItemAs<QVPersonDecoratorItem>() : nullptr;
  const bool ascending = decorator && decorator->profilePostOrderAscend();
  if (auto main = std::dynamic_pointer_cast<WSQVProfilePostFeedsRequestModel>(requestModel()))
    main->setOrderPostsIsAscending(ascending);
  earlierFeedsRequestModel()->setOrderPostsIsAscending(!ascending);
}

void QVRSSDoubleHeadsViewController::cellItemsWillAddWithRequestModelCellItems(
    const std::shared_ptr<WSQVFeedsRequestModel>& model, std::vector<FWTableCellItemRef>& items) {
  QVFeedsTableViewController::cellItemsWillAddWithRequestModelCellItems(model, items);
  // The spinner row stands above a first page until the earlier posts arrive.
  if (!model->isLoadingMore() && !items.empty()) rows().addCellItem(loadingCellItem());
}

void QVRSSDoubleHeadsViewController::tableViewSetItemforCellAtIndexPathWithCellItem(
    FWTableView& table, FWTableViewCell& cell, const ui::IndexPath& path,
    const std::shared_ptr<FWTableCellItem>& item) {
  QVFeedsTableViewController::tableViewSetItemforCellAtIndexPathWithCellItem(table, cell, path, item);
  auto entry = item ? item->as<QVPostFeedItem>() : nullptr;
  auto swipe = dynamic_cast<QVRXSwipeCell*>(&cell);
  if (!entry || !swipe || !swipe->containerView()) return;
  auto decorator = personItem_ ? personItem_->decoratorItemAs<QVPersonDecoratorItem>() : nullptr;
  auto post = entry->postItem();
  // The stored id is checked before the comparison because two empty optionals are equal: a post
  // without an id would otherwise match when nothing has been played.
  const bool last = decorator && post && decorator->lastPlayedPostId() && post->qvId() == decorator->lastPlayedPostId();
  // The clear colour has to be set as well, since a reused cell may still carry the highlight of
  // its former row.
  swipe->containerView()->setBackgroundColor(last ? UIColorRUXI::ruxiLightGrayColor() : ui::Color::clearColor());
}

// The earlier model is started only by a first page that did not come from the cache; further
// pages and cached replies leave it alone. Its own reply passes through the base class first and
// is placed in the list afterwards.
void QVRSSDoubleHeadsViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                   const fnd::Value& results) {
  if (caller && caller == requestModel()) {
    const auto& request = requestModel()->httpRequest();
    const bool cached = request && request->didUseCachedResponse();
    if (!requestModel()->isLoadingMore() && !cached) earlierFeedsRequestModel()->load();
  }
  QVFeedsTableViewController::webServiceCallerDidGetResults(caller, results);
  if (caller && caller == earlierFeedsRequestModel_) placeEarlierPage(earlierFeedsRequestModel_);
}

// Puts the earlier model's reply above the rows shown. Say the list starts at post 5 and the reply
// is 5, 6, 7 with more to come: 5 is dropped as a repeat, and 6, 7 and the load-earlier row are
// turned round, so the list reads load-earlier, 7, 6, 5. The order button is set here too, so it
// does not appear before an earlier page has arrived.
void QVRSSDoubleHeadsViewController::placeEarlierPage(const std::shared_ptr<WSQVProfilePostFeedsRequestModel>& model) {
  setRightBarButtonItem(
      std::make_shared<ui::BarButtonItem>(
          kChangeOrderTitle, ui::BarButtonItemStyle::Plain, nullptr, "changeSortOrderButtonPressed:",
          fnd::guard(this, [](QVRSSDoubleHeadsViewController& self,
                              const fnd::ObjectRef& sender) { self.changeSortOrderButtonPressed(sender); })),
      true);
  // The posts the list shows already (the starting post among them).
  std::set<std::string> shown;
  for (const auto& row : rows())
    if (auto card = std::dynamic_pointer_cast<QVPostFeedCellItem>(row))
      if (auto post = card->postItem(); post && post->qvId()) shown.insert(*post->qvId());
  std::vector<FWTableCellItemRef> placed;
  bool first = true;
  for (const auto& entry : model->feedItems()) {
    auto postEntry = std::dynamic_pointer_cast<QVPostFeedItem>(entry);
    // Entries that are not posts are passed over before the first-entry test, so that test applies
    // to the first post entry.
    if (!postEntry) continue;
    // The reply's first entry goes when the list shows it already (the starting
    // post on the first earlier page); a post not shown yet is never dropped.
    const bool repeated =
        postEntry->postItem() && postEntry->postItem()->qvId() && shown.count(*postEntry->postItem()->qvId());
    // The exchange stands on the left so that it runs for each post entry. With the operands
    // swapped, a first entry not yet shown would leave the flag set, and a later repeat would be
    // dropped instead.
    if (std::exchange(first, false) && repeated) continue;
    auto item = std::make_shared<QVPostFeedCellItem>();
    item->setPostFeedCellStyle(postFeedCellStyle());
    item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
    placed.push_back(item);
  }
  // Added last so that the reversal brings it to the top.
  if (model->hasMoreData()) placed.push_back(loadEarlierFeedsCellItem());
  std::reverse(placed.begin(), placed.end());
  auto rows = this->rows();
  // The spinner leaves before the insertion; otherwise it would end up below the new rows. It is
  // also what replaced the load-earlier row after a tap.
  if (rows.topCellItem() == loadingCellItem()) rows.removeCellItemAtIndex(0);
  for (size_t i = 0; i < placed.size(); ++i) rows.insertCellItem(placed[i], i);
  if (model->isLoadingMore()) tableView()->trimDataSource(*rows.array());
  tableView()->reloadData();
  // Scrolls to the last inserted row, the one next to the posts shown before, so the reader stays
  // near the same place. Three inserted rows give row 2. An empty reply gives row 0, and the count
  // check below covers an empty list.
  const long top = std::max<long>(static_cast<long>(placed.size()) - 1, 0);
  if (top < static_cast<long>(rows.cellItemsCount()))
    tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(top, 0), ui::TableViewScrollPosition::Top, false);
  delayLoadImagesForOnscreenRows();
}

void QVRSSDoubleHeadsViewController::rssLoadCellLoadButtonPressedWithInfo(const fnd::Value&) {
  auto rows = this->rows();
  // Swapping the row for the spinner also takes away the button that was tapped. If another row is
  // on top, the rows stay as they are and the request is still sent.
  if (rows.topCellItem() == loadEarlierFeedsCellItem()) {
    rows.removeCellItemAtIndex(0);
    rows.insertCellItem(loadingCellItem(), 0);
    tableView()->reloadData();
  }
  earlierFeedsRequestModel()->loadWithIsLoadingMore(true);
}

void QVRSSDoubleHeadsViewController::changeSortOrderButtonPressed(const fnd::ObjectRef&) {
  std::vector<std::shared_ptr<QVRXTActionSheet::Item>> items;
  // The sheet offers the opposite of the current order. The choice comes back by the name
  // "reversDataSource", which must match the selector registered above.
  items.push_back(std::make_shared<QVRXTActionSheet::Item>(postOrderAscend_ ? "最新的排最前" : "最旧的排最前",
                                                           "reversDataSource", fnd::Value()));
  items.push_back(QVRXTActionSheet::Item::cancelActionSheetItem());
  auto sheet = QVRXTActionSheet::create("", std::move(items));
  sheet->setFwDelegate(shared_from_this());
  sheet->showInView(*view());
}

// Reverses the loaded rows without asking the server. With load-earlier, A, B, C and C the last
// visible row, the result is load-earlier, C, B, A, scrolled so that C, now in row 1, is at the
// top.
void QVRSSDoubleHeadsViewController::reversDataSource(const fnd::Value&) {
  auto rows = this->rows();
  // The anchor: the row of the last visible row.
  FWTableCellItemRef anchor;
  auto visible = tableView()->indexPathsForVisibleRows();
  if (!visible.empty()) anchor = rows.cellItemForIndexPath(visible.back());
  const bool hadLoadEarlier = rows.containsCellItem(loadEarlierFeedsCellItem());
  const bool hadLoading = rows.containsCellItem(loadingCellItem());
  // Both paging rows come out before the reversal, or they would land at the bottom. Whether they
  // were there is noted first, because the removal erases that.
  rows.removeCellItem(loadEarlierFeedsCellItem());
  rows.removeCellItem(loadingCellItem());
  tableView()->trimDataSource(*rows.array());
  std::reverse(rows.array()->begin(), rows.array()->end());
  if (hadLoadEarlier && hadLoading) LOG::info("Feeds", "Error here - revers data source");
  // The load-earlier row is kept when both were there: the top keeps paging.
  if (hadLoadEarlier) {
    rows.insertCellItem(loadEarlierFeedsCellItem(), 0);
  } else if (hadLoading) {
    rows.insertCellItem(loadingCellItem(), 0);
  }
  tableView()->reloadData();
  uint64_t row = anchor ? rows.rowIndexForCellItem(anchor) : 0;
  // The anchor can be gone, for example when it was a spinner row that was not put back. The list
  // then scrolls to its first row, as it does when no row was visible.
  if (row == FWTableRows::kNotFound) row = 0;
  if (row < rows.cellItemsCount())
    tableView()->scrollToRowAtIndexPath(ui::IndexPath::forRow(static_cast<long>(row), 0),
                                        ui::TableViewScrollPosition::Top, false);
  postOrderAscend_ = !postOrderAscend_;
  // The models swap ends with their roles: the base pages the bottom, this screen the top.
  auto main = std::dynamic_pointer_cast<WSQVProfilePostFeedsRequestModel>(requestModel());
  // This local reference keeps the earlier model alive when the field is overwritten below. The
  // order settings need no change: the model that fetched newer posts for the top now fetches them
  // for the bottom, where a list with the oldest first continues.
  auto earlier = earlierFeedsRequestModel();
  if (!main) return;
  main->setCustomHandle(true);
  earlier->setCustomHandle(false);
  earlierFeedsRequestModel_ = main;
  setRequestModel(earlier);
}
