/*
 * Lists the gifts on offer and carries one sending at a time from the tile press to the final
 * message. A tile opens the panel, whose present button checks login and balance, notes the
 * sending and loads the send request. If the reply is lost, the balance is read again and compared
 * with the one before the send to decide whether the gift went through. When that cannot be told,
 * the sending stays in unsettled_ and is looked up before the same gift is sent again.
 */
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"

#include <algorithm>
#include <mutex>

#include "Class/RUXI-network/RequestModels/Endpoints/QVUnreadCounters.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftItemLargeView.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCell.h"
#include "Class/Controllers/Gifts/QVPresentGiftListCellItem.h"
#include "Class/Controllers/Gifts/QVPresentGiftView.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductsViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVGiftRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Route.h"

namespace {

// Pause between the panel's success block and the message that names the gift.
constexpr double kGiftSucceedTipDelay = 0.15;
// Statistic types handed to FWStat: the first when a gift is opened in the panel, the second when
// a send has succeeded.
constexpr int kGiftStatViewed = 15;
constexpr int kGiftStatPresented = 16;

// Links the selector name reported by the tiles to the method that handles it. Each new controller
// calls this, but the registration runs once per process.
void registerPresentGiftListSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    using L = QVPresentGiftListViewController;
    NSObjectTools::registerRoute<L>(QVPresentGiftListCell::kGiftPressed, &L::presentGiftButtonPressedWithInfo);
  });
}

}  // namespace

QVPresentGiftListViewController::QVPresentGiftListViewController() {
  registerPresentGiftListSelectors();
  giftListRequestModel_ = std::make_shared<WSQVGiftListRequestModel>();
  giftSendRequestModel_ = std::make_shared<WSQVGiftSendRequestModel>();
  balanceRequestModel_ = std::make_shared<WSQVMyProfileRequsetModel>();
  setTitle(fnd::localizedString("送TA礼物"));
}

// At most one of postId_ and personId_ holds a value: setting either clears the other. Setting an
// empty id clears just its own side. An unchanged id returns early and leaves the request models
// alone.
void QVPresentGiftListViewController::setPostId(const std::optional<std::string>& postId) {
  if (postId == postId_) return;
  postId_ = postId;
  if (postId_) personId_.reset();
  giftListRequestModel_->setPostId(postId_);
  giftSendRequestModel_->setPostId(postId_);
  // A gift goes to one target: the other one is forgotten.
  if (postId_) giftSendRequestModel_->setPersonId(std::nullopt);
}

void QVPresentGiftListViewController::setPersonId(const std::optional<std::string>& personId) {
  if (personId == personId_) return;
  personId_ = personId;
  if (personId_) postId_.reset();
  giftListRequestModel_->setPersonId(personId_);
  giftSendRequestModel_->setPersonId(personId_);
  if (personId_) giftSendRequestModel_->setPostId(std::nullopt);
}

// Built on first use and then kept, so its frame comes from the window, or failing that the view,
// at that moment. This controller is its delegate and gets the close, charge and present presses.
const std::shared_ptr<QVPresentGiftView>& QVPresentGiftListViewController::presentGiftView() {
  if (!presentGiftView_) {
    auto window = view()->window();
    presentGiftView_ = QVPresentGiftView::initWithFrame(window ? window->bounds() : view()->bounds());
    presentGiftView_->setDelegate(std::dynamic_pointer_cast<QVPresentGiftViewDelegate>(weak_from_this().lock()));
  }
  return presentGiftView_;
}

// ---- Life ---------------------------------------------------------------------------------

void QVPresentGiftListViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  tableView()->emptyCellItem()->setCellHeight(kEmptyRowHeight);
  if (postId_)
    giftListRequestModel_->setPostId(postId_);
  else if (personId_)
    giftListRequestModel_->setPersonId(personId_);
}

void QVPresentGiftListViewController::viewWillAppear(bool animated) {
  // Read before the base call, so that the test reflects the state on entry even if the base
  // changes it.
  const bool first = isFirstDisplay();
  QVListTableViewController::viewWillAppear(animated);
  if (!first) return;
  // The reply of the own profile brings the coin balance the panel shows.
  QVUnreadCounters::getInstance()->refreshMyProfile();
  // The list is first loaded from local data; when such a stored reply arrives, rowsFromListReply
  // asks for the list again.
  joinRequestModel(giftListRequestModel_);
  giftListRequestModel_->loadLocalData();
}

void QVPresentGiftListViewController::cancelAppRequests() {
  saveRequestModel(giftListRequestModel_);
  giftListRequestModel_->clearDelegateAndCancel();
  giftSendRequestModel_->clearDelegateAndCancel();
  balanceRequestModel_->clearDelegateAndCancel();
  // With the look-up dropped, balanceDidLoad and balanceDidFail return without acting.
  lookUp_.reset();
  // The cancelled requests will not reach endSending, so the block on touches is lifted here;
  // otherwise the view would stay unresponsive.
  if (sending_) {
    sending_ = false;
    view()->setUserInteractionEnabled(true);
  }
  QVListTableViewController::cancelAppRequests();
  ui::ProgressHUD::dismiss();
}

void QVPresentGiftListViewController::addGlobalNotification() {
  QVListTableViewController::addGlobalNotification();
  // Kept apart from the base class's observers; removeGlobalNotification drops them by clearing
  // this vector.
  backgroundObservers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationDidEnterBackgroundNotification, this,
      &QVPresentGiftListViewController::applicationDidEnterBackground));
}

void QVPresentGiftListViewController::removeGlobalNotification() {
  QVListTableViewController::removeGlobalNotification();
  backgroundObservers_.clear();
}

void QVPresentGiftListViewController::applicationDidEnterBackground(const fnd::Notification&) {
  // The panel goes at once; what its last dismissal would have done is dropped.
  if (view()->window() && presentGiftView_) presentGiftView_->dimiss(false);
}

// ---- The catalogue ------------------------------------------------------------------------

std::shared_ptr<WSQVBaseRequestModel> QVPresentGiftListViewController::pagedRequestModel() {
  return giftListRequestModel_;
}

void QVPresentGiftListViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                                    const fnd::Value& results) {
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
  if (caller == giftListRequestModel_) {
    rowsFromListReply();
  } else if (caller == giftSendRequestModel_) {
    unsettled_.reset();
    // False because no balance was read after this send, so the price is taken off the local
    // balance instead.
    giftSendDidSucceed(false);
  } else if (caller == balanceRequestModel_) {
    balanceDidLoad();
  }
}

void QVPresentGiftListViewController::webServiceCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSBaseRequestModel>& caller, const fnd::ErrorRef& error) {
  QVListTableViewController::webServiceCallerDidFailGetResultsWithError(caller, error);
  if (caller == balanceRequestModel_) {
    balanceDidFail(error);
    return;
  }
  // Failures of the gift list need nothing beyond the base class's handling above.
  if (caller != giftSendRequestModel_) return;
  // A lost answer leaves open whether the service stored the gift. Reporting failure now could
  // lead the person to pay twice, so the balance is asked first.
  if (answerWasLost(*giftSendRequestModel_, error)) {
    lookUpSending(current_, error);
    return;
  }
  // Refused, or never sent: not stored. The balance the person sees is read again.
  unsettled_.reset();
  giftSendDidFail(error);
  QVUnreadCounters::getInstance()->refreshMyProfile();
}

// Tells whether a failed send may still have been carried out. The service's own error code is
// tested first, because it is a definite answer whatever the local error says.
bool QVPresentGiftListViewController::answerWasLost(const WSQVGiftSendRequestModel& model, const fnd::ErrorRef& error) {
  if (!error) return false;
  if (model.metaItem() && model.metaItem()->isErrorCode()) return false;  // the service's refusal
  switch (error->code()) {
    case WSRequestErrors::kConnectionError:
    case WSRequestErrors::kJSONParserError:
    case WSRequestErrors::kResponseFormatError:
    case WSRequestErrors::kResponseEmptyContentError:
    case WSRequestErrors::kResponseHTTPStatusError:
    case WSRequestErrors::kUnknownError: return true;
    default: return false;  // not sent (no network, missing inputs, nobody signed in) or refused
  }
}

// A failure that is set means the send has just been lost; null means the question comes before a
// repeated send. balanceDidLoad takes different paths for the two when the gift proves not to be
// stored.
void QVPresentGiftListViewController::lookUpSending(const GiftSending& sending, const fnd::ErrorRef& failure) {
  lookUp_ = LookUp{sending, failure};
  // The outcome is told by giftSendDidFail, so the balance request is kept from showing an error
  // of its own.
  balanceRequestModel_->setDisplayErrorInfo(false);
  loadRequestModel(balanceRequestModel_, false);
}

void QVPresentGiftListViewController::balanceDidLoad() {
  if (!lookUp_) return;
  // Copied and cleared before acting, because the steps below may start another send and, later,
  // another look-up.
  const LookUp lookUp = *lookUp_;
  lookUp_.reset();
  const auto& request = balanceRequestModel_->httpRequest();
  if (request && request->didUseCachedResponse()) {
    // A stored reply says nothing of the balance now.
    balanceDidFailWith(lookUp, WSRequestErrors::errorWithCode(WSRequestErrors::kConnectionError));
    return;
  }
  const GiftSending& sending = lookUp.sending;
  const int64_t balance = WSQVAccountItem::getInstance()->balance();
  const int64_t total = static_cast<int64_t>(sending.totalPrice);
  // Example: 100 before the send and a total of 30. A balance of 70 means the gift was stored, 100
  // means it was not, and 85 means something else changed the balance as well.
  if (balance == sending.balanceBefore - total) {
    // The service holds the gift: done, and the balance is the service's.
    unsettled_.reset();
    giftSendDidSucceed(true);
  } else if (!lookUp.failure) {
    // Asked before sending the same gift again: not stored (or not to be
    // told apart from another change of the balance), so it goes now.
    unsettled_.reset();
    GiftSending again = sending;
    // The repeated send is measured from the balance just read. If that is 85 and the total 30, a
    // later look-up expects 55.
    again.balanceBefore = balance;
    sendGift(again);
  } else {
    // Not stored when the balance is untouched; otherwise it cannot be told,
    // and the same gift pressed again is asked about first.
    if (balance == sending.balanceBefore)
      unsettled_.reset();
    else
      unsettled_ = sending;
    giftSendDidFail(lookUp.failure);
  }
}

void QVPresentGiftListViewController::balanceDidFail(const fnd::ErrorRef& error) {
  if (!lookUp_) return;
  const LookUp lookUp = *lookUp_;
  lookUp_.reset();
  balanceDidFailWith(lookUp, error);
}

void QVPresentGiftListViewController::balanceDidFailWith(const LookUp& lookUp, const fnd::ErrorRef& error) {
  // The service cannot say: nothing is called sent, and the same gift is asked
  // about before it goes again.
  unsettled_ = lookUp.sending;
  // The lost send's own error is preferred; the balance error is shown when the look-up came
  // before a repeated send and no such error exists.
  giftSendDidFail(lookUp.failure ? lookUp.failure : error);
}

// Undoes the three things the present button sets up: the sending flag, the block on touches and
// the progress display. Both outcomes call it first, before the panel is dismissed.
void QVPresentGiftListViewController::endSending() {
  sending_ = false;
  view()->setUserInteractionEnabled(true);
  ui::ProgressHUD::dismiss();
}

// Finishes a stored gift: posts the notification, dismisses the panel, corrects the balance and
// records the statistic. balanceRead says whether the account already carries the service's new
// balance.
void QVPresentGiftListViewController::giftSendDidSucceed(bool balanceRead) {
  endSending();
  fnd::NotificationCenter::defaultCenter().post("GiftSendSucceed");
  // Taken now and captured by value, because the message appears later, when the request model may
  // hold another gift's details.
  const fnd::Value userInfo = giftSendRequestModel_->userInfo();
  auto panel = presentGiftView();
  panel->dismissSucceedSuccessBlockFailureBlockAnimated(
      true,
      fnd::guard(this,
                 [userInfo](QVPresentGiftListViewController& self) {
                   fnd::RunLoop::main().performAfterDelay(
                       &self, kGiftSucceedTipDelay,
                       fnd::guard(&self, [userInfo](QVPresentGiftListViewController& list) {
                         list.postSucceedTipWithUserInfo(userInfo);
                       }));
                 }),
      [] {}, true);
  // After a look-up the account already has the reduced balance, and subtracting again would count
  // the gift twice. Otherwise two gifts at 15 turn a balance of 100 into 70.
  if (!balanceRead) {
    auto account = WSQVAccountItem::getInstance();
    const uint64_t price = panel->giftItem() ? panel->giftItem()->price() : 0;
    account->setBalance(account->balance() - static_cast<int64_t>(panel->giftCount() * price));
  }
  FWStat::getInstance()->addStatObjectForType(userInfo["GiftName"], kGiftStatPresented);
}

// Ends the sending and hands the message to the panel as its failure block. A lack of balance
// leads to the alert that offers the store; other errors show their description, which is empty
// when there is no error.
void QVPresentGiftListViewController::giftSendDidFail(const fnd::ErrorRef& error) {
  endSending();
  const int64_t code = error ? error->code() : 0;
  std::string text;
  if (error) text = error->userInfo()[NSErrorVeynWebService::kErrorDescriptionKey].string();
  presentGiftView()->dismissSucceedSuccessBlockFailureBlockAnimated(
      false, nullptr,
      fnd::guard(this,
                 [code, text](QVPresentGiftListViewController& self) {
                   if (code == kInsufficientBalanceCode)
                     self.showInsufficientBalanceAlert();
                   else
                     UIAlertViewRUXI::postAlertWithMessage(text);
                 }),
      true);
}

void QVPresentGiftListViewController::rowsFromListReply() {
  auto& model = *giftListRequestModel_;
  auto rows = this->rows();
  std::vector<std::shared_ptr<QVGiftItem>> gifts;
  if (model.isLoadingMore()) {
    // The trim comes before the last row is examined, because the merge below works only if that
    // row is a gift row.
    tableView()->trimDataSource(*rows.array());
    // A last row of one or two gifts takes the first gifts of the new page.
    if (!rows.isEmpty()) {
      auto last = rows.cellItemForRow(rows.cellItemsCount() - 1);
      if (auto row = std::dynamic_pointer_cast<QVPresentGiftListCellItem>(last)) {
        auto held = row->giftItems();
        // With rows of 3, 3 and 1 and a new page of five gifts, the single gift is taken back and
        // joined with the five, giving two more full rows instead of a gap in the middle.
        if (!held.empty() && held.size() < QVPresentGiftListCellItem::kGiftsPerRow) {
          rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
          gifts = std::move(held);
        }
      }
    }
  } else {
    rows.clear();
  }
  for (const auto& gift : model.giftItems())
    if (gift) gifts.push_back(gift);
  for (const auto& row : QVPresentGiftListCellItem::giftListCellItemsWithGiftItems(gifts)) rows.addCellItem(row);
  addPageEndRow(rows, model.hasMoreData(), kBlankRowHeight);
  tableView()->reloadData();
  delayLoadImagesForOnscreenRows();
  // A stored reply fills the table at once, and the same list is then requested again to bring it
  // up to date.
  if (model.httpRequest() && model.httpRequest()->didUseCachedResponse())
    loadRequestModel(giftListRequestModel_, false);
}

// ---- The panel ----------------------------------------------------------------------------

void QVPresentGiftListViewController::presentGiftButtonPressedWithInfo(const fnd::Value& info) {
  auto gift = info["FWTableUserInfo"].objectAs<QVGiftItem>();
  auto tile = info["FWTableControl"].objectAs<QVGiftItemLargeView>();
  auto window = view()->window();
  // The panel is laid over the window, so nothing opens without one. The tile is optional: it
  // merely lends the values it already shows.
  if (!gift || !window) return;
  auto panel = presentGiftView();
  window->addSubview(panel);
  FWStat::getInstance()->addStatObjectForType(fnd::Value(gift->name().value_or("")), kGiftStatViewed);
  panel->setGiftItem(gift);
  if (tile) panel->copyValuesFromGiftItemView(*tile);
  panel->showWithGiftItemAnimated(true);
  recordStatIdWithObject(gift);
}

void QVPresentGiftListViewController::presentGiftViewCloseButtonPressed() {
  presentGiftView()->dismissSucceedSuccessBlockFailureBlockAnimated(false, nullptr, nullptr, true);
}

void QVPresentGiftListViewController::presentGiftViewChargeButtonPressed() {
  if (sending_) return;
  auto gate = QVCheckLoginManager::getInstance();
  // A true result means login comes first: the panel is closed without a follow-up block and the
  // press ends here.
  if (gate->checkIfNeedLoginWithCurrentController(navigationController())) {
    presentGiftView()->dismissSucceedSuccessBlockFailureBlockAnimated(false, nullptr, nullptr, true);
    return;
  }
  // The store is passed as the failure block, since the panel is dismissed with succeeded set to
  // false.
  presentGiftView()->dismissSucceedSuccessBlockFailureBlockAnimated(
      false, nullptr, fnd::guard(this, &QVPresentGiftListViewController::presentStore), true);
}

// Starts a sending after the login and balance checks. The request model is filled here, before
// the choice between sending and looking up, because a look-up may end in sendGift, which loads
// the model as it stands.
void QVPresentGiftListViewController::presentGiftViewPresentButtonPressedWithGiftItemGiftCountTotalPrice(
    const std::shared_ptr<QVGiftItem>& giftItem, uint64_t giftCount, uint64_t totalPrice) {
  if (sending_ || !giftItem) return;
  auto gate = QVCheckLoginManager::getInstance();
  if (gate->checkIfNeedLoginWithCurrentController(navigationController())) {
    presentGiftView()->dismissSucceedSuccessBlockFailureBlockAnimated(false, nullptr, nullptr, true);
    return;
  }
  // Signed: a negative stored balance never passes.
  const int64_t balance = WSQVAccountItem::getInstance()->balance();
  // The upper bound is tested first, as a larger total would turn negative in the signed cast and
  // pass the comparison. A balance equal to the total is enough.
  if (totalPrice > static_cast<uint64_t>(INT64_MAX) || balance < static_cast<int64_t>(totalPrice)) {
    presentGiftView()->dismissSucceedSuccessBlockFailureBlockAnimated(
        false, nullptr, fnd::guard(this, &QVPresentGiftListViewController::showInsufficientBalanceAlert), true);
    return;
  }
  giftSendRequestModel_->setGiftId(giftItem->giftId());
  giftSendRequestModel_->setGiftCount(fnd::format("%lu", static_cast<unsigned long>(giftCount)));
  fnd::Dictionary info;
  info.set("GiftName", fnd::Value(giftItem->name().value_or("")));
  info.set("GiftCount", fnd::Value(static_cast<int64_t>(giftCount)));
  giftSendRequestModel_->setUserInfo(fnd::Value(std::move(info)));
  GiftSending sending;
  sending.giftId = giftItem->giftId().value_or("");
  sending.giftCount = giftCount;
  sending.totalPrice = totalPrice;
  sending.postId = postId_;
  sending.personId = personId_;
  // The reference point for a look-up if the answer to this send is lost.
  sending.balanceBefore = balance;
  // From here until endSending or cancelAppRequests, further present and charge presses are
  // ignored.
  sending_ = true;
  view()->setUserInteractionEnabled(false);
  ui::ProgressHUD::show();
  if (unsettled_ && unsettled_->sameAs(sending)) {
    // The last send of this gift could not be settled: asked about first.
    current_ = *unsettled_;
    // The old record is passed rather than the new one, because its balanceBefore dates from the
    // earlier send. If that was 100 for a total of 30 and the balance is now 70, the gift is
    // reported as sent and does not go out twice.
    lookUpSending(*unsettled_, nullptr);
  } else {
    sendGift(sending);
  }
}

// The record is kept for a possible look-up; what goes out is the content of
// giftSendRequestModel_, which the caller must have filled for the same gift.
void QVPresentGiftListViewController::sendGift(const GiftSending& sending) {
  current_ = sending;
  loadRequestModel(giftSendRequestModel_, false);
}

// Expects the dictionary attached to the send request when the present button was pressed, with
// GiftCount and GiftName.
void QVPresentGiftListViewController::postSucceedTipWithUserInfo(const fnd::Value& userInfo) {
  UIAlertViewRUXI::postAlertWithMessage(fnd::format(fnd::localizedString("成功送出%d个%@!"),
                                                    userInfo["GiftCount"].int64Value(), userInfo["GiftName"].string()));
}

void QVPresentGiftListViewController::presentStore() {
  auto store = std::make_shared<QVStoreIAPProductsViewController>();
  auto navigation = std::make_shared<QVRXNavigationController>(store);
  presentViewController(navigation, true);
}

void QVPresentGiftListViewController::showInsufficientBalanceAlert() {
  auto alert = ui::AlertView::make("", fnd::localizedString("您的Ru币余额不足，请先充值~"),
                                   fnd::localizedString("取消"), {fnd::localizedString("立即充值")});
  alert->setCallback(fnd::guard(this, [](QVPresentGiftListViewController& self, ui::AlertView& a, int index) {
    // Cancelling leaves things as they are; the other button opens the store.
    if (index != a.cancelButtonIndex()) self.presentStore();
  }));
  alert->show();
}
