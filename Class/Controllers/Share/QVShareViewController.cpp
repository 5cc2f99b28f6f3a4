/*
 * Runs a compose screen that sends an edited text, with a picture, to a network chosen by platform
 * number. A factory method stores the settings, viewDidLoad builds the views from them, and for an
 * item the text is then composed from its template, on some platforms after a request for the
 * author's name there. Each text change passes through count, which refreshes the counter and the
 * send button. Sending waits briefly, then shareStep picks a request by share type; both outcomes
 * return through success or failure, which inform the delegate and either close the screen or
 * unlock it for another try.
 */
#include "Class/Controllers/Share/QVShareViewController.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/QVHorizontalSeparator.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/Controllers/Share/QVShareable.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPeopleRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVShareRequestModels.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

// Nil, empty and whitespace-only texts all count as blank, so a user name made of spaces is
// replaced by the author's name.
bool isBlank(const std::optional<std::string>& text) { return !text || fnd::trimWhitespaceAndNewlines(*text).empty(); }

// Counts the "%@" places of a template. Each "%" is consumed together with the character after it,
// so "%%@" holds no slot: the pair "%%" is taken first and the "@" is left alone. A "%" at the
// very end is ignored.
size_t slotCount(const std::string& text) {
  size_t count = 0;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '%') continue;
    if (text[i + 1] == '@') ++count;
    ++i;  // "%%" and "%@" are read as one.
  }
  return count;
}

// Signed on purpose: the callers subtract lengths from limits and need negative results, which an
// unsigned length would wrap. Lengths are in UTF-16 units, so an emoji outside the basic plane
// counts as 2.
long utf16Long(const std::string& text) { return static_cast<long>(fnd::utf16Length(text)); }

}  // namespace

QVShareViewController::QVShareViewController() = default;

// A press of the send button leaves shareStep scheduled on the main run loop for 0.3 seconds; the
// pending call is removed here so that none remains for a destroyed screen.
QVShareViewController::~QVShareViewController() { fnd::RunLoop::main().cancelPerforms(this); }

// Needs the screen to be owned by a shared_ptr already, so it can't be used from the constructor.
std::shared_ptr<QVShareViewController> QVShareViewController::self() {
  return std::static_pointer_cast<QVShareViewController>(shared_from_this());
}

// ---- Initialisers -------------------------------------------------------------------------------------

void QVShareViewController::
    initWithTitleDelegatePlatformShareTypeMessageTextImageImageUrlStringSuccessMessageFailureMessagePlaceHolder(
        const std::string& title, const std::shared_ptr<QVShareViewControllerDelegate>& delegate, unsigned platform,
        unsigned shareType, std::optional<std::string> messageText, ui::ImageRef image,
        std::optional<std::string> imageUrlString, std::string successMessage, std::string failureMessage,
        std::string placeHolder, std::vector<std::string> platformUserNames, std::vector<std::string> userIds,
        fnd::Array statIds) {
  // Only stores values; the views are made from them in viewDidLoad, so this has to run before the
  // view loads.
  navTitle_ = title;
  shareDelegate_ = delegate;
  platform_ = platform;
  shareType_ = shareType;
  messageText_ = std::move(messageText);
  messageImage_ = std::move(image);
  messageImageUrl_ = std::move(imageUrlString);
  successAlertMessage_ = std::move(successMessage);
  failureAlertMessage_ = std::move(failureMessage);
  placeHolder_ = std::move(placeHolder);
  platformUserNames_ = std::move(platformUserNames);
  userIds_ = std::move(userIds);
  statIds_ = std::move(statIds);
}

// No message text is passed, because buildItemText composes it from the item's template once the
// views exist. The item and the button title are set after the shared initialiser, which doesn't
// take them, and still before the view loads. A null item gives an empty title and no picture
// link.
std::shared_ptr<QVShareViewController> QVShareViewController::initWithShareItemPlatform(
    const std::shared_ptr<QVShareable>& item, unsigned platform) {
  auto screen = std::make_shared<QVShareViewController>();
  screen->initWithTitleDelegatePlatformShareTypeMessageTextImageImageUrlStringSuccessMessageFailureMessagePlaceHolder(
      item ? item->shareableAuthorName().value_or("") : "", nullptr, platform, kShareItem, std::nullopt, nullptr,
      item ? item->shareableImageUrlString() : std::nullopt, "分享成功", "分享失败", "分享内容");
  screen->shareItem_ = item;
  screen->rightNavigationButtonTitle_ = "分享";
  return screen;
}

std::shared_ptr<QVShareViewController> QVShareViewController::initCommonShareWithPlatformMessageImageUrlString(
    unsigned platform, std::optional<std::string> message, std::optional<std::string> imageUrlString) {
  return initCommonShareWithPlatformMessageImageUrlStringPlaceHolderSuccessMessageFailureMessage(
      platform, std::move(message), std::move(imageUrlString), "分享内容", "分享成功", "分享失败");
}

std::shared_ptr<QVShareViewController>
QVShareViewController::initCommonShareWithPlatformMessageImageUrlStringPlaceHolderSuccessMessageFailureMessage(
    unsigned platform, std::optional<std::string> message, std::optional<std::string> imageUrlString,
    std::string placeHolder, std::string successMessage, std::string failureMessage) {
  // The text is known up front here, so it goes in as the message and no item is set; shareStep
  // later sends it with the picture link through the common request.
  auto screen = std::make_shared<QVShareViewController>();
  screen->initWithTitleDelegatePlatformShareTypeMessageTextImageImageUrlStringSuccessMessageFailureMessagePlaceHolder(
      "分享给好友", nullptr, platform, kShareCommon, std::move(message), nullptr, std::move(imageUrlString),
      std::move(successMessage), std::move(failureMessage), std::move(placeHolder));
  return screen;
}

// ---- Layout -------------------------------------------------------------------------------------------

void QVShareViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  setTitle(navTitle_);
  // Made before the text view is filled, since count ends by switching this button on or off.
  sendButtonItem_ = UIBarButtonItemQVTheme::initWithTitleTargetAction(
      rightNavigationButtonTitle_,
      {nullptr, "sendButtonPressed:", fnd::guard(this, &QVShareViewController::sendButtonPressed)});
  setRightBarButtonItem(sendButtonItem_, false);

  // The screen does not extend under the bars: its content starts below them.
  const double top = navigationController() && !navigationBarHidden() ? 64 : 0;
  const ui::Rect bounds = view()->bounds();
  panelView_ = std::make_shared<ui::View>(ui::Rect{0, top, bounds.width(), std::max(0.0, bounds.height() - top)});
  panelView_->setAutoresizingMask(18);
  view()->addSubview(panelView_);

  sendingPhotoView_ = std::make_shared<QVTImageView>(ui::Rect{15, 15, 46, 46});
  // A picture handed over directly wins over the link; the link is loaded only when there is none.
  if (messageImage_) {
    sendingPhotoView_->setImage(messageImage_);
  } else {
    sendingPhotoView_->loadImageWithImageUrl(messageImageUrl_);
  }
  panelView_->addSubview(sendingPhotoView_);

  contentView_ = std::make_shared<QVTPublishTextView>();
  contentView_->setFont(UIFontRUXI::ruxiFontLarge());
  contentView_->setFrame({77, 13, 230, 144});
  contentView_->setBackgroundColor(ui::Color::clearColor());
  contentView_->setPlaceholder(placeHolder_);
  contentView_->setDelegate(std::dynamic_pointer_cast<ui::TextViewDelegate>(shared_from_this()));
  contentView_->addToSuperView(*panelView_);
  if (messageText_) {
    contentView_->setText(*messageText_);
    // The text now lives in the text view. Clearing the field means that a value found in it later
    // can only come from an item's template, which is what shareStep tests for.
    messageText_.reset();
  }

  wordCountLabel_ = std::make_shared<ui::Label>(ui::Rect{13, 135, 46, 16});
  wordCountLabel_->setBackgroundColor(ui::Color::clearColor());
  wordCountLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  panelView_->addSubview(wordCountLabel_);

  panelView_->addSubview(QVHorizontalSeparator::separatorWithOrigin({0, 157}, static_cast<unsigned>(bounds.width())));

  // Has to follow the creation of the text view and the counter label, because the item text is
  // written to the first and counted into the second.
  if (shareType_ == kShareItem) buildItemText();
  // Also needed when the item text is still waiting for the author's name: the view is empty then,
  // so the counter shows the full allowance and the send button is disabled.
  count();
  if (!statIds_.empty()) FWStat::getInstance()->addStatObjectForType(fnd::Value(statIds_), 8);
}

void QVShareViewController::viewWillAppear(bool animated) {
  QVRXBaseViewController::viewWillAppear(animated);
  if (contentView_) contentView_->becomeFirstResponder();
}

// Detaches each request from its callbacks before dropping it, so a late reply doesn't act on a
// screen that is being left. The base class does its own cancelling last.
void QVShareViewController::cancelAppRequests() {
  if (personInfoRequestModel_) personInfoRequestModel_->clearDelegateAndCancel();
  if (shareRequestModel_) shareRequestModel_->clearDelegateAndCancel();
  if (shareCommonRequestModel_) shareCommonRequestModel_->clearDelegateAndCancel();
  personInfoRequestModel_.reset();
  shareRequestModel_.reset();
  shareCommonRequestModel_.reset();
  QVRXBaseViewController::cancelAppRequests();
}

// ---- The text of an item --------------------------------------------------------------------------------

std::string QVShareViewController::fillTemplate(const std::string& text, const std::vector<std::string>& values) {
  fnd::Array filled;
  const size_t slots = std::max(slotCount(text), values.size());
  for (size_t i = 0; i < slots; ++i) filled.push_back(fnd::Value(i < values.size() ? values[i] : std::string()));
  return fnd::substituteTemplate(text, filled);
}

// Joins title and summary inside corner brackets: title "A" and summary "B" give 「A B」, title "A"
// alone gives 「A」. Without a title the summary is returned bare, possibly empty, and an empty
// caption selects the shorter filling of the template.
std::optional<std::string> QVShareViewController::itemCaptionForTemplate() const {
  const std::string title = shareItem_->shareableTitle().value_or("");
  const std::string summary = shareItem_->shareableSummary().value_or("");
  if (!title.empty()) return summary.empty() ? "「" + title + "」" : "「" + title + " " + summary + "」";
  return summary;
}

void QVShareViewController::buildItemText() {
  if (!shareItem_) return;
  const std::string messageTemplate = shareItem_->shareableMessageTemplateWithPlatfrom(platform_).value_or("");
  // Platforms without bit 2 or 8, such as 16, need no name lookup: the text is built at once from
  // the author's own name and the plain summary, without the title or brackets used on the other
  // path.
  if (!(platform_ & 2) && !(platform_ & 8)) {
    std::string text = shareMessageTemplateUserNameCaption(messageTemplate, shareItem_->shareableAuthorName(),
                                                           shareItem_->shareableSummary());
    messageText_ = text;
    contentView_->setText(text);
    count();
    return;
  }
  // The author's name on that network is asked first.
  view()->setUserInteractionEnabled(false);
  ui::ProgressHUD::showAtPoint(view()->convertPointToView({view()->bounds().width() / 2, 220}, nullptr));
  const std::optional<std::string> caption = itemCaptionForTemplate();
  // Template and caption are captured by value because the reply arrives after this method has
  // returned. A failed lookup, or a person without a name on that network, falls back to the
  // item's author name, so the text gets composed either way.
  auto finish = [messageTemplate, caption](QVShareViewController& screen, bool fetched) {
    std::optional<std::string> name = fetched ? screen.userNameOnPlatform() : std::nullopt;
    if (!name) name = screen.shareItem_->shareableAuthorName();
    screen.userInfoCallBackWithTemplateUserNameSummary(messageTemplate, name, caption);
  };
  // Kept in a member because userNameOnPlatform reads the fetched person from it when the reply
  // comes, and cancelAppRequests has to reach it.
  personInfoRequestModel_ = WSQVBaseRequestModel::createWithSuccessBlockFailureBlock<WSQVPersonInfoRequestModel>(
      fnd::guard(this, [finish](QVShareViewController& screen) { finish(screen, true); }),
      fnd::guard(this, [finish](QVShareViewController& screen) { finish(screen, false); }));
  personInfoRequestModel_->setUserId(shareItem_->shareableAuthorId());
  personInfoRequestModel_->setTimeout(kPersonInfoTimeout);
  personInfoRequestModel_->load();
}

// Gives the mention form of the name, "li" becoming "@li". The platform is compared for equality
// here, while buildItemText tests bits, so a combined value such as 10 triggers the lookup but
// yields no name.
std::optional<std::string> QVShareViewController::userNameOnPlatform() const {
  auto person = personInfoRequestModel_ ? personInfoRequestModel_->personItem() : nullptr;
  if (!person) return std::nullopt;
  std::optional<std::string> name;
  if (platform_ == 2) name = person->sinaName();
  if (platform_ == 8) name = person->tencentName();
  if (!name || name->empty()) return std::nullopt;
  return "@" + *name;
}

void QVShareViewController::userInfoCallBackWithTemplateUserNameSummary(const std::string& messageTemplate,
                                                                        const std::optional<std::string>& userName,
                                                                        const std::optional<std::string>& summary) {
  std::string text = shareMessageTemplateUserNameCaption(messageTemplate, userName, summary);
  // Remembers the composed text apart from the editable one, so shareStep can tell that the
  // template itself produced nothing.
  messageText_ = text;
  ui::ProgressHUD::dismiss();
  view()->setUserInteractionEnabled(true);
  contentView_->setText(text);
  count();
}

std::string QVShareViewController::shareMessageTemplateUserNameCaption(
    const std::string& messageTemplate, const std::optional<std::string>& userName,
    const std::optional<std::string>& caption) const {
  std::string name = isBlank(userName) ? (shareItem_ ? shareItem_->shareableAuthorName().value_or("") : "") : *userName;
  // Without a caption only the name is filled in, with a space before it: "来自%@" and "li" give "来自
  // li". Any second slot becomes empty.
  if (!caption || caption->empty()) return fillTemplate(messageTemplate, {" " + name});
  // Length of the fixed words alone, as each "%@" takes two units that vanish on filling:
  // "分享%@的%@" has 7 units and 2 slots, so 7 - 4 = 3.
  const long templateLength = utf16Long(messageTemplate) - 2 * static_cast<long>(slotCount(messageTemplate));
  // The caption gets what name and fixed words leave over; with the name "@li" and 3 fixed units
  // that is kCaptionBudget - 6. Only the caption is shortened, and a long name can push the budget
  // below zero, in which case the caption becomes empty.
  const long budget = kCaptionBudget - utf16Long(name) - templateLength;
  std::string limited = *caption;
  if (utf16Long(limited) > budget) {
    // Too little room for the suffix: the caption is cut without it (or left out).
    limited =
        budget >= utf16Long(kCaptionSuffix)
            ? NSStringRuXiOriginTools::limitToWidthWithSuffix(limited, static_cast<size_t>(budget), kCaptionSuffix)
            : fnd::utf16SubstringTo(limited, static_cast<size_t>(std::max(0L, budget)));
  }
  return fillTemplate(messageTemplate, {name, limited});
}

// ---- Counting -------------------------------------------------------------------------------------------

void QVShareViewController::count() {
  if (!contentView_) return;
  const std::string text = contentView_->text();
  contentView_->reSizeContentSizeWithText(text);
  contentView_->reSetContentOffset();
  const long length = utf16Long(text);
  // Shows what is left, not what is used, and goes negative past the limit: 3 units too many read
  // "-3". A text of exactly kMaxLength shows 0 and stays grey.
  wordCountLabel_->setText(fnd::format("%ld", kMaxLength - length));
  wordCountLabel_->setTextColor(length <= kMaxLength ? UIColorRUXI::ruxiDarkGrayColor() : UIColorRUXI::ruxiRedColor());
  checkWeiboLength();
}

void QVShareViewController::checkWeiboLength() {
  const long length = contentView_ ? utf16Long(contentView_->text()) : 0;
  // Empty text can't be sent, while a text of only spaces counts as text. The upper limit is
  // inclusive, matching the colour of the counter.
  const bool enabled = length > 0 && length <= kMaxLength;
  if (!sendButtonItem_) return;
  sendButtonItem_->setEnabled(enabled);
  // The item may wrap a control of its own as custom view; that control gets the same state so
  // that both agree.
  if (auto button = std::dynamic_pointer_cast<ui::Control>(sendButtonItem_->customView())) button->setEnabled(enabled);
}

bool QVShareViewController::sendEnabled() const { return sendButtonItem_ && sendButtonItem_->isEnabled(); }

void QVShareViewController::textViewDidChange(ui::TextView&) { count(); }

// ---- Sending --------------------------------------------------------------------------------------------

void QVShareViewController::sendButtonPressed(const fnd::ObjectRef&) {
  // The button is already disabled past the limit, so this catches a press that arrives
  // regardless.
  if (utf16Long(contentView_->text()) > kMaxLength) {
    ui::AlertView::make("", "内容太长", "好")->show();
    return;
  }
  contentView_->resignFirstResponder();
  // In this mode nothing is sent and the delegate isn't called; the screen just closes.
  if (shareType_ == kEditOnly) {
    dismissSelfViewController();
    return;
  }
  // The text is read in shareStep, after the delay, so what is sent is the content at that moment
  // and not at the press.
  fnd::RunLoop::main().performAfterDelay(this, 0.3, fnd::guard(this, &QVShareViewController::shareStep));
}

void QVShareViewController::shareStep() {
  const std::string text = contentView_->text();
  // An empty template result with nothing typed: there is nothing to send.
  if (messageText_ && messageText_->empty() && text.empty()) {
    UIAlertViewRUXI::postAlertWithMessage(successAlertMessage_);
    dismissSelfViewController();
    return;
  }
  ui::ProgressHUD::show();
  // Text and button stay locked while the request runs, so the text can't change and a second send
  // can't start. failure unlocks them again; success closes the screen.
  contentView_->setUserInteractionEnabled(false);
  if (sendButtonItem_) sendButtonItem_->setEnabled(false);
  if (auto button = sendButtonItem_ ? std::dynamic_pointer_cast<ui::Control>(sendButtonItem_->customView()) : nullptr)
    button->setEnabled(false);
  auto onSuccess = fnd::guard(this, [](QVShareViewController& screen) {
    ui::ProgressHUD::dismiss();
    screen.success();
  });
  auto onFailure = fnd::guard(this, [](QVShareViewController& screen) {
    ui::ProgressHUD::dismiss();
    screen.failure();
  });
  if (shareType_ == kShareCommon) {
    shareCommonRequestModel_ = std::make_shared<WSQVShareCommonRequestModel>();
    shareCommonRequestModel_->initWithPlatformImageUrlContentString(platform_, messageImageUrl_, text, onSuccess,
                                                                    onFailure);
    shareCommonRequestModel_->load();
    return;
  }
  // The sending is left to processShareWithSucessFailure, which receives the same two callbacks;
  // one of them has to be called, or the progress display and the locks stay.
  if (shareType_ == kCustomSend) {
    processShareWithSucessFailure(onSuccess, onFailure);
    return;
  }
  // The request is chosen by the class name of the item, which the QVShareable interface is not
  // asked for; the cast reaches it through fnd::Object. A missing item, or one that isn't such an
  // object, gives an empty name.
  const auto* object = dynamic_cast<const fnd::Object*>(shareItem_.get());
  shareRequestModel_ = WSQVShareBaseRequestModel::shareRequestModelWithPlatform(
      platform_, object ? object->className() : std::string(),
      shareItem_ ? shareItem_->shareableItemId() : std::nullopt, text, onSuccess, onFailure);
  if (!shareRequestModel_) {
    // Only posts and albums go through the share proxy.
    onFailure();
    return;
  }
  shareRequestModel_->load();
}

void QVShareViewController::unlockAfterSend() {
  view()->setUserInteractionEnabled(true);
  if (contentView_) contentView_->setUserInteractionEnabled(true);
}

void QVShareViewController::success() {
  // The delegate hears of the success before the message appears and the screen closes, so it is
  // called while the screen is still in place.
  if (auto delegate = shareDelegate()) delegate->shareFinishedSuccess();
  view()->setUserInteractionEnabled(true);
  UIAlertViewRUXI::postAlertWithMessage(successAlertMessage_);
  dismissSelfViewController();
}

void QVShareViewController::failure() {
  unlockAfterSend();
  UIAlertViewRUXI::postAlertWithMessage(failureAlertMessage_);
  // Comes after the unlocking to restore the send button from the current text length; the screen
  // stays open with the text kept, ready for another try.
  checkWeiboLength();
  if (auto delegate = shareDelegate()) delegate->shareFinishedFailure();
}

void QVShareViewController::dismissSelfViewController() {
  auto nav = navigationController();
  // A navigation stack that was presented just for this screen is dismissed as a whole, because
  // its only screen can't be popped. With two or more screens, or a stack that wasn't presented,
  // just this one is popped; without a navigation controller nothing happens.
  if (nav && nav->presentingViewController() && nav->viewControllers().size() == 1) {
    nav->dismissViewController(true);
    return;
  }
  if (nav) nav->popViewController(true);
}

// Leaving without a successful send is reported as a failure. A delegate can therefore hear of
// failure more than once: after a failed request and again when the user then goes back.
void QVShareViewController::backButtonPressed(const fnd::ObjectRef& sender) {
  ui::ProgressHUD::dismiss();
  QVRXBaseViewController::backButtonPressed(sender);
  if (auto delegate = shareDelegate()) delegate->shareFinishedFailure();
}

void QVShareViewController::cancelButtonPressed(const fnd::ObjectRef& sender) {
  // Hides the progress display first, since it is shown apart from this screen's own views and a
  // request may still be running.
  ui::ProgressHUD::dismiss();
  QVRXBaseViewController::cancelButtonPressed(sender);
  if (auto delegate = shareDelegate()) delegate->shareFinishedFailure();
}
