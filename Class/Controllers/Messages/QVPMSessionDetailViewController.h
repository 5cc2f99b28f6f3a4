// QVPMSessionDetailViewController: one private conversation between the
// signed-in user and another person, as chat bubbles, oldest at the top. Its
// first appearance shows the stored first page, then the network's; older pages
// load above the messages when the top row shows, keeping the reading place. A
// 6-second poll while the screen shows (and one at once on a private-message
// push) appends the newer messages, unless a request of the screen or a send
// runs. Messages sent from here show at once with a spinner and become the
// service's copies; failed ones keep a failure button and come back after the
// newest delivered message when the conversation is opened again.
//
// The input bar at the bottom (JXPMComposeToolBar) sends its text on the return
// key (blank texts and texts over 1000 UTF-16 units are refused with a toast)
// and a picked photo, at most 640 points wide; it rides on the keyboard, and a
// drag of the conversation or the photo button lowers it. Its switch button
// raises the emoji panel instead (the emoji keyboard, 216 points high): a key
// types its emoji at the caret, delete takes back one whole character, and the
// panel's send button (enabled while the trimmed text has content) sends as
// the return key does.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <set>
#include <vector>
#include <string>

#include "Class/Controllers/Messages/QVChatManager.h"
#include "Class/Controllers/Publish/JXComposeToolBar.h"
#include "Class/RUXI-Common/Images/ImagePickerController.h"
#include "Class/RUXI-Common/Lists/QVListTableViewController.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/URL.h"

class FWTableEmptyCellItem;
class FWTableLoadingCellItem;
class JXCustomKeyboardCViewController;
class JXPMComposeToolBar;
class QVPMSessionItem;
class QVPersonItem;
class QVPrivateMessageCellItem;
class QVPrivateMessageItem;
class WSQVInboxSessionMessagesRequestModel;
namespace fnd {
class Timer;
}
namespace ui {
class Image;
class View;
}  // namespace ui

class QVPMSessionDetailViewController : public QVListTableViewController,
                                        public QVChatManagerDelegate,
                                        public JXComposeToolBarDelegate,
                                        public ImagePickerControllerDelegate {
 public:
  static constexpr const char* kChangedNotification = "QVNotificationPM_Changed";
  static constexpr const char* kPushReceivedNotification = "kN_PM_Push_Recieved";
  static constexpr double kPollInterval = 6.0;
  static constexpr const char* kEmptyTip = "你还没有收到聊天";
  static constexpr double kToolbarHeight = 44;
  static constexpr double kEmojiPanelHeight = 216;
  static constexpr size_t kMaxTextLength = 1000;  // UTF-16 units
  static constexpr double kMaxImageWidth = 640;
  static constexpr const char* kBlankTextTip = "请输入聊天内容";
  static constexpr const char* kTooLongTextTip = "内容不能超过1000字";

  QVPMSessionDetailViewController();
  ~QVPMSessionDetailViewController() override;
  RUXI_CLASS(QVPMSessionDetailViewController, QVListTableViewController)

  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> p) { personItem_ = std::move(p); }
  const std::shared_ptr<QVPMSessionItem>& pmSessionItem() const { return pmSessionItem_; }
  void setPmSessionItem(std::shared_ptr<QVPMSessionItem> s) { pmSessionItem_ = std::move(s); }
  // "<own id>.<partner id>".
  std::string sesstionId() const;
  const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& pmRequestModel();
  const std::shared_ptr<FWTableLoadingCellItem>& loadingCellItem();
  const std::shared_ptr<FWTableEmptyCellItem>& emptyCellItem();
  const std::set<std::string>& pmItemsSet() const { return pmItemsSet_; }
  bool isPolling() const { return unreadInfoTimer_ != nullptr; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Polling --------------------------------------------------------------------------------
  void unreadInfoTimer();
  void loadPrivateMessagesWithCount(int64_t count);

  // ---- Sending --------------------------------------------------------------------------------
  void postPMWithText(const std::string& text);
  void postPMWithImage(const std::shared_ptr<ui::Image>& image);
  std::shared_ptr<QVPrivateMessageItem> fakePMItemWithTextImage(const std::optional<std::string>& text,
                                                                const std::shared_ptr<ui::Image>& image);
  void postPMWithChatItemCellItemFailResend(const std::shared_ptr<QVPrivateMessageItem>& message,
                                            std::shared_ptr<QVPrivateMessageCellItem> cellItem, bool resend);
  void qvChatManagerDelegateCallerDidGetResults(const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller,
                                                const fnd::Value& results) override;
  void qvChatManagerDelegateCallerDidFailGetResultsWithError(
      const std::shared_ptr<WSQVBasePostPrivateMessageRequestModel>& caller, const fnd::ErrorRef& error) override;

  // ---- Row actions (info: the list's cell-action dictionary) -----------------------------------
  // The failure button: a sheet of "重新发送", "删除" and "取消".
  void qvPrivateMessageCellOperationButtonPressedWithInfo(const fnd::Value& info);
  // A long press on a delivered message: "复制" (texts only), "删除" and "取消".
  void qvPrivateMessageCellLongPressedWithInfo(const fnd::Value& info);
  // The sender's profile (the user's own messages too).
  void qvPrivateMessageCellAvaterPressedWithInfo(const fnd::Value& info);
  // The picture of a sent or received photo, full screen from the bubble.
  void qvPrivateMessageCellImagePressedWithInfo(const fnd::Value& info);
  // A link of a text message, through the program's URL handler.
  void qvPrivateMessageCellLinkPressedWithInfo(const fnd::Value& info);
  // The display text on the pasteboard, and a toast saying so.
  void copyPrivateMessage(const fnd::Value& info);
  // The newest page is read first: a message the service stored although its
  // reply failed (an empty reply keeps the message as failed) takes the failed
  // row's place instead of being sent twice; otherwise the message is sent again.
  void resendFailPM(const fnd::Value& info);
  // A message of the page that is the failed message as the service stored it, or nil.
  static std::shared_ptr<QVPrivateMessageItem> storedCopyOfFailedMessage(
      const QVPrivateMessageItem& failed, const std::vector<std::shared_ptr<QVPrivateMessageItem>>& page);
  // Whether two failed messages are one (the failed-message store's key).
  static bool isSameFailedMessage(const QVPrivateMessageItem& a, const QVPrivateMessageItem& b);
  // The row showing this failed message now, or nil.
  std::shared_ptr<QVPrivateMessageCellItem> shownRowOfFailedMessage(const QVPrivateMessageItem& failed);
  void deleteFailPM(const fnd::Value& info);
  void deletePrivateMessage(const fnd::Value& info);

  // ---- Requests -------------------------------------------------------------------------------
  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;
  using QVListTableViewController::webServiceCallerDidFailGetResultsWithError;
  using QVListTableViewController::webServiceCallerDidGetResults;
  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;

  // The next row's previous-message time becomes the removed row's; its index path.
  ui::IndexPath updateNextCellItemTimeWithDeleteCellItem(const std::shared_ptr<QVPrivateMessageCellItem>& item);
  bool shouldClearData() const;
  // A stored message counts as the failed one when made at most this long before it (clocks differ).
  static constexpr double kStoredCopyWindowMillis = 10 * 60 * 1000;

  // ---- Input bar ------------------------------------------------------------------------------
  const std::shared_ptr<JXPMComposeToolBar>& toolbar() const { return toolbar_; }
  void viewDidAppear(bool animated) override;
  // The return key: the trimmed text is sent when it has content and at most 1000 UTF-16 units.
  void jxComposeToolBarDelegateReturnOperation() override;
  void jxComposeToolBarDelegateChangeComposeInputType(unsigned long type) override;
  // The photo button: lowers the keyboard, then a sheet of "从相册上传", "拍照" (with a camera) and "取消".
  void toolbarImageButtonPressed(const fnd::ObjectRef& sender);
  void imagePickerAlbum(const fnd::Value& info);
  void imagePickerPhoto(const fnd::Value& info);
  void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePickerController& picker,
                                                          const fnd::Dictionary& info) override;
  bool respondsToDidCancel() const override { return true; }
  void imagePickerControllerDidCancel(ImagePickerController& picker) override;
  // The picture as it is sent: at most 640 points wide, proportions kept, never enlarged.
  static ui::ImageRef imageForSending(const ui::ImageRef& picked);
  // Content and indicator insets: top 64, the given bottom.
  void setTableViewInsetsWithBottomValue(double bottom);
  // The emoji panel is up or the text view is the first responder.
  bool keboardHasShow();
  // Hides (or shows) the emoji panel; hiding also lowers the system keyboard.
  void layoutOtherMenuViewHiden(bool hide);
  void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
  // Rows a send or a poll added come into view by an animated scroll to the
  // bottom: their pictures and avatars load when it ends.
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  // A keyboard will show or hide: the bar follows its top (typing with the system keyboard only).
  void keyboardChanged(const ui::Rect& keyboardFrame, uint64_t options, double duration, bool showing);
  // The emoji keyboard, made on first use: its view starts transparent at the table's height in the
  // screen's view; its keys type into the bar's text at the caret, its delete key deletes backward,
  // its send button is the return key.
  const std::shared_ptr<JXCustomKeyboardCViewController>& cunstomKeyBoardController();
  // The emoji panel (the emoji keyboard's view), brought to the front.
  std::shared_ptr<ui::View> emotionManagerView();

 private:
  void resendCheckDidLoad(const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& check);
  void resendCheckDidFail(const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& check);
  // The newest-page reads of resends in flight (each carries its failed message as user info).
  std::vector<std::shared_ptr<WSQVInboxSessionMessagesRequestModel>> resendChecks_;
  void pageDidLoad(WSQVInboxSessionMessagesRequestModel& model, bool fromCache);
  void pollDidLoad(const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& poll);
  // Takes off the trailing loading, load-more and spacer rows.
  void trimTrailingRows();
  void showEmptyRowIfNothingLeft();
  void forgetCachedFirstPage();
  void postChanged();
  std::shared_ptr<QVPrivateMessageCellItem> messageRowOfInfo(const fnd::Value& info) const;

  std::shared_ptr<QVPersonItem> personItem_;
  std::shared_ptr<QVPMSessionItem> pmSessionItem_;
  std::shared_ptr<WSQVInboxSessionMessagesRequestModel> pmRequestModel_;
  std::shared_ptr<FWTableLoadingCellItem> loadingCellItem_;
  std::shared_ptr<FWTableEmptyCellItem> emptyCellItem_;
  std::shared_ptr<fnd::Timer> unreadInfoTimer_;
  std::set<std::string> pmItemsSet_;
  std::optional<fnd::URL> tmpCacheUrl_;
  bool firstAppearanceDone_ = false;
  fnd::NotificationCenter::Token pushObserver_;
  // The input bar.
  void setUpToolbar();
  // The emoji panel's send button follows the bar's trimmed text.
  void updateEmojiSendEnable();
  std::shared_ptr<JXPMComposeToolBar> toolbar_;
  std::shared_ptr<ImagePickerController> imagePicker_;
  std::vector<fnd::NotificationCenter::Token> keyboardObservers_;
  std::shared_ptr<JXCustomKeyboardCViewController> cunstomKeyBoardController_;
  bool appearedOnce_ = false;
};
