// QVPMSessionDetailViewController: the screen of one private conversation
// between the signed-in user and another person, as chat bubbles, oldest at
// the top. The conversation itself (QVConversation: its pages, the poll, the
// merge by id, sends and failed messages) is a model under the screen; the
// screen shows its rows. Its first appearance shows the stored first page,
// then the network's; older pages load above the messages when the top row
// shows, keeping the reading place. A 6-second poll while the screen shows
// (and one at once on a private-message push) merges the newer messages,
// unless a request of the screen or a send runs. Messages sent from here show
// at once with a spinner and become the service's copies; failed ones keep a
// failure button and come back after the newest delivered message when the
// conversation is opened again. The bubbles' sheets (resend or delete a failed
// message; copy or delete a delivered one), the sender's profile, the picture
// full screen and the links are the screen's.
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

#include "Class/Controllers/Messages/QVConversation.h"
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
                                        public QVConversationView,
                                        public JXComposeToolBarDelegate,
                                        public ImagePickerControllerDelegate {
 public:
  static constexpr const char* kChangedNotification = QVConversation::kChangedNotification;
  static constexpr const char* kPushReceivedNotification = "kN_PM_Push_Recieved";
  static constexpr double kPollInterval = 6.0;
  static constexpr const char* kEmptyTip = QVConversation::kEmptyTip;
  static constexpr double kToolbarHeight = 44;
  static constexpr double kEmojiPanelHeight = 216;
  static constexpr size_t kMaxTextLength = 1000;  // UTF-16 units
  static constexpr double kMaxImageWidth = 640;
  static constexpr const char* kBlankTextTip = "请输入聊天内容";
  static constexpr const char* kTooLongTextTip = "内容不能超过1000字";

  QVPMSessionDetailViewController();
  ~QVPMSessionDetailViewController() override;
  RUXI_CLASS(QVPMSessionDetailViewController, QVListTableViewController)

  // The conversation the screen shows.
  const std::shared_ptr<QVConversation>& conversation() const { return conversation_; }
  const std::shared_ptr<QVPersonItem>& personItem() const { return conversation_->personItem(); }
  void setPersonItem(std::shared_ptr<QVPersonItem> p) { conversation_->setPersonItem(std::move(p)); }
  const std::shared_ptr<QVPMSessionItem>& pmSessionItem() const { return conversation_->pmSessionItem(); }
  void setPmSessionItem(std::shared_ptr<QVPMSessionItem> s) { conversation_->setPmSessionItem(std::move(s)); }
  // "<own id>.<partner id>".
  std::string sesstionId() const { return conversation_->sesstionId(); }
  const std::shared_ptr<WSQVInboxSessionMessagesRequestModel>& pmRequestModel() {
    return conversation_->pmRequestModel();
  }
  const std::shared_ptr<FWTableLoadingCellItem>& loadingCellItem() { return conversation_->loadingCellItem(); }
  const std::shared_ptr<FWTableEmptyCellItem>& emptyCellItem() { return conversation_->emptyCellItem(); }
  const std::set<std::string>& pmItemsSet() const { return conversation_->pmItemsSet(); }
  bool isPolling() const { return unreadInfoTimer_ != nullptr; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Polling --------------------------------------------------------------------------------
  // The timer's tick and a private-message push: the conversation polls.
  void unreadInfoTimer();

  // ---- Sending --------------------------------------------------------------------------------
  void postPMWithText(const std::string& text);
  void postPMWithImage(const std::shared_ptr<ui::Image>& image);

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
  // The failed message is sent again, unless the service stored it (QVConversation::resendFailedRow).
  void resendFailPM(const fnd::Value& info);
  void deleteFailPM(const fnd::Value& info);
  // The activity overlay while the service deletes; the conversation stays usable.
  void deletePrivateMessage(const fnd::Value& info);

  void tableViewWillDisplayCellForRowAtIndexPathWithCellItem(FWTableView& table, FWTableViewCell& cell,
                                                             const ui::IndexPath& path,
                                                             const std::shared_ptr<FWTableCellItem>& item) override;

  // ---- The conversation's view ------------------------------------------------------------------
  void conversationShowRows(Scroll scroll) override;
  void conversationKeepReadingPlace(double offset) override;
  void conversationLoadPictures() override;
  void conversationTrimTrailingRows(fnd::Array& rows) override;
  double conversationEmptyRowHeight() override;
  void conversationFirstPageDidLoad() override;
  std::vector<std::shared_ptr<WSQVBaseRequestModel>>& conversationRequests() override { return requestPool(); }
  void conversationRequestDidSucceed(const std::shared_ptr<WSQVBaseRequestModel>& request) override;
  void conversationRequestDidFail(const std::shared_ptr<WSQVBaseRequestModel>& request,
                                  const fnd::ErrorRef& error) override;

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
  std::shared_ptr<QVPrivateMessageCellItem> messageRowOfInfo(const fnd::Value& info) const;

  std::shared_ptr<QVConversation> conversation_;
  std::shared_ptr<fnd::Timer> unreadInfoTimer_;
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
