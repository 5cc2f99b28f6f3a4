/*
 * Loads the gifts of a person or post and turns each reply into table rows. The first appearance
 * asks for local data; when the reply came from the cache, its rows are shown and a network load
 * follows at once. A sent gift only marks the request model through its user info, and the next
 * appearance sees the mark and loads from the network. The mark is removed by a reply that did not
 * come from the cache. The request model is made on first use and shared by all these steps.
 */
#include "Class/Controllers/Gifts/QVReceivedGiftListViewController.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "Class/Controllers/Gifts/QVGiftIndexItem.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftUserCountViewController.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListCell.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Lists/QVDoubleLabelCellItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/NavigationController.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// Ties the cell's selector name to the method that handles the tap. The once flag lets every new
// controller call this while the route is registered a single time per process.
void registerReceivedGiftListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using L = QVReceivedGiftListViewController;
    NSObjectTools::registerRoute<L>(QVReceivedGiftListCell::kGiftPressed, &L::receivedGiftItemViewPressedWithInfo);
  });
}

}  // namespace

QVReceivedGiftListViewController::QVReceivedGiftListViewController() {
  registerReceivedGiftListSelectors();
  setAutomaticallyAdjustTopShadow(true);
}

// The delegate comes from weak_from_this, which is null until a shared_ptr owns the controller.
// The model is made only once, so a first call from the constructor would leave it without a
// delegate for good.
const std::shared_ptr<WSQVGiftGiftCountRequestModel>& QVReceivedGiftListViewController::giftCountRequestModel() {
  if (!giftCountRequestModel_) {
    giftCountRequestModel_ = std::make_shared<WSQVGiftGiftCountRequestModel>();
    giftCountRequestModel_->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(weak_from_this().lock()));
  }
  return giftCountRequestModel_;
}

// A new post id drops the person id held here, and setPersonId does the reverse, so at most one of
// the two is set. Passing no value clears only the field's own id.
void QVReceivedGiftListViewController::setPostId(const std::optional<std::string>& postId) {
  if (postId != postId_) {
    postId_ = postId;
    if (postId_) personId_.reset();
  }
  giftCountRequestModel()->setPostId(postId);
}

void QVReceivedGiftListViewController::setPersonId(const std::optional<std::string>& personId) {
  if (personId != personId_) {
    personId_ = personId;
    if (personId_) postId_.reset();
  }
  giftCountRequestModel()->setPersonId(personId);
}

// The type is tested before the value because the user info is empty until a gift is sent and
// again after a network reply. No model yet means not stale, and none is created by asking.
bool QVReceivedGiftListViewController::isStale() const {
  return giftCountRequestModel_ && giftCountRequestModel_->userInfo().isBool() &&
         giftCountRequestModel_->userInfo().boolValue();
}

void QVReceivedGiftListViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  // The title is chosen once, at load, so the person id has to be set before the view loads. A
  // post's list gets the second title.
  setTitle(fnd::localizedString(personId_ && WSQVAccountItem::isMyselfPersonId(personId_) ? "我收到的礼物"
                                                                                          : "TA收到的礼物"));
  setEmptyTableCellItemTipStringWithImageCellHeight(
      fnd::localizedString("还没有收到礼物"), false,
      static_cast<unsigned long>(std::round(UIDeviceFWAdditions::screenHeightWithNavigationBarHidden(false))));
}

void QVReceivedGiftListViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  giftObservers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      "GiftSendSucceed", this, &QVReceivedGiftListViewController::giftPresentedSucceed));
}

void QVReceivedGiftListViewController::removeGlobalNotification() {
  QVListTableViewController::removeGlobalNotification();
  giftObservers_.clear();
}

// Only sets the mark and sends no request, so several gifts sent while the list is out of sight
// cost one reload.
void QVReceivedGiftListViewController::giftPresentedSucceed(const fnd::Notification&) {
  giftCountRequestModel()->setUserInfo(fnd::Value(true));
}

void QVReceivedGiftListViewController::load(bool local) {
  auto model = giftCountRequestModel();
  joinRequestModel(model);
  if (local)
    model->loadLocalData();
  else
    model->load();
}

void QVReceivedGiftListViewController::viewWillAppear(bool animated) {
  // Read before the base class runs, so that its own handling of the appearance cannot change the
  // answer.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (first) load(true);
  if (isStale()) load(false);
}

void QVReceivedGiftListViewController::cancelAppRequests() {
  // The model is saved before its delegate is cleared and its request cancelled.
  saveRequestModel(giftCountRequestModel());
  giftCountRequestModel()->clearDelegateAndCancel();
  QVListTableViewController::cancelAppRequests();
}

std::shared_ptr<WSQVBaseRequestModel> QVReceivedGiftListViewController::pagedRequestModel() {
  return giftCountRequestModel();
}

void QVReceivedGiftListViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                     const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  // The base class sees every reply, but only those of this list's own model may change the rows.
  if (!caller || caller != giftCountRequestModel_) return;
  auto& model = *giftCountRequestModel_;
  const bool cached = model.httpRequest() && model.httpRequest()->didUseCachedResponse();
  // Cached data may predate the sent gift, so only a reply from the network clears the mark.
  if (!cached) model.setUserInfo(fnd::Value());
  auto rows = this->rows();
  if (model.isLoadingMore())
    tableView()->trimDataSource(*rows.array());
  else
    rows.clear();
  std::vector<std::shared_ptr<QVGiftIndexItem>> lines;
  for (const auto& line : model.giftIndexItems())
    if (line) lines.push_back(line);
  if (!lines.empty()) {
    // The summary heads the first page alone. Its number is the count of lines in this reply, not
    // the sum of their gift counts. Seven lines on a first page give the summary, rows of 3, 3 and
    // 1, and then the page end; a reply without lines adds no row at all.
    if (!model.isLoadingMore()) {
      auto summary = std::make_shared<QVDoubleLabelCellItem>();
      summary->setLeftString(NSStringRUXI::stringWithRUXIGiftPriceGiftCount(model.giftPrice(), lines.size()));
      summary->setLeftStringColor(UIColorRUXI::ruxiDarkGrayColor());
      summary->setHideRightLabel(true);
      summary->setHideRightArrow(true);
      rows.addCellItem(summary);
    }
    for (const auto& row : QVReceivedGiftListCellItem::giftListCellItemsWithGiftIndexItems(lines))
      rows.addCellItem(row);
    addPageEndRow(rows, model.hasMoreData(), kBlankRowHeight);
  }
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  // Comes last, so the cached rows are on screen while the network request runs. That reply is not
  // a cached one, which ends the chain.
  if (cached) load(false);
}

// A tap without a gift in its user info does nothing. The givers page gets the same person or post
// as this list, so it covers the same target.
void QVReceivedGiftListViewController::receivedGiftItemViewPressedWithInfo(const fnd::Value& info) {
  auto gift = info["FWTableUserInfo"].objectAs<QVGiftItem>();
  if (!gift) return;
  auto givers = std::make_shared<QVGiftUserCountViewController>(gift);
  if (personId_)
    givers->setPersonId(personId_);
  else if (postId_)
    givers->setPostId(postId_);
  if (auto nav = navigationController()) nav->pushViewController(givers, true);
}
