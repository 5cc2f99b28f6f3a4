/*
 * Takes a phone number and starts the step that the screen's action type calls for: binding,
 * registering or setting a password. The two binding actions request a code directly, while the
 * others first ask the server for the number's status and let statusDidArrive choose.
 * lastMobileNumber_ and countDownTime_ together decide whether a code already requested can be
 * used again without another request. The skip button, where shown, goes back or registers with
 * the provider's profile. Results reach the caller through successBlock_ and failureBlock_.
 */
#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/Account/WeiboEngine.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

constexpr double kBindPhoneRegisteredToastDelay = 0.7;
constexpr double kBindPhoneNextWidth = 112;
constexpr double kBindPhoneNextHeight = 37;

// Turns anything but a string into an empty word, which equals none of the words tested in
// statusDidArrive, so no code is requested for it.
std::string bindPhoneStatusWord(const fnd::Value& status) {
  return status.isString() ? status.string() : std::string();
}

}  // namespace

QVBindPhoneNumberViewController::QVBindPhoneNumberViewController(int64_t actionType)
    : phoneNumberActionType_(actionType), wbEngine_(WeiboEngine::getInstance()) {
  setSupportGestruePop(false);
}

// The timer is scheduled on the main run loop, so it is invalidated explicitly and not merely
// released.
QVBindPhoneNumberViewController::~QVBindPhoneNumberViewController() { stopCountDown(); }

std::shared_ptr<QVBindPhoneNumberViewController> QVBindPhoneNumberViewController::makeWithEntry(
    const QVLoginManager::PhoneNumberEntry& entry) {
  // The fields are filled before the view loads, because viewDidLoad reads newRegister_ both
  // directly and through hideSkip.
  auto screen = std::make_shared<QVBindPhoneNumberViewController>(entry.action);
  screen->setNewRegister(entry.newRegister);
  screen->setAccessTokenFrom3thParty(entry.accessTokenFrom3thParty);
  screen->setOpenId(entry.openId);
  screen->setSuccessBlock(entry.successBlock);
  screen->setFailureBlock(entry.failureBlock);
  return screen;
}

// Without a title for the action the result is nullopt, and viewDidLoad then leaves the title
// unset.
std::optional<std::string> QVBindPhoneNumberViewController::titleWithAction() const {
  switch (phoneNumberActionType_) {
    case QVLoginManager::kMobileActionBind3thParty:
    case QVLoginManager::kMobileActionBindAndPassword: return "绑定手机号";
    case QVLoginManager::kMobileActionRegister: return "注册新用户";
    case QVLoginManager::kMobileActionPassword: return "设置密码";
    default: return std::nullopt;
  }
}

// A true result makes viewDidLoad create the skip button; false leaves the next button alone in
// the centre.
bool QVBindPhoneNumberViewController::hideSkip() const {
  auto manager = QVLoginManager::getInstance();
  const bool signedIn = WSQVAccountItem::getInstance()->isLoggedIn();
  auto constants = WSQVUserSettings::sharedConstantItem();
  const uint64_t source = manager->currentUserSource();
  // Applies only while signed out. A signed-in person with the QQ source passes on to the last
  // rule, which looks at newRegister_.
  if (source == QVLoginManager::kSourceTencent && !signedIn)
    return constants->skipQQBindOnRegister() && phoneNumberActionType_ != QVLoginManager::kMobileActionRegister;
  // Returns in either case, so a signed-in person with this source gets false whatever
  // newRegister_ says.
  if (source == QVLoginManager::kSourceSina) return !signedIn && constants->skipSinaBindOnRegister();
  return newRegister_ && phoneNumberActionType_ != QVLoginManager::kMobileActionRegister;
}

void QVBindPhoneNumberViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  using Self = QVBindPhoneNumberViewController;
  view()->setBackgroundColor(ui::Color::whiteColor());
  if (auto title = titleWithAction()) setTitle(*title);
  if (WSQVAccountItem::getInstance()->isLoggedIn() && newRegister_)
    navigationItem()->setLeftBarButtonItem(UIBarButtonItemQVTheme::placeHolderButtonItem());
  const double width = view()->bounds().width();
  // The content starts under the navigation bar (placed in viewWillLayoutSubviews).
  contentView_ = std::make_shared<ui::View>(view()->bounds());
  view()->addSubview(contentView_);

  fieldBackground_ = std::make_shared<ui::ImageView>(RoundedRectMake(15, 25, width - 30, 37));
  // The caps of 4 points keep the image's left and top edges unstretched as it grows to the width
  // of the field.
  if (ui::ImageRef image = ui::Image::imageNamed("textfield_bg")) fieldBackground_->setImage(image->stretchable(4, 4));
  contentView_->addSubview(fieldBackground_);
  // Has the same frame as the background image and is added after it, so it lies on top.
  phoneNumberInputField_ =
      std::make_shared<QVGreyStyleTextField>(RoundedRectMake(15, 25, width - 30, 37), std::string("+86"));
  phoneNumberInputField_->setChinaMobileNumberOnly(true);
  phoneNumberInputField_->setPlaceholder(std::string("输入手机号"));
  phoneNumberInputField_->textField()->setFont(UIFontRUXI::ruxiFontMiddle());
  // The delegate call textFieldTextDidChangedIsValid is what turns on the next button, which
  // starts disabled further down.
  phoneNumberInputField_->setDelegate(std::dynamic_pointer_cast<QVGreyStyleTextFieldDelegate>(shared_from_this()));
  contentView_->addSubview(phoneNumberInputField_);

  hintLabel_ = std::make_shared<ui::Label>(RoundedRectMake(15, fieldBackground_->frame().maxY() + 10, width - 30,
                                                           UIFontRUXI::ruxiFontMiddle()->lineHeight()));
  hintLabel_->setText("通过手机号可以找到更多好友，也可用于找回密码");
  hintLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  hintLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  hintLabel_->setTextAlignment(ui::TextAlignment::Left);
  contentView_->addSubview(hintLabel_);

  const double buttonsTop = hintLabel_->frame().maxY() + 10;
  nextButton_ =
      QVFlatButton::buttonWithFrame(RoundedRectMake(0, buttonsTop, kBindPhoneNextWidth, kBindPhoneNextHeight), "下一步",
                                    "|Root|Button|DefaultLightButton", nullptr, "next",
                                    fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.next(); }), true);
  nextButton_->setEnabled(false);
  contentView_->addSubview(nextButton_);

  if (hideSkip()) {
    skipButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    skipButton_->setTitle("跳过, 暂不绑定 >", ui::ControlState::Normal);
    skipButton_->titleLabel()->setFont(ui::Font::boldSystemFont(11));
    skipButton_->setTitleColor(UIColorRUXI::ruxiDarkGrayColor(), ui::ControlState::Normal);
    skipButton_->setShowsTouchWhenHighlighted(true);
    skipButton_->addTarget(nullptr, "skip", fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.skip(); }),
                           ui::ControlEvent::TouchUpInside);
    skipButton_->sizeToFit();
    const ui::Size skipSize = skipButton_->frame().size;
    // Centres both buttons as one group with a gap of 10. With a width of 320 and a skip button 88
    // wide, left is (320 - 112 - 10 - 88) / 2 = 55; the next button ends at 167 and the skip
    // button runs from 177 to 265, again 55 from the edge.
    const double left = std::floor((width - kBindPhoneNextWidth - 10 - skipSize.width) / 2);
    nextButton_->setFrame(RoundedRectMake(left, buttonsTop, kBindPhoneNextWidth, kBindPhoneNextHeight));
    skipButton_->setFrame(RoundedRectMake(nextButton_->frame().maxX() + 10,
                                          nextButton_->frame().midY() - skipSize.height / 2, skipSize.width,
                                          skipSize.height));
    contentView_->addSubview(skipButton_);
  } else {
    nextButton_->setFrame(
        RoundedRectMake((width - kBindPhoneNextWidth) / 2, buttonsTop, kBindPhoneNextWidth, kBindPhoneNextHeight));
  }
  phoneNumberInputField_->becomeFirstResponder();
}

void QVBindPhoneNumberViewController::viewWillLayoutSubviews() {
  QVRXBaseViewController::viewWillLayoutSubviews();
  // A layout pass that comes before viewDidLoad has built the content has nothing to place.
  if (!contentView_) return;
  contentView_->setFrame(boundsBelowNavigationBar());
}

void QVBindPhoneNumberViewController::textFieldTextDidChangedIsValid(const std::string&, bool isValid) {
  // The field is created before the button, so a change reported in between finds no button yet.
  if (nextButton_) nextButton_->setEnabled(isValid);
}

// ---- Asking for a code ----

void QVBindPhoneNumberViewController::requestCode(int64_t action, const std::string& number, bool newRegister,
                                                  PhoneInfoBlock verified) {
  // The blocks keep the screen until the request has ended.
  auto self = std::static_pointer_cast<QVBindPhoneNumberViewController>(shared_from_this());
  // If the request fails, the remembered number is dropped. Otherwise the next tap would open the
  // verification screen for a code that was not sent.
  QVLoginManager::getInstance()->requestMoblieActionVerifyCodeForMobile(
      action, number, newRegister, accessTokenFrom3thParty_, openId_, std::move(verified),
      [self] { self->lastMobileNumber_.reset(); });
}

void QVBindPhoneNumberViewController::next() {
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("网络连接超时\n请稍后重试"));
    return;
  }
  const std::string number = phoneNumberInputField_->text();
  auto manager = QVLoginManager::getInstance();
  // Needs the same number as last time and time left on the countdown. A changed digit, a failed
  // request or an expired countdown leads to a new request.
  if (lastMobileNumber_ && *lastMobileNumber_ == number && countDownTime_ > 0) {
    // The code already sent is still good: no second request.
    QVLoginManager::PhoneVerification verification{
        phoneNumberActionType_, newRegister_, accessTokenFrom3thParty_, number, openId_, nullptr, nullptr, nullptr};
    auto success = successBlock_;
    // The blocks are copied, so this screen keeps its own and can pass them on again if the person
    // comes back and taps once more.
    verification.verifySuccessBlock = success;
    auto failure = failureBlock_;
    verification.failureBlock = failure;
    verification.countDownTime = std::ceil(countDownTime_);
    // A hand-over function, when one is set, supplies the verification screen in place of the
    // built-in one. It may return null, in which case nothing is pushed.
    QVLoginManager::ScreenRef screen = manager->handOvers().phoneVerification
                                           ? manager->handOvers().phoneVerification(verification)
                                           : QVVerifyPhoneNumberViewController::makeWithVerification(verification);
    if (!screen) {
      LOG::warn("Login", "the phone verification screen is not available");
      return;
    }
    if (auto nav = navigationController()) nav->pushViewController(screen, true);
    return;
  }
  auto self = std::static_pointer_cast<QVBindPhoneNumberViewController>(shared_from_this());
  if (phoneNumberActionType_ == QVLoginManager::kMobileActionBind3thParty ||
      phoneNumberActionType_ == QVLoginManager::kMobileActionBindAndPassword) {
    // Set before the request, because the failure block clears it. In the other order, a failure
    // reported at once would be overwritten and the number would count as sent.
    lastMobileNumber_ = number;
    requestCode(phoneNumberActionType_, number, newRegister_, [self](const fnd::Value& info) {
      if (self->successBlock_) self->successBlock_(info);
    });
    // Starts with the request and not with its reply, so the time spent waiting counts too. If the
    // request fails the countdown goes on, but the cleared number keeps next() from relying on it.
    startCountDown();
    return;
  }
  manager->checkMobileNumberStatues(
      number, [self, number](const fnd::Value& status) { self->statusDidArrive(status, number); },
      [self] { self->lastMobileNumber_.reset(); });
}

// Decides by the server's word for the number, not by the action alone. A "Binded" number gets a
// password code even on the registration screen, and a "NotBinded" one gets a registration code,
// where allowed, even on the password screen.
void QVBindPhoneNumberViewController::statusDidArrive(const fnd::Value& status, const std::string& number) {
  lastMobileNumber_ = number;
  const std::string word = bindPhoneStatusWord(status);
  const bool reset = phoneNumberActionType_ == QVLoginManager::kMobileActionPassword;
  // "Registered" has two meanings here: when setting a password it asks for a code, otherwise it
  // falls to the next branch and goes to sign-in.
  if (word == "Binded" || (word == "Registered" && reset)) {
    requestCode(QVLoginManager::kMobileActionPassword, number, false, nullptr);
  } else if (word == "Registered") {
    // No code is sent in this branch, so the number must not look like one that has a code
    // waiting.
    lastMobileNumber_.reset();
    fnd::dispatchAfter(kBindPhoneRegisteredToastDelay, fnd::mainQueue(), [] {
      UIAlertViewRUXI::postAlertWithMessageAnimatedDuration("该手机已注册过 \n 可直接登录", true, 1.0);
    });
    // Called at once; the message above follows 0.7 seconds later and does not hold up the
    // sign-in.
    armPhoneSignIn();
  } else if (word == "NotBinded") {
    // A server-supplied setting can close phone registration. Then only a message is shown, and
    // the number is forgotten for the same reason as above.
    if (WSQVUserSettings::sharedConstantItem()->forbiddenMobileRegister()) {
      lastMobileNumber_.reset();
      UIAlertViewRUXI::postAlertWithMessage("该手机号还没注册");
    } else {
      requestCode(QVLoginManager::kMobileActionRegister, number, true, nullptr);
    }
  }
  // Where lastMobileNumber_ was cleared above, the running countdown has no effect on next(),
  // which needs both.
  startCountDown();
}

// Starts a phone sign-in with this screen as its controller. On success the closing of the screen
// is handed to QVCheckLoginManager as a block; on failure the screen stays open and the result is
// only logged.
void QVBindPhoneNumberViewController::armPhoneSignIn() {
  QVLoginManager::getInstance()->loginToPlatform(
      QVLoginManager::kPlatformMobile, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      [dismiss = fnd::guard(this, [](QVBindPhoneNumberViewController& self) { self.dismissViewController(true); })] {
        QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(true, dismiss);
        ui::ProgressHUD::dismiss();
      },
      [] {
        ui::ProgressHUD::dismiss();
        LOG::warn("Login", "the phone sign-in did not succeed");
      });
}

// ---- The countdown ----

void QVBindPhoneNumberViewController::startCountDown() {
  // Stops the previous timer first, so two of them never take seconds off the same counter.
  stopCountDown();
  countDownTime_ = static_cast<double>(WSQVUserSettings::sharedConstantItem()->mobileVerifyCodeLimit());
  // With a limit of 0 or less no timer runs, and next() finds no time left and requests a code
  // each time.
  if (countDownTime_ <= 0) return;
  countDownResendDelayTimer_ = fnd::RunLoop::main().scheduleTimer(
      1, true, fnd::guard(this, [](QVBindPhoneNumberViewController& self, fnd::Timer&) {
        // With a limit of 60, the 59th tick leaves 1 and the code can still be reused; the 60th
        // leaves 0, stops the timer and ends the reuse.
        self.countDownTime_ -= 1;
        if (self.countDownTime_ <= 0) self.stopCountDown();
      }));
}

// May be called with no timer running. It leaves countDownTime_ as it is, so stopping early does
// not by itself make next() request a new code.
void QVBindPhoneNumberViewController::stopCountDown() {
  if (countDownResendDelayTimer_) countDownResendDelayTimer_->invalidate();
  countDownResendDelayTimer_.reset();
}

// Only restarts the countdown: no request is sent from here, and lastMobileNumber_ stays.
void QVBindPhoneNumberViewController::resentVerifyCode() { startCountDown(); }

// ---- Skipping and leaving ----

void QVBindPhoneNumberViewController::skip() {
  // Prevents a second tap while the profile is being fetched; the callbacks enable the button
  // again. On the plain way back it stays disabled, as the screen is leaving.
  if (skipButton_) skipButton_->setEnabled(false);
  if (!newRegister_) {
    if (auto nav = navigationController()) nav->popViewController(true);
    return;
  }
  // The callbacks own the screen, so its tokens and blocks are still there when the profile
  // arrives, even if the screen has been closed by then.
  auto self = std::static_pointer_cast<QVBindPhoneNumberViewController>(shared_from_this());
  // Only this source uses wbEngine_. Any other value goes on to the QQ profile below.
  if (WSQVUserSettings::getInstance()->userSource() == static_cast<int64_t>(QVLoginManager::kSourceSina)) {
    wbEngine_->getUserInfoWithSuccessBlockFailureBlock(
        [self] {
          if (self->skipButton_) self->skipButton_->setEnabled(true);
          // Registers with the provider's profile and the tokens this screen was given.
          QVLoginManager::getInstance()->registerWithUserInfo(
              self->wbEngine_->userInfo(), QVLoginManager::kSourceSina, self->accessTokenFrom3thParty_,
              self->wbEngine_->refreshToken(), self->openId_, std::nullopt, std::nullopt, std::nullopt);
        },
        [self] {
          if (self->skipButton_) self->skipButton_->setEnabled(true);
        });
    return;
  }
  // The view is captured along with the screen, so touches are restored on the same view even if
  // the screen has left its navigation controller meanwhile. Touches come back only through the
  // two callbacks below, which makes it essential that both restore them.
  auto navView = navigationController() ? navigationController()->view() : nullptr;
  if (navView) navView->setUserInteractionEnabled(false);
  ui::ProgressHUD::show();
  TencentEngine::getInstance()->getUserInfoWithSuccessBlockFailureBlock(
      [self, navView](const fnd::Value& profile) {
        if (navView) navView->setUserInteractionEnabled(true);
        ui::ProgressHUD::dismiss();
        if (self->skipButton_) self->skipButton_->setEnabled(true);
        QVLoginManager::getInstance()->registerWithUserInfo(profile, QVLoginManager::kSourceTencent,
                                                            self->accessTokenFrom3thParty_, std::nullopt, self->openId_,
                                                            std::nullopt, std::nullopt, std::nullopt);
      },
      [self, navView] {
        ui::ProgressHUD::dismiss();
        if (self->skipButton_) self->skipButton_->setEnabled(true);
        if (navView) navView->setUserInteractionEnabled(true);
        UIAlertViewRUXI::postAlertWithMessage("无法获取QQ账户信息");
        // The caller is told about this failure, whereas the branch above only enables its button
        // again.
        if (self->failureBlock_) self->failureBlock_();
      });
}

void QVBindPhoneNumberViewController::backButtonPressed(const fnd::ObjectRef& sender) {
  // Copied first, because the base class call may close and release this screen. The caller
  // therefore hears of the failure after the screen has begun to leave.
  auto failure = failureBlock_;
  QVRXBaseViewController::backButtonPressed(sender);
  if (failure) failure();
}

void QVBindPhoneNumberViewController::cancelButtonPressed(const fnd::ObjectRef& sender) {
  // Here the order is reversed: the caller's block runs before the base class handles the cancel.
  if (failureBlock_) failureBlock_();
  QVRXBaseViewController::cancelButtonPressed(sender);
}
