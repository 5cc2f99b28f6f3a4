// QVConversation: one private conversation between the signed-in user and
// another person, as the rows of the list that shows it, oldest at the top:
// its pages (the stored first page, then the network's; older pages above),
// the poll that merges newer messages by id, the sends through the chat
// manager (a spinner row that becomes the service's copy, or a failed row),
// the failed messages of the conversation (shown after the newest delivered
// one; resent after a read of the newest page, deleted) and the deletion of
// delivered messages at the service. Each of its requests answers its own
// completion; its screen (QVConversationView) shows the rows and keeps the
// input bar.
//
// Rows, top to bottom: the loading row while older pages exist, one
// QVPrivateMessageCellItem per message (oldest first), one per failed message,
// and a 20-point spacer; the empty row alone when there is no message.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Messages/QVChatManager.h"
#include "Class/RUXI-Common/Lists/FWTableRows.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/URL.h"

class FWTableEmptyCellItem;
class FWTableLoadingCellItem;
class QVPMSessionItem;
class QVPersonItem;
class QVPrivateMessageCellItem;
class QVPrivateMessageItem;
class WSQVBaseRequestModel;
class WSQVInboxSessionMessagesRequestModel;
namespace ui {
class Image;
}  // namespace ui

// What a conversation asks of the screen that shows it.
class QVConversationView {
 public:
  // Where the table goes after the rows are shown again.
  enum class Scroll {
    Stay,
    Bottom,          // to the newest row at once
    BottomAnimated,  // new rows come into view
    BottomNextTurn,  // animated, on the run loop's next turn (a row was just sent)
  };
  virtual ~QVConversationView();
  // The table shows the rows again, then scrolls.
  virtual void conversationShowRows(Scroll scroll) = 0;
  // An older page went in above: the table's content offset that keeps the
  // message being read in its place.
  virtual void conversationKeepReadingPlace(double offset) = 0;
  // The pictures and avatars of the rows on screen load (after the list's short delay).
  virtual void conversationLoadPictures() = 0;
  // Takes the trailing loading, load-more and spacer rows off the rows.
  virtual void conversationTrimTrailingRows(fnd::Array& rows) = 0;
  // The height of the row that says the conversation is empty.
  virtual double conversationEmptyRowHeight() = 0;
  // A first page came, stored or from the network.
  virtual void conversationFirstPageDidLoad() = 0;
  // The screen's running requests: the conversation's own join them (a poll
  // waits while any runs; the screen cancels them when it goes away).
  virtual std::vector<std::shared_ptr<WSQVBaseRequestModel>>& conversationRequests() = 0;
  // The screen's list handling of a reply, before the request's own completion.
  virtual void conversationRequestDidSucceed(const std::shared_ptr<WSQVBaseRequestModel>& request) = 0;
  virtual void conversationRequestDidFail(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                          const fnd::ErrorRef& error) = 0;
};

class QVConversation : public fnd::Object, public QVChatManagerDelegate {
 public:
  static constexpr const char* kChangedNotification = "QVNotificationPM_Changed";
  static constexpr const char* kEmptyTip = "你还没有收到聊天";
  static constexpr double kSpacerHeight = 20;
  // A poll and a resend's read of the newest page ask for this many messages.
  static constexpr int64_t kPollCount = 20;
  // A stored message counts as the failed one when made at most this long before it (clocks differ).
  static constexpr double kStoredCopyWindowMillis = 10 * 60 * 1000;

  QVConversation();
  ~QVConversation() override;
  RUXI_CLASS(QVConversation, fnd::Object)

  // The screen that shows the rows (held weakly).
  void setView(const std::shared_ptr<QVConversationView>& view) { view_ = view; }
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> p) { personItem_ = std::move(p); }
  // The inbox's row of the conversation: its latest message and time follow the conversation.
  const std::shared_ptr<QVPMSessionItem>& pmSessionItem() const { return pmSessionItem_; }
  void setPmSessionItem(std::shared_ptr<QVPMSessionItem> s) { pmSessionItem_ = std::move(s); }
  // "<own id>.<partner id>": the failed-message store's key.
  std::string sesstionId() const;

  // The rows (the array the screen's table reads).
  FWTableRows rows() const { return FWTableRows(rows_); }
  const std::shared_ptr<fnd::Array>& rowArray() const { return rows_; }
  const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& pmRequestModel();
  const std::shared_ptr<FWTableLoadingCellItem>& loadingCellItem();
  const std::shared_ptr<FWTableEmptyCellItem>& emptyCellItem();
  // The ids of the messages shown that came from the network, of the failed
  // ones shown and of those sent from here: what a reply has that is new.
  const std::set<std::string>& pmItemsSet() const { return pmItemsSet_; }

  // ---- Pages ------------------------------------------------------------------------------------------
  // The stored first page when there is one, then the network's.
  void loadFirstPage();
  // The loading row is about to show: the next older page, unless one is on its way.
  void loadOlderPageIfIdle();
  // Stops the page request (the screen goes away; sends go on).
  void cancelPageRequest();

  // ---- Polling ----------------------------------------------------------------------------------------
  // Asks for the newest page, unless a request of the screen or a send runs.
  void poll();
  void loadPrivateMessagesWithCount(int64_t count);
  // Every message of a reply (newest first) not shown yet joins, oldest first,
  // above the first delivered message with a larger id, else at the end.
  // Whether any joined.
  bool mergeNewerMessages(const std::vector<std::shared_ptr<QVPrivateMessageItem>>& page);

  // ---- Sending ----------------------------------------------------------------------------------------
  void postPMWithText(const std::string& text);
  void postPMWithImage(const std::shared_ptr<ui::Image>& image);
  // A message made here by the signed-in user (fake until the service's copy comes); nil for neither.
  std::shared_ptr<QVPrivateMessageItem> fakePMItemWithTextImage(const std::optional<std::string>& text,
                                                                const std::shared_ptr<ui::Image>& image);
  // A new message gets a spinner row at the end; a resend keeps its row.
  void postPMWithChatItemCellItemFailResend(const std::shared_ptr<QVPrivateMessageItem>& message,
                                            std::shared_ptr<QVPrivateMessageCellItem> cellItem, bool resend);
  void qvChatManagerDelegateCallerDidGetResults(const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller,
                                                const fnd::Value& results) override;
  void qvChatManagerDelegateCallerDidFailGetResultsWithError(
      const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::ErrorRef& error) override;

  // ---- Failed messages --------------------------------------------------------------------------------
  // The newest page is read first: a message the service stored although its
  // reply failed (an empty reply keeps the message as failed) takes the failed
  // row's place instead of being sent twice; otherwise the message is sent again.
  void resendFailedRow(const std::shared_ptr<QVPrivateMessageCellItem>& row);
  // The row and its record go; nothing is asked of the service.
  void deleteFailedRow(const std::shared_ptr<QVPrivateMessageCellItem>& row);
  // A message of the page that is the failed message as the service stored it, or nil.
  static std::shared_ptr<QVPrivateMessageItem> storedCopyOfFailedMessage(
      const QVPrivateMessageItem& failed, const std::vector<std::shared_ptr<QVPrivateMessageItem>>& page);
  // Whether two failed messages are one (the failed-message store's key).
  static bool isSameFailedMessage(const QVPrivateMessageItem& a, const QVPrivateMessageItem& b);
  // The row showing this failed message now, or nil.
  std::shared_ptr<QVPrivateMessageCellItem> shownRowOfFailedMessage(const QVPrivateMessageItem& failed) const;

  // ---- Deleting ---------------------------------------------------------------------------------------
  // Deletes a delivered message at the service; `done` runs with the outcome
  // before the row goes (a refused deletion leaves the row).
  void deleteDeliveredRow(const std::shared_ptr<QVPrivateMessageCellItem>& row, std::function<void(bool)> done);
  // The next row's previous-message time becomes the removed row's; its index path.
  ui::IndexPath updateNextCellItemTimeWithDeleteCellItem(const std::shared_ptr<QVPrivateMessageCellItem>& item);
  // No message row is left.
  bool shouldClearData() const;

 private:
  class Reply;
  using RequestDone =
      std::function<void(const std::shared_ptr<WSQVBaseRequestModel>&, bool succeeded, const fnd::ErrorRef&)>;
  // Loads a request with the screen's others; its reply goes through the
  // screen's list handling, then to `done` (the error is nil on success).
  template <class Model>
  void loadRequest(const std::shared_ptr<Model>& request,
                   std::function<void(Model&, bool, const fnd::ErrorRef&)> done) {
    loadAnyRequest(request,
                   [done = std::move(done)](const std::shared_ptr<WSQVBaseRequestModel>& r, bool succeeded,
                                            const fnd::ErrorRef& e) { done(static_cast<Model&>(*r), succeeded, e); });
  }
  void loadAnyRequest(const std::shared_ptr<WSQVBaseRequestModel>& request, RequestDone done);
  // The reply's way: the screen's list handling, then `done`, while the conversation lives.
  RequestDone throughList(RequestDone done);
  void leavePool(const WSQVBaseRequestModel& request);
  void pageDidLoad(bool fromCache);
  void resendCheckDidLoad(const WSQVInboxSessionMessagesRequestModel& check,
                          const std::shared_ptr<QVPrivateMessageItem>& checked);
  void resendCheckDidFail(const std::shared_ptr<QVPrivateMessageItem>& checked);
  // The partner's id ("" without one).
  std::string partnerId() const;
  void showEmptyRowIfNothingLeft();
  void forgetCachedFirstPage();
  void postChanged();
  // What the screen does with the rows (nothing without a screen).
  void show(QVConversationView::Scroll scroll);
  void loadPictures();
  void trimTrailingRows();

  std::weak_ptr<QVConversationView> view_;
  std::shared_ptr<fnd::Array> rows_;
  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVPMSessionItem> pmSessionItem_;
  std::shared_ptr<WSQVInboxSessionMessagesRequestModel> pmRequestModel_;
  std::shared_ptr<Reply> pageReply_;
  std::shared_ptr<FWTableLoadingCellItem> loadingCellItem_;
  std::shared_ptr<FWTableEmptyCellItem> emptyCellItem_;
  std::set<std::string> pmItemsSet_;
  std::optional<fnd::URL> tmpCacheUrl_;
  // The failed messages whose newest-page read runs.
  std::vector<std::shared_ptr<QVPrivateMessageItem>> resendChecks_;
  // The delegates of the requests that run (each goes with its answer).
  std::vector<std::shared_ptr<Reply>> replies_;
};
