// QVShareViewController: the small compose screen in which the user sees and
// edits the text the server posts on an outside network in the user's name
// (the microblog service 2, QQ microblog 8, QZone 16) through the share proxy.
//
// Kinds (shareType): 0 edit only, 1 an item (post or album) prefilled from its
// template, 2 a free text with a picture, 3 a custom send (the invite screen,
// QVInviteComposeViewController). The text holds at most 105 UTF-16 units:
// the counter shows what is left (red below 0) and the send button is enabled
// only for a text of 1 to 105 units.
//
// An item's text: its template filled with the author's name (for 2 and 8 the
// author's name on that network, "@name", fetched first within 5 s; the item's
// author name when there is none or the fetch fails) and its caption, cut with
// "...」" so that the whole fits. Server templates are filled by our own "%@"
// substitution; slots without a value stay empty.
//
// Sending shows the HUD and locks the text and the button; success toasts the
// success text, tells the delegate and closes the screen; failure toasts the
// failure text, unlocks and tells the delegate, keeping the text. Results of
// the author fetch and of the send act on the screen that started them (held
// weakly): a screen that went away is told nothing.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/TextView.h"

namespace ui {
class BarButtonItem;
class Label;
}  // namespace ui
class QVShareable;
class QVTImageView;
class QVTPublishTextView;
class WSQVPersonInfoRequestModel;
class WSQVShareBaseRequestModel;
class WSQVShareCommonRequestModel;

class QVShareViewControllerDelegate {
 public:
  virtual ~QVShareViewControllerDelegate() = default;
  virtual void shareFinishedSuccess() {}
  virtual void shareFinishedFailure() {}
};

class QVShareViewController : public QVRXBaseViewController, public ui::TextViewDelegate {
 public:
  static constexpr long kMaxLength = 105;
  // The author request's time limit, seconds.
  static constexpr double kPersonInfoTimeout = 5;
  // What is kept for the caption: 104 less the name and the template.
  static constexpr long kCaptionBudget = 104;
  static constexpr const char* kCaptionSuffix = "...」";

  enum ShareType : unsigned { kEditOnly = 0, kShareItem = 1, kShareCommon = 2, kCustomSend = 3 };

  QVShareViewController();
  ~QVShareViewController() override;
  RUXI_CLASS(QVShareViewController, QVRXBaseViewController)

  // Every argument stored (the title as navTitle).
  void initWithTitleDelegatePlatformShareTypeMessageTextImageImageUrlStringSuccessMessageFailureMessagePlaceHolder(
      const std::string& title, const std::shared_ptr<QVShareViewControllerDelegate>& delegate, unsigned platform,
      unsigned shareType, std::optional<std::string> messageText, ui::ImageRef image,
      std::optional<std::string> imageUrlString, std::string successMessage, std::string failureMessage,
      std::string placeHolder, std::vector<std::string> platformUserNames = {}, std::vector<std::string> userIds = {},
      fnd::Array statIds = {});
  // Type 1: titled by the item's author name, "分享" on the send button.
  static std::shared_ptr<QVShareViewController> initWithShareItemPlatform(const std::shared_ptr<QVShareable>& item,
                                                                          unsigned platform);
  // Type 2, titled "分享给好友".
  static std::shared_ptr<QVShareViewController> initCommonShareWithPlatformMessageImageUrlString(
      unsigned platform, std::optional<std::string> message, std::optional<std::string> imageUrlString);
  static std::shared_ptr<QVShareViewController>
  initCommonShareWithPlatformMessageImageUrlStringPlaceHolderSuccessMessageFailureMessage(
      unsigned platform, std::optional<std::string> message, std::optional<std::string> imageUrlString,
      std::string placeHolder, std::string successMessage, std::string failureMessage);

  // ---- State ----
  std::shared_ptr<QVShareViewControllerDelegate> shareDelegate() const { return shareDelegate_.lock(); }
  void setShareDelegate(const std::shared_ptr<QVShareViewControllerDelegate>& d) { shareDelegate_ = d; }
  unsigned shareType() const { return shareType_; }
  unsigned platform() const { return platform_; }
  const std::shared_ptr<QVShareable>& shareItem() const { return shareItem_; }
  const std::string& navTitle() const { return navTitle_; }
  const std::string& rightNavigationButtonTitle() const { return rightNavigationButtonTitle_; }
  void setRightNavigationButtonTitle(std::string t) { rightNavigationButtonTitle_ = std::move(t); }
  const std::string& placeHolder() const { return placeHolder_; }
  const std::optional<std::string>& messageText() const { return messageText_; }
  void setMessageText(std::optional<std::string> t) { messageText_ = std::move(t); }
  const std::optional<std::string>& messageImageUrl() const { return messageImageUrl_; }
  const ui::ImageRef& messageImage() const { return messageImage_; }
  void setMessageImage(ui::ImageRef image) { messageImage_ = std::move(image); }
  const std::string& successAlertMessage() const { return successAlertMessage_; }
  const std::string& failureAlertMessage() const { return failureAlertMessage_; }
  const std::vector<std::string>& platformUserNames() const { return platformUserNames_; }
  const std::vector<std::string>& userIds() const { return userIds_; }
  const fnd::Array& statIds() const { return statIds_; }

  // ---- Views and requests ----
  const std::shared_ptr<QVTImageView>& sendingPhotoView() const { return sendingPhotoView_; }
  const std::shared_ptr<QVTPublishTextView>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::Label>& wordCountLabel() const { return wordCountLabel_; }
  const std::shared_ptr<ui::BarButtonItem>& sendButtonItem() const { return sendButtonItem_; }
  const std::shared_ptr<WSQVPersonInfoRequestModel>& personInfoRequestModel() const { return personInfoRequestModel_; }
  const std::shared_ptr<WSQVShareBaseRequestModel>& shareRequestModel() const { return shareRequestModel_; }
  const std::shared_ptr<WSQVShareCommonRequestModel>& shareCommonRequestModel() const {
    return shareCommonRequestModel_;
  }
  // Whether the send button takes taps.
  bool sendEnabled() const;

  // ---- Steps ----
  // The send of type 3; the base does nothing.
  virtual void processShareWithSucessFailure(std::function<void()> success, std::function<void()> failure) {}
  // A template filled with the name (the item's author name when the given one
  // is nil or blank) and the caption limited to what the budget leaves; without
  // a caption, the name after one space.
  std::string shareMessageTemplateUserNameCaption(const std::string& messageTemplate,
                                                  const std::optional<std::string>& userName,
                                                  const std::optional<std::string>& caption) const;
  // The fetched person's name on the network (2 microblog, 8 QQ microblog) as "@name"; nil without one.
  std::optional<std::string> userNameOnPlatform() const;
  void userInfoCallBackWithTemplateUserNameSummary(const std::string& messageTemplate,
                                                   const std::optional<std::string>& userName,
                                                   const std::optional<std::string>& summary);
  void count();
  void checkWeiboLength();
  void sendButtonPressed(const fnd::ObjectRef& sender);
  void shareStep();
  void success();
  void failure();
  void dismissSelfViewController();

  // ---- Fills "%@" slots of a server text in order; slots past the values stay empty ----
  static std::string fillTemplate(const std::string& text, const std::vector<std::string>& values);

  // ---- Overrides ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  // Leaving the screen cancels and drops its requests.
  void cancelAppRequests() override;
  void backButtonPressed(const fnd::ObjectRef& sender) override;
  // "关闭" of the modal stack: as the back button.
  void cancelButtonPressed(const fnd::ObjectRef& sender) override;
  void textViewDidChange(ui::TextView& view) override;

 protected:
  // Lets the view and the editor take touches again (results, failures).
  void unlockAfterSend();
  // The caption handed to the template of an item, by network.
  std::optional<std::string> itemCaptionForTemplate() const;
  void buildItemText();
  std::shared_ptr<QVShareViewController> self();

  std::weak_ptr<QVShareViewControllerDelegate> shareDelegate_;
  unsigned shareType_ = kEditOnly;
  unsigned platform_ = 0;
  std::shared_ptr<QVShareable> shareItem_;
  std::string navTitle_;
  std::string rightNavigationButtonTitle_ = "发送";
  std::string placeHolder_;
  std::optional<std::string> messageText_;
  std::optional<std::string> messageImageUrl_;
  ui::ImageRef messageImage_;
  std::string successAlertMessage_;
  std::string failureAlertMessage_;
  std::vector<std::string> platformUserNames_;
  std::vector<std::string> userIds_;
  fnd::Array statIds_;

  std::shared_ptr<ui::View> panelView_;
  std::shared_ptr<QVTImageView> sendingPhotoView_;
  std::shared_ptr<QVTPublishTextView> contentView_;
  std::shared_ptr<ui::Label> wordCountLabel_;
  std::shared_ptr<ui::BarButtonItem> sendButtonItem_;
  std::shared_ptr<WSQVPersonInfoRequestModel> personInfoRequestModel_;
  std::shared_ptr<WSQVShareBaseRequestModel> shareRequestModel_;
  std::shared_ptr<WSQVShareCommonRequestModel> shareCommonRequestModel_;
};
