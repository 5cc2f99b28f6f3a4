/*
 * Keeps the rows of one private conversation and changes them as pages, polls, sends, resends and
 * deletions come back. Requests started here answer through a Reply, which tells the view first
 * and then runs the completion that edits the rows. Sends go to QVChatManager instead, which
 * answers through the delegate methods and keeps the failed messages under the conversation's key.
 * pmItemsSet_ holds message ids already taken in, so pages, polls and deliveries do not show one
 * message twice; ids from a cached page stay out of it. Polls wait until the view's request pool
 * is empty, so a completion has to take its request out of that pool. Row changes become visible
 * through show(), after the rows are in order.
 */
#include "Class/Controllers/Messages/QVConversation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Class/Controllers/Messages/QVPMSessionItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageItem.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVImageItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableEmptyCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableLoadingCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-network/NQ/NQDownloadCache.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVMessageRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"

namespace {

// The message's id as the polls compare them (0 when it is none).
long long pmIdNumber(const std::optional<std::string>& id) { return id ? std::atoll(id->c_str()) : 0; }

}  // namespace

QVConversationView::~QVConversationView() = default;

// The delegate of one request of the conversation: its reply goes to one completion.
class QVConversation::Reply : public WebServiceCallerDeletage {
 public:
  // Holds the request weakly: the view's pool or pmRequestModel_ owns it, and a request dropped
  // there makes this reply over.
  Reply(const std::shared_ptr<WSQVBaseRequestModel>& request, RequestDone done)
      : request_(request), done_(std::move(done)) {}
  // Answered, or its request is gone (cancelled with the screen's others).
  bool isOver() const { return answered_ || request_.expired(); }

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>&, const fnd::Value&) override {
    answer(true, nullptr);
  }
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>&,
                                                  const fnd::ErrorRef& error) override {
    answer(false, error);
  }

 private:
  // The locked pointer keeps the request alive while done_ runs, even when done_ takes it out of
  // the pool. answered_ does not block a later answer, because pageReply_ gets one for each load
  // of the page request; isOver() alone reads it.
  void answer(bool succeeded, const fnd::ErrorRef& error) {
    auto request = request_.lock();
    if (!request) return;
    answered_ = true;
    done_(request, succeeded, error);
  }
  std::weak_ptr<WSQVBaseRequestModel> request_;
  RequestDone done_;
  bool answered_ = false;
};

// The array exists from the start, so rows_ can be dereferenced before any page has loaded.
QVConversation::QVConversation() : rows_(std::make_shared<fnd::Array>()) {}

// Tests the member, not pmRequestModel(), which would create a request just to cancel it.
QVConversation::~QVConversation() {
  if (pmRequestModel_) pmRequestModel_->clearDelegateAndCancel();
}

// The failed records and the send delegate are filed under this key, so sending, storing and
// forgetting a message must all use it. Own id 12 and partner 34 give "12.34".
std::string QVConversation::sesstionId() const {
  return NSStringRUXI::chatSessionIdWithMyUuIdToUserUuid(WSQVAccountItem::getInstance()->uid().value_or(""),
                                                         partnerId());
}

std::string QVConversation::partnerId() const {
  return personItem_ && personItem_->qvId() ? *personItem_->qvId() : std::string();
}

// Made at first use and then kept, because the one request carries the paging state that
// pageDidLoad reads. The partner's id is copied in at that moment; a later change of personItem_
// does not reach it.
const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& QVConversation::pmRequestModel() {
  if (!pmRequestModel_) {
    pmRequestModel_ = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
    pmRequestModel_->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
    // A page reply answers every load of the page request, first and older pages.
    pageReply_ = std::make_shared<Reply>(
        pmRequestModel_,
        throughList([this](const std::shared_ptr<WSQVBaseRequestModel>&, bool succeeded, const fnd::ErrorRef&) {
          // The view has already heard of the failure through throughList; the rows stay as they
          // are.
          if (!succeeded) return;
          const auto& request = pmRequestModel_->httpRequest();
          pageDidLoad(request && request->didUseCachedResponse());
        }));
    pmRequestModel_->setDelegate(pageReply_);
  }
  return pmRequestModel_;
}

// One object for the whole conversation, so that pageDidLoad can find and remove the same row it
// inserted earlier.
const std::shared_ptr<FWTableLoadingCellItem>& QVConversation::loadingCellItem() {
  if (!loadingCellItem_) loadingCellItem_ = std::make_shared<FWTableLoadingCellItem>(50, 320);
  return loadingCellItem_;
}

// The height is asked of the view once, when the row is first needed, and is 0 if the view is gone
// by then.
const std::shared_ptr<FWTableEmptyCellItem>& QVConversation::emptyCellItem() {
  if (!emptyCellItem_) {
    auto view = view_.lock();
    emptyCellItem_ = FWTableEmptyCellItem::itemWithTipStringCellHeightEmptyIcon(
        kEmptyTip, static_cast<unsigned long>(view ? view->conversationEmptyRowHeight() : 0), false);
  }
  return emptyCellItem_;
}

// ---- Requests -------------------------------------------------------------------------------------------

void QVConversation::loadAnyRequest(const std::shared_ptr<WSQVBaseRequestModel>& request, RequestDone done) {
  // Without a view there is no pool to join: nothing is loaded and done is not called.
  auto view = view_.lock();
  if (!view || !request) return;
  // Finished replies are dropped at the next load, not at the moment they answer.
  std::erase_if(replies_, [](const auto& reply) { return reply->isOver(); });
  auto reply = std::make_shared<Reply>(request, throughList(std::move(done)));
  replies_.push_back(reply);
  // Delegate and pool entry come before the load, so an answer finds its receiver. The pool entry
  // also keeps the request alive for the weak Reply and holds back poll() until the completion
  // calls leavePool().
  request->setDelegate(reply);
  auto& pool = view->conversationRequests();
  if (std::find(pool.begin(), pool.end(), request) == pool.end()) pool.push_back(request);
  request->loadWithIsLoadingMore(false);
}

// Wraps a completion so that the view is told of success or failure before done changes the rows
// or empties the pool. done runs with or without a view.
QVConversation::RequestDone QVConversation::throughList(RequestDone done) {
  return fnd::guard(this,
                    [done = std::move(done)](QVConversation& self, const std::shared_ptr<WSQVBaseRequestModel>& request,
                                             bool succeeded, const fnd::ErrorRef& error) {
                      if (auto view = self.view_.lock()) {
                        if (succeeded) {
                          view->conversationRequestDidSucceed(request);
                        } else {
                          view->conversationRequestDidFail(request, error);
                        }
                      }
                      done(request, succeeded, error);
                    });
}

// Finds the request by address. poll() starts nothing while the pool has an entry, so a completion
// that skipped this call on any of its paths would stop the polling.
void QVConversation::leavePool(const WSQVBaseRequestModel& request) {
  if (auto view = view_.lock())
    std::erase_if(view->conversationRequests(), [&](const auto& m) { return m.get() == &request; });
}

// The view is held weakly. Once it is gone the rows can still change, and this does nothing.
void QVConversation::show(QVConversationView::Scroll scroll) {
  if (auto view = view_.lock()) view->conversationShowRows(scroll);
}

void QVConversation::loadPictures() {
  if (auto view = view_.lock()) view->conversationLoadPictures();
}

void QVConversation::trimTrailingRows() {
  if (auto view = view_.lock()) view->conversationTrimTrailingRows(*rows_);
}

// ---- Pages ----------------------------------------------------------------------------------------------

void QVConversation::loadFirstPage() { pmRequestModel()->loadLocalData(); }

// Does nothing before the first page has created the request, and nothing while a load runs, since
// first and older pages share that one request.
void QVConversation::loadOlderPageIfIdle() {
  if (pmRequestModel_ && !pmRequestModel_->inProgress()) pmRequestModel_->loadWithIsLoadingMore(true);
}

void QVConversation::cancelPageRequest() {
  if (pmRequestModel_) pmRequestModel_->clearDelegateAndCancel();
}

// Takes in a first page, which rebuilds the rows, or an older page, which goes on top. A cached
// answer is shown first and then starts a network load that comes back here with fromCache false.
void QVConversation::pageDidLoad(bool fromCache) {
  auto& model = *pmRequestModel_;
  auto view = view_.lock();
  auto rows = this->rows();
  // Taken out first because it belongs at the very top; it returns at row 0 only when the service
  // has still older messages.
  rows.removeCellItem(loadingCellItem());
  const auto& messages = model.privateMessageItems();
  if (!model.isLoadingMore()) {
    tmpCacheUrl_ = model.url();
    // Reading the conversation marks its messages read at the service.
    if (view) view->conversationFirstPageDidLoad();
    // Rows and ids are cleared together: an id left in the set would end the loop below before its
    // message had a row again.
    rows.clear();
    pmItemsSet_.clear();
    rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(kSpacerHeight));
    if (!messages.empty() && pmSessionItem_) pmSessionItem_->setLatestMessage(messages.front());
  }
  const bool more = model.hasMoreData();
  if (more) rows.insertCellItem(loadingCellItem(), 0);
  // Sums the heights of the added rows, less that of the loading row just removed. With a loading
  // row 50 high and three new rows of 60, the offset is 180 - 50 = 130.
  double offset = -loadingCellItem()->cellHeight();
  std::shared_ptr<QVPrivateMessageCellItem> below;
  for (const auto& message : messages) {
    const std::string id = message->qvId().value_or("");
    if (pmItemsSet_.count(id)) break;
    // Cached rows are provisional and are rebuilt by the network answer, so their ids are not
    // recorded. mergeNewerMessages therefore collects ids from the rows as well.
    if (!fromCache) pmItemsSet_.insert(id);
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setRawObject(message);
    // The page runs from newest to oldest, so the message above a row is known one turn later: in
    // a page 30, 29, 28, row 30 gets the time of 29 when 29 is handled.
    if (below) below->setLastCreateTime(message->createTime());
    // The same index each time, below the loading row if there is one, so each older message
    // pushes the newer ones down: 30, 29, 28 ends as 28, 29, 30.
    rows.insertCellItem(row, more ? 1 : 0);
    offset += row->cellHeight();
    below = row;
  }
  for (const auto& failed : QVChatManager::getInstance()->failpmItemsWithSessionId(sesstionId())) {
    const std::string id = failed->qvId().value_or("");
    if (pmItemsSet_.count(id)) break;
    if (!fromCache) pmItemsSet_.insert(id);
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setRawObject(failed);
    row->setShowSipnner(false);
    // Inserts just above the last row, which is the spacer after a first page. The store gives its
    // records oldest first, so [.., spacer] becomes [.., f1, f2, spacer] in the right order.
    rows.insertCellItem(row, rows.cellItemsCount() - 1);
    offset += row->cellHeight();
  }
  if (!model.isLoadingMore()) {
    show(QVConversationView::Scroll::Bottom);
  } else {
    show(QVConversationView::Scroll::Stay);
    // The rows must be shown before the reading place is moved by their height. An older page
    // without messages moves nothing.
    if (!messages.empty() && view) view->conversationKeepReadingPlace(offset);
  }
  // An empty cache does not prove an empty conversation, so the row that says so waits for the
  // network's answer.
  if (fromCache) {
    model.loadWithIsLoadingMore(false);
  } else if (!rows.firstCellItemForClass<QVPrivateMessageCellItem>()) {
    showEmptyRowIfNothingLeft();
    show(QVConversationView::Scroll::Stay);
  }
  loadPictures();
}

// ---- Polling --------------------------------------------------------------------------------------------

void QVConversation::poll() {
  // A send in any conversation holds the poll back. The service may already have the message while
  // its row is still the fake one, and a merge, which ignores fake ids, would show it a second
  // time.
  auto view = view_.lock();
  if (!view || !view->conversationRequests().empty() || QVChatManager::getInstance()->postInProgress()) return;
  loadPrivateMessagesWithCount(kPollCount);
}

void QVConversation::loadPrivateMessagesWithCount(int64_t count) {
  // A new request for each poll leaves the paging state of the page request untouched.
  auto poll = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
  poll->setDisplayErrorInfo(false);
  poll->setCount(count);
  poll->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
  poll->setSimpleRemoveFromRequestPoolWhenFail(true);
  // A failed poll leaves the pool silently; the next tick polls again.
  loadRequest<WSQVInboxSessionMessagesRequestModel>(
      poll, fnd::guard(this, [](QVConversation& self, WSQVInboxSessionMessagesRequestModel& poll, bool succeeded,
                                const fnd::ErrorRef&) {
        // The merge comes first; the request then leaves the pool after success and failure alike,
        // which lets the next poll start.
        if (succeeded) self.mergeNewerMessages(poll.privateMessageItems());
        self.leavePool(poll);
      }));
}

bool QVConversation::mergeNewerMessages(const std::vector<std::shared_ptr<QVPrivateMessageItem>>& page) {
  auto rows = this->rows();
  // With fewer than two rows, such as before the first page or when just the empty row shows, rows
  // and ids stay untouched.
  if (rows.cellItemsCount() < 2) return false;
  // Merged by id, not from an anchor: a partner's message that reached the
  // service just before the user's own send has a smaller id than the
  // delivered message, and a poll that stopped at the newest shown id never
  // showed it. Every message of the reply the screen does not show yet joins.
  std::set<std::string> shown(pmItemsSet_.begin(), pmItemsSet_.end());
  // Adds the ids of rows from a cached page, which pmItemsSet_ lacks. Fake rows are left out
  // because their ids are local clock times, not ids of the service.
  for (const auto& message : rows.objectsOfClass<QVPrivateMessageItem>()) {
    if (!message->isFake()) shown.insert(message->qvId().value_or(""));
  }
  std::vector<std::shared_ptr<QVPrivateMessageItem>> fresh;
  for (const auto& message : page) {
    // insert() tests and records in one step, so a message repeated within the reply joins once.
    if (shown.insert(message->qvId().value_or("")).second) fresh.push_back(message);
  }
  if (fresh.empty()) return false;
  // Oldest first; each goes above the first delivered message with a larger
  // id (in its place among the messages shown), else at the end, below any
  // sending or failed rows.
  std::stable_sort(fresh.begin(), fresh.end(),
                   [](const auto& a, const auto& b) { return pmIdNumber(a->qvId()) < pmIdNumber(b->qvId()); });
  // The closing spacer is lifted off so that the end of the array is the end of the messages; a
  // new one is added after the loop.
  if (!rows.isEmpty() && rows.array()->back().objectAs<FWTablePlaceholderCellItem>())
    rows.removeCellItemAtIndex(rows.cellItemsCount() - 1);
  for (const auto& message : fresh) {
    pmItemsSet_.insert(message->qvId().value_or(""));
    const long long id = pmIdNumber(message->qvId());
    size_t at = rows.cellItemsCount();
    // With rows [loading, 10, 12, failed], message 11 stops at 12 and goes in at index 2. Message
    // 13 finds no larger id and goes in at index 5, below the failed row.
    for (size_t i = 0; i < rows.cellItemsCount(); ++i) {
      auto row = (*rows.array())[i].objectAs<QVPrivateMessageCellItem>();
      auto shownMessage = row ? row->message() : nullptr;
      if (shownMessage && !shownMessage->isFake() && pmIdNumber(shownMessage->qvId()) > id) {
        at = i;
        break;
      }
    }
    // The date rule against the message above, and for the one below against this one.
    double above = 0;
    // The nearest message row above counts, fake or delivered, while a loading row is skipped.
    // With none above, the time is 0.
    for (size_t i = at; i-- > 0;) {
      auto row = (*rows.array())[i].objectAs<QVPrivateMessageCellItem>();
      if (row && row->message()) {
        above = row->message()->createTime();
        break;
      }
    }
    auto row = std::make_shared<QVPrivateMessageCellItem>();
    row->setLastCreateTime(above);
    row->setRawObject(message);
    rows.insertCellItem(row, at);
    // The row that was pushed down now follows this message, so the time it compares with must
    // change too.
    if (at + 1 < rows.cellItemsCount()) {
      if (auto below = (*rows.array())[at + 1].objectAs<QVPrivateMessageCellItem>())
        below->setLastCreateTime(message->createTime());
    }
  }
  rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(kSpacerHeight));
  show(QVConversationView::Scroll::BottomAnimated);
  // The new rows' pictures and avatars (again when the scroll ends).
  loadPictures();
  postChanged();
  return true;
}

// ---- Sending --------------------------------------------------------------------------------------------

void QVConversation::postPMWithText(const std::string& text) {
  if (auto m = fakePMItemWithTextImage(text, nullptr)) postPMWithChatItemCellItemFailResend(m, nullptr, false);
}

void QVConversation::postPMWithImage(const std::shared_ptr<ui::Image>& image) {
  if (auto m = fakePMItemWithTextImage(std::nullopt, image)) postPMWithChatItemCellItemFailResend(m, nullptr, false);
}

std::shared_ptr<QVPrivateMessageItem> QVConversation::fakePMItemWithTextImage(const std::optional<std::string>& text,
                                                                              const std::shared_ptr<ui::Image>& image) {
  // An empty text is still a text and gets a message. If both text and picture were given, the
  // text would win.
  if (!text && !image) return nullptr;
  auto m = std::make_shared<QVPrivateMessageItem>();
  m->setFake(true);
  m->setSender(WSQVAccountItem::getInstance()->myselfPersonItem());
  if (!m->sender()) m->setSenderId(WSQVAccountItem::getInstance()->uid());
  // One clock reading gives both values: 1700.25 seconds becomes creation time 1700250 in
  // milliseconds and id "1700.250000". The failed-message store finds the message by that creation
  // time, so it must not change between a failure and the resend.
  const double now = fnd::now();
  m->setCreateTime(std::floor(now * 1000));
  m->setQvId(std::to_string(now));
  if (text) {
    m->setType(QVPrivateMessageItem::kTypeText);
    m->setMessage(text);
  } else {
    m->setType(QVPrivateMessageItem::kTypeImage);
    // The full picture stays with the message for the send; both sizes go into the picture cache
    // once the service has given their addresses.
    m->setOriginImage(image);
    m->setFakeImage(UIImageDrawing::reSize(image, {130, 130}));
  }
  return m;
}

// A first send builds its own row and ignores cellItem. A resend reuses the row passed in, which
// must not be null, because both result methods look for the row in the caller data.
void QVConversation::postPMWithChatItemCellItemFailResend(const std::shared_ptr<QVPrivateMessageItem>& message,
                                                          std::shared_ptr<QVPrivateMessageCellItem> cellItem,
                                                          bool resend) {
  if (!message) return;
  auto rows = this->rows();
  if (!resend) {
    // The trailing spacer and the empty-conversation row have to go before the new row is added,
    // or they would stand between it and the last message.
    trimTrailingRows();
    if (emptyCellItem_) rows.removeCellItem(emptyCellItem_);
    show(QVConversationView::Scroll::Stay);
    auto last = rows.lastCellItemForClass<QVPrivateMessageCellItem>();
    cellItem = std::make_shared<QVPrivateMessageCellItem>();
    cellItem->setLastCreateTime(last && last->message() ? last->message()->createTime() : 0);
    cellItem->setShowSipnner(true);
    cellItem->setRawObject(message);
    rows.addCellItem(cellItem);
    rows.addCellItem(std::make_shared<FWTablePlaceholderCellItem>(kSpacerHeight));
    show(QVConversationView::Scroll::BottomNextTurn);
    // The sender's avatar beside the new row (again when the scroll ends).
    loadPictures();
  } else {
    show(QVConversationView::Scroll::Stay);
  }
  auto manager = QVChatManager::getInstance();
  // Set before the post, so the result finds its receiver. shared_from_this() needs this
  // conversation to be owned by a shared_ptr, otherwise it throws.
  manager->setDelegate(std::static_pointer_cast<QVConversation>(shared_from_this()), sesstionId());
  // Both result methods read this array by position: the row at 0, the resend flag at 1.
  manager->postPMWithChatItemPersonIdInfo(message, partnerId(), fnd::Value::array({fnd::Value(cellItem), resend}),
                                          sesstionId());
}

// Turns the sending row into the delivered one in place. The fake message is taken from the row
// first, since its creation time is the key of the failed record and its pictures are still
// needed.
void QVConversation::qvChatManagerDelegateCallerDidGetResults(
    const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::Value&) {
  const fnd::Array* info = caller->userInfo().arrayPtr();
  if (!info || info->size() < 2) return;
  auto row = (*info)[0].objectAs<QVPrivateMessageCellItem>();
  const bool resend = (*info)[1].kind() == fnd::Value::Kind::Bool ? (*info)[1].boolValue() : false;
  auto fake = row ? row->message() : nullptr;
  auto delivered = caller->privateMessageItem();
  if (!row || !fake || !delivered) return;
  // A resend still has its record in the store; left there, it would come back as a failed row
  // with the next first page.
  if (resend) QVChatManager::getInstance()->failpmRemovePMItemSessionId(*fake, sesstionId());
  delivered->setFakeImage(fake->fakeImage());
  row->setRawObject(delivered);
  row->setShowSipnner(false);
  if (delivered->imageItem()) {
    // The pictures are already here, so they are filed under the service's addresses for the small
    // and the full size and need no download.
    auto cache = WSDownloadCache::getInstance();
    if (auto url = delivered->imageItem()->imageUrlForPM(); url && fake->fakeImage())
      cache->saveImageHeadersForUrl(fake->fakeImage(), {}, *url);
    if (auto url = delivered->imageItem()->imageUrlForFullScreen(); url && fake->originImage())
      cache->saveImageHeadersForUrl(fake->originImage(), {}, *url);
  }
  if (pmSessionItem_) {
    pmSessionItem_->setLatestMessage(delivered);
    // The message counts in milliseconds, the session in seconds: 1700000 becomes 1700.
    pmSessionItem_->setUpdateTime(delivered->createTime() / 1000);
  }
  // Without this the next poll could take the delivered message for a new one.
  pmItemsSet_.insert(delivered->qvId().value_or(""));
  show(QVConversationView::Scroll::Stay);
  // The service's copy: its sender's avatar and its picture at their addresses.
  loadPictures();
  postChanged();
}

void QVConversation::qvChatManagerDelegateCallerDidFailGetResultsWithError(
    const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::ErrorRef& error) {
  const fnd::Array* info = caller->userInfo().arrayPtr();
  if (!info || info->size() < 2) return;
  auto row = (*info)[0].objectAs<QVPrivateMessageCellItem>();
  const bool resend = (*info)[1].kind() == fnd::Value::Kind::Bool ? (*info)[1].boolValue() : false;
  auto fake = row ? row->message() : nullptr;
  if (!row || !fake) return;
  row->setShowSipnner(false);
  auto manager = QVChatManager::getInstance();
  // A fatal error ends the matter: a first send loses its row, a resend its stored record. After
  // another error, or none given, a first send is stored for a later try; a resend is in the store
  // already, and adding it again would double it.
  if (error && NSErrorVeynWebService::isFatalError(*error)) {
    if (resend) {
      manager->failpmRemovePMItemSessionId(*fake, sesstionId());
    } else {
      rows().removeCellItem(row);
    }
  } else if (!resend) {
    manager->failpmAddPMItemSessionId(*fake, sesstionId());
  }
  show(QVConversationView::Scroll::Stay);
}

// ---- Failed messages ------------------------------------------------------------------------------------

void QVConversation::resendFailedRow(const std::shared_ptr<QVPrivateMessageCellItem>& row) {
  // Asks the service for its latest messages before sending again, because a send can fail here
  // after the service has stored it. The answer goes to resendCheckDidLoad or resendCheckDidFail.
  auto failed = row ? row->message() : nullptr;
  if (!failed) return;
  for (const auto& checked : resendChecks_) {
    if (isSameFailedMessage(*checked, *failed)) return;  // already being checked
  }
  row->setShowSipnner(true);
  show(QVConversationView::Scroll::Stay);
  auto check = std::make_shared<WSQVInboxSessionMessagesRequestModel>();
  // Unlike a poll, this check was asked for by the person, so its error is displayed.
  check->setDisplayErrorInfo(true);
  check->setCount(kPollCount);
  check->setPersonId(personItem_ ? personItem_->qvId() : std::nullopt);
  check->setSimpleRemoveFromRequestPoolWhenFail(true);
  // The message, not its row: the conversation's first page may come back
  // meanwhile and build its rows again.
  resendChecks_.push_back(failed);
  // Both outcomes must take the message out of resendChecks_, or the test above would turn away
  // further tries.
  loadRequest<WSQVInboxSessionMessagesRequestModel>(
      check, fnd::guard(this, [failed](QVConversation& self, WSQVInboxSessionMessagesRequestModel& check,
                                       bool succeeded, const fnd::ErrorRef&) {
        if (!succeeded) {
          self.resendCheckDidFail(failed);
          self.leavePool(check);
        } else {
          self.resendCheckDidLoad(check, failed);
        }
      }));
}

// Comparing addresses would not do: after the first page is rebuilt from the store, a row can hold
// another object for the same message.
bool QVConversation::isSameFailedMessage(const QVPrivateMessageItem& a, const QVPrivateMessageItem& b) {
  // The failed-message store knows a message by its creation time.
  return a.createTime() == b.createTime() && a.type() == b.type();
}

std::shared_ptr<QVPrivateMessageCellItem> QVConversation::shownRowOfFailedMessage(
    const QVPrivateMessageItem& failed) const {
  for (size_t i = 0; i < rows().cellItemsCount(); ++i) {
    auto row = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(rows().cellItemForRow(i));
    auto message = row ? row->message() : nullptr;
    // Requires a fake message, so a row that has since become a delivered one is no longer found.
    if (message && message->isFake() && isSameFailedMessage(*message, failed)) return row;
  }
  return nullptr;
}

// Looks for a message from the user of the same type and, for a text, the same wording. Pictures
// are matched by type and time alone. Without an own id nothing matches.
std::shared_ptr<QVPrivateMessageItem> QVConversation::storedCopyOfFailedMessage(
    const QVPrivateMessageItem& failed, const std::vector<std::shared_ptr<QVPrivateMessageItem>>& page) {
  const auto me = WSQVAccountItem::getInstance()->uid();
  std::shared_ptr<QVPrivateMessageItem> found;
  for (const auto& message : page) {
    if (!message || !me || message->senderId() != me || message->type() != failed.type()) continue;
    if (failed.type() == QVPrivateMessageItem::kTypeText && message->message() != failed.message()) continue;
    // The two times come from different clocks, the device's and the service's, so a somewhat
    // earlier copy still fits. With a window of 60000, a message made at 1000000 accepts copies
    // from 940000 on; there is no upper limit.
    if (message->createTime() < failed.createTime() - kStoredCopyWindowMillis) continue;
    // The oldest that fits: the first send's copy, not a later message alike.
    if (!found || pmIdNumber(message->qvId()) < pmIdNumber(found->qvId())) found = message;
  }
  return found;
}

void QVConversation::resendCheckDidLoad(const WSQVInboxSessionMessagesRequestModel& check,
                                        const std::shared_ptr<QVPrivateMessageItem>& checked) {
  std::erase(resendChecks_, checked);
  // check can still be read below, because Reply::answer holds the request until the completion
  // returns.
  leavePool(check);
  // Deleted meanwhile: nothing to send.
  auto row = shownRowOfFailedMessage(*checked);
  if (!row) return;
  // The row may have been rebuilt during the check, so from here on its own message counts, not
  // the one the check began with.
  auto failed = row->message();
  auto stored = storedCopyOfFailedMessage(*failed, check.privateMessageItems());
  if (!stored) {
    // A row rebuilt from the store has its spinner off, so it is switched on again for the send.
    row->setShowSipnner(true);
    postPMWithChatItemCellItemFailResend(failed, row, true);
    return;
  }
  // The service has it: no second send; the failed record goes.
  QVChatManager::getInstance()->failpmRemovePMItemSessionId(*failed, sesstionId());
  const std::string id = stored->qvId().value_or("");
  // The id set alone is not enough, since rows from a cached page are not in it.
  bool shown = pmItemsSet_.count(id) > 0;
  for (const auto& message : rows().objectsOfClass<QVPrivateMessageItem>()) {
    if (!message->isFake() && message->qvId() == stored->qvId()) shown = true;
  }
  // If, for example, a poll has already brought the stored copy, the failed row is surplus and
  // goes. Otherwise the failed row itself becomes the stored message and keeps its small picture.
  if (shown) {
    updateNextCellItemTimeWithDeleteCellItem(row);
    rows().removeCellItem(row);
  } else {
    stored->setFakeImage(failed->fakeImage());
    row->setRawObject(stored);
    row->setShowSipnner(false);
    pmItemsSet_.insert(id);
  }
  show(QVConversationView::Scroll::Stay);
  postChanged();
}

void QVConversation::resendCheckDidFail(const std::shared_ptr<QVPrivateMessageItem>& checked) {
  // With the entry gone, resendFailedRow accepts the message again.
  std::erase(resendChecks_, checked);
  // Unknown whether the service has it: the message stays failed (the request
  // family's error message says why) until the person tries again.
  if (auto row = shownRowOfFailedMessage(*checked)) row->setShowSipnner(false);
  show(QVConversationView::Scroll::Stay);
}

void QVConversation::deleteFailedRow(const std::shared_ptr<QVPrivateMessageCellItem>& row) {
  if (!row || !row->message()) return;
  // Has to come before the removal, because it finds the next row through this row's index.
  updateNextCellItemTimeWithDeleteCellItem(row);
  QVChatManager::getInstance()->failpmRemovePMItemSessionId(*row->message(), sesstionId());
  rows().removeCellItem(row);
  // When no message is left, the loading row and spacer go too, so that showEmptyRowIfNothingLeft
  // finds the list empty.
  if (shouldClearData()) rows().clear();
  showEmptyRowIfNothingLeft();
  show(QVConversationView::Scroll::Stay);
}

// ---- Deleting -------------------------------------------------------------------------------------------

void QVConversation::deleteDeliveredRow(const std::shared_ptr<QVPrivateMessageCellItem>& row,
                                        std::function<void(bool)> done) {
  // Without a row or message nothing is sent, and done is not called.
  if (!row || !row->message()) return;
  auto model = std::make_shared<WSQVDeletePrivateMessageRequestModel>();
  model->setPrivateMessageId(row->message()->qvId());
  loadRequest<WSQVDeletePrivateMessageRequestModel>(
      model, fnd::guard(this, [row, done = std::move(done)](QVConversation& self,
                                                            WSQVDeletePrivateMessageRequestModel& request,
                                                            bool succeeded, const fnd::ErrorRef&) {
        if (!succeeded) {
          // The row stays; the request family reports the error.
          if (done) done(false);
          self.leavePool(request);
          return;
        }
        // The cached first page still contains the message and would show it again the next time
        // the conversation opens.
        self.forgetCachedFirstPage();
        // Called while the row is still in the list; the rows change after it returns.
        if (done) done(true);
        self.leavePool(request);
        self.updateNextCellItemTimeWithDeleteCellItem(row);
        self.rows().removeCellItem(row);
        if (self.shouldClearData()) self.rows().clear();
        self.showEmptyRowIfNothingLeft();
        self.show(QVConversationView::Scroll::Stay);
        self.postChanged();
      }));
}

// Hands the deleted row's previous time to the row below. With messages at 100, 200 and 300,
// deleting 200 changes the time that row 300 compares with from 200 to 100. If a spacer follows,
// nothing changes.
ui::IndexPath QVConversation::updateNextCellItemTimeWithDeleteCellItem(
    const std::shared_ptr<QVPrivateMessageCellItem>& item) {
  auto rows = this->rows();
  uint64_t index = rows.rowIndexForCellItem(item);
  if (index == FWTableRows::kNotFound) index = 0;
  if (auto next = std::dynamic_pointer_cast<QVPrivateMessageCellItem>(rows.cellItemForRow(index + 1)))
    next->setLastCreateTime(item->lastCreateTime());
  return ui::IndexPath{0, static_cast<long>(index)};
}

// Sending and failed rows count as messages too; spacers and the loading row do not.
bool QVConversation::shouldClearData() const { return !rows().firstCellItemForClass<QVPrivateMessageCellItem>(); }

// A list is empty here only after the view has trimmed its trailing rows. The cached first page is
// dropped as well, so that it cannot bring back messages of a conversation now shown as empty.
void QVConversation::showEmptyRowIfNothingLeft() {
  trimTrailingRows();
  if (rows().isEmpty()) {
    forgetCachedFirstPage();
    rows().addCellItem(emptyCellItem());
  }
}

// The address is known once a first page has loaded; before that there is nothing to remove.
void QVConversation::forgetCachedFirstPage() {
  if (tmpCacheUrl_) NQDownloadCache::sharedCache()->removeCachedDataForURL(*tmpCacheUrl_);
}

// Posted after merged polls, deliveries, a stored copy found by a resend check, and deletions at
// the service. Failed sends, deleted failed rows and page loads do not post it.
void QVConversation::postChanged() { fnd::NotificationCenter::defaultCenter().post(kChangedNotification); }
