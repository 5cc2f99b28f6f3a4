/*
 * Checks the code sent by text message to a phone number, then goes on to what the action type
 * asks for: registering, binding the number or setting a new password. A tap on next validates the
 * input and sends the code; when the reply confirms it, the chosen step runs and may start further
 * requests that lead on from one another. Beside this path a one-second countdown keeps the resend
 * button off until it reaches zero. Request models are stored in members so that they can be
 * cancelled together, and callbacks made with fnd::guard hold the screen weakly.
 */
#include "Class/Controllers/Account/QVVerifyPhoneNumberViewController.h"

#include <algorithm>
#include <regex>

#include "Class/Controllers/Account/QVBindPhoneNumberViewController.h"
#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVMobileBindSinaWeiboViewController.h"
#include "Class/Controllers/Account/TencentEngine.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAccountRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/SideMenuController.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

constexpr double kVerifyRequestTimeout = 30;
constexpr double kVerifyFieldHeight = 37;
constexpr double kVerifyButtonWidth = 130;
constexpr double kVerifyToastDelay = 1.0;
constexpr const char* kVerifyPasswordRuleText = "6~20位密码，仅限字母和数字";
constexpr const char* kVerifyPasswordSetText = "密码设置成功";

// Read afresh at each call, so a resend counts from the limit in force at that moment, not from
// the one the screen was made with.
int64_t verifyCodeLimit() { return WSQVUserSettings::sharedConstantItem()->mobileVerifyCodeLimit(); }

void verifyToast(const char* text) { UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString(text)); }

// The block keeps the bare pointer until the delay has passed, so the text must live that long, as
// a constant does. It does not refer to the screen, so the message appears even when the screen
// has been left.
void verifyToastLater(const char* text) {
  fnd::dispatchAfter(kVerifyToastDelay, fnd::mainQueue(), [text] { verifyToast(text); });
}

// The application's root navigation controller: the key window's content root.
std::shared_ptr<ui::NavigationController> verifyRootNavigationController() {
  auto window = ui::Application::shared().keyWindow();
  // The result is null without a key window or when its content root is not a navigation
  // controller; addressBookDidUpload then takes its dismissing branch.
  return window ? std::dynamic_pointer_cast<ui::NavigationController>(ui::contentRootViewController(*window)) : nullptr;
}

}  // namespace

QVVerifyPhoneNumberViewController::QVVerifyPhoneNumberViewController(int64_t actionType)
    : actionType_(actionType), countDownNumber_(verifyCodeLimit()) {
  setSupportGestruePop(false);
}

QVVerifyPhoneNumberViewController::~QVVerifyPhoneNumberViewController() { stopCountDown(); }

std::shared_ptr<QVVerifyPhoneNumberViewController> QVVerifyPhoneNumberViewController::makeWithVerification(
    const QVLoginManager::PhoneVerification& v) {
  auto screen = std::make_shared<QVVerifyPhoneNumberViewController>(v.action);
  screen->setNewRegister(v.newRegister);
  screen->setAccessTokenFrom3thParty(v.accessTokenFrom3thParty);
  screen->setMobileNumber(v.mobileNumber);
  screen->setOpenId(v.openId);
  screen->setSuccessBlock(v.successBlock);
  screen->setFailureBlock(v.failureBlock);
  screen->setVerifySuccessBlock(v.verifySuccessBlock);
  // A positive time from the caller replaces the full limit set by the constructor, so a wait
  // already begun elsewhere can go on here. Zero or less keeps the full limit. It has to be set
  // before the view loads, as viewDidLoad starts the timer.
  if (v.countDownTime > 0) screen->setCountDownNumber(static_cast<int64_t>(v.countDownTime));
  return screen;
}

// The whole text must match: "abc123" passes, while "abc12" (five characters) and "abc 123" (a
// space) are refused. The pattern is compiled once, on first use.
bool QVVerifyPhoneNumberViewController::isValidPassword(const std::string& password) {
  static const std::regex rule("^[a-zA-Z0-9]{6,20}$");
  return std::regex_match(password, rule);
}

RUXI_STATELESS(QVVerifyPhoneNumberViewController, "the password rule is a constant pattern");

// Built from the inside out: for 45 the text starts as "45", the localized words and "(" go in
// front, and ")" is added, giving "重新发送(45)".
std::string QVVerifyPhoneNumberViewController::resendTitle() const {
  return fnd::format("%d", static_cast<int>(countDownNumber_)).insert(0, fnd::localizedString("重新发送") + "(") + ")";
}

std::string QVVerifyPhoneNumberViewController::typedCode() const {
  return codeTextField_ ? codeTextField_->text() : std::string();
}

// Also empty when the screen has no password field, which is the case for
// kMobileActionBind3thParty, so callers must not take an empty result there for a user's mistake.
std::string QVVerifyPhoneNumberViewController::typedPassword() const {
  return passwordTextField_ ? passwordTextField_->text() : std::string();
}

// ---- Views ----

std::shared_ptr<ui::TextField> QVVerifyPhoneNumberViewController::makeField(double top,
                                                                            const std::string& placeholder) {
  const double width = view()->bounds().width();
  auto background = std::make_shared<ui::ImageView>(RoundedRectMake(15, top, width - 30, kVerifyFieldHeight));
  if (ui::ImageRef image = ui::Image::imageNamed("textfield_bg")) background->setImage(image->stretchable(4, 4));
  contentView_->addSubview(background);
  // Just the first call's background is kept, so viewDidLoad must make the code field before the
  // password field.
  if (!codeBackground_) codeBackground_ = background;
  auto field = std::make_shared<ui::TextField>(RoundedRectMake(25, top, width - 50, kVerifyFieldHeight));
  field->setPlaceholder(placeholder);
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setAutocorrectionType(ui::TextAutocorrectionType::No);
  field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  field->setFont(UIFontRUXI::ruxiFontMiddle());
  field->setTextColor(UIColorTheme::textFiledTextColor());
  contentView_->addSubview(field);
  return field;
}

void QVVerifyPhoneNumberViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(fnd::localizedString(actionType_ == QVLoginManager::kMobileActionPassword ? "设置密码" : "手机号验证"));
  const double width = view()->bounds().width();
  // The content starts under the navigation bar (placed in viewWillLayoutSubviews).
  contentView_ = std::make_shared<ui::View>(view()->bounds());
  view()->addSubview(contentView_);

  codeTextField_ = makeField(25, fnd::localizedString("验证码"));
  codeTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  codeTextField_->setReturnKeyType(ui::ReturnKeyType::Next);

  // next() tests the same action type before it checks the password. The two conditions must stay
  // in step: a screen without the field would otherwise fail the rule at each tap.
  if (actionType_ != QVLoginManager::kMobileActionBind3thParty) {
    passwordTextField_ = makeField(77, fnd::localizedString(kVerifyPasswordRuleText));
    passwordTextField_->setSecureTextEntry(true);
    passwordTextField_->setKeyboardType(ui::KeyboardType::Default);
    passwordTextField_->setReturnKeyType(ui::ReturnKeyType::Done);
  } else {
    sentToLabel_ = std::make_shared<ui::Label>(RoundedRectMake(21, 74, width - 40, 0));
    sentToLabel_->setNumberOfLines(0);
    sentToLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
    sentToLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
    sentToLabel_->setText(fnd::format(
        fnd::localizedString("已给手机 %@ 发了一条短信，请输入短信中的数字验证码").c_str(), mobileNumber_.c_str()));
    // The height depends on the text and the font, so both are set before measuring. From 74 there
    // are 46 points down to the buttons at 120; a taller label would run into them.
    const ui::Size fitted = sentToLabel_->sizeThatFits({width - 40, 0});
    sentToLabel_->setFrame(RoundedRectMake(21, 74, width - 40, fitted.height));
    contentView_->addSubview(sentToLabel_);
  }

  // Centres the pair of buttons: 130 + 23 + 130 is 283, and half of that is about 142. On a width
  // of 320, next covers 18 to 148 and resend 171 to 301.
  const double left = width / 2 - 142;
  nextButton_ = QVFlatButton::buttonWithFrame(
      RoundedRectMake(left, 120, kVerifyButtonWidth, kVerifyFieldHeight),
      fnd::localizedString(actionType_ == QVLoginManager::kMobileActionPassword ? "完成" : "下一步"),
      "|Root|Button|DefaultRedButton", nullptr, "next",
      fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.next(); }), true);
  contentView_->addSubview(nextButton_);
  resendCodeButton_ = QVFlatButton::buttonWithFrame(
      RoundedRectMake(nextButton_->frame().maxX() + 23, 120, kVerifyButtonWidth, kVerifyFieldHeight),
      fnd::localizedString("重新发送"), "|Root|Button|DefaultLightButton", nullptr, "resend",
      fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.resend(); }), true);
  resendCodeButton_->setAdjustsImageWhenHighlighted(false);
  // Stays off until updateResendButtonTitleForCountDown reaches zero; the code that opened this
  // screen counts as the first one sent.
  resendCodeButton_->setEnabled(false);
  contentView_->addSubview(resendCodeButton_);

  codeTextField_->becomeFirstResponder();
  startCountDown();
}

void QVVerifyPhoneNumberViewController::viewWillLayoutSubviews() {
  QVRXBaseViewController::viewWillLayoutSubviews();
  // A layout pass before viewDidLoad has made contentView_ has nothing to place.
  if (!contentView_) return;
  contentView_->setFrame(boundsBelowNavigationBar());
}

// Acts on the navigation controller's whole view, so the bar and its back button are blocked along
// with this screen. Whoever turns it off must turn it on again on success and on failure alike, or
// the user is stuck.
void QVVerifyPhoneNumberViewController::setNavigationInteraction(bool enabled) {
  if (auto nav = navigationController()) nav->view()->setUserInteractionEnabled(enabled);
}

// ---- The countdown ----

void QVVerifyPhoneNumberViewController::startCountDown() {
  // Ends a running countdown first; with two timers the number would drop by two each second.
  stopCountDown();
  // The timer holds the screen weakly: a screen that has gone stops it.
  countDownTimer_ = fnd::RunLoop::main().scheduleTimer(
      1, true, fnd::guard(this, [](Self& self, fnd::Timer&) { self.updateResendButtonTitleForCountDown(); }));
}

void QVVerifyPhoneNumberViewController::stopCountDown() {
  // Invalidated before it is released, since the run loop may hold a scheduled timer as well.
  if (countDownTimer_) countDownTimer_->invalidate();
  countDownTimer_.reset();
}

// From 3, the ticks show (2) and (1), and the third one stops the timer and turns the button on.
// The number is put in the title for the disabled state because the button is disabled for the
// whole count.
void QVVerifyPhoneNumberViewController::updateResendButtonTitleForCountDown() {
  countDownNumber_ -= 1;
  if (countDownNumber_ <= 0) {
    stopCountDown();
    if (resendCodeButton_) {
      // Clears the last "(1)" from the disabled title, so that it does not show the next time the
      // button is turned off.
      resendCodeButton_->setTitle(fnd::localizedString("重新发送"), ui::ControlState::Disabled);
      resendCodeButton_->setEnabled(true);
    }
    return;
  }
  if (resendCodeButton_) resendCodeButton_->setTitle(resendTitle(), ui::ControlState::Disabled);
}

// ---- The action button ----

void QVVerifyPhoneNumberViewController::next() {
  // The password is checked before anything is sent, so a badly formed one costs no request and
  // leaves the code unused.
  if (actionType_ != QVLoginManager::kMobileActionBind3thParty && !isValidPassword(typedPassword())) {
    verifyToast(kVerifyPasswordRuleText);
    return;
  }
  auto manager = QVLoginManager::getInstance();
  // This test comes before the switch: with a verifySuccessBlock_ and nobody logged in, the caller
  // receives the number and the code, and none of the steps below runs, whatever the action type.
  if (verifySuccessBlock_ && !manager->isLoggedIn()) {
    // A registration in progress takes the verified number.
    bindPhoneNumberVerifyWithBlock(fnd::guard(this, [](Self& self) {
      ui::ProgressHUD::dismiss();
      fnd::Value info = fnd::Value::dict({{"phoneNumber", self.mobileNumber_}, {"verifyCode", self.typedCode()}});
      // Run from a local copy, so the block stays alive even if it replaces the stored one or lets
      // the screen go.
      if (auto block = self.verifySuccessBlock_) block(info);
    }));
    return;
  }
  switch (actionType_) {
    case QVLoginManager::kMobileActionBind3thParty:
    case QVLoginManager::kMobileActionBindAndPassword:
      // Both binding actions share this step. With a logged-in user the number is added to that
      // account; otherwise a new account is registered from the Tencent profile. The login state
      // is read when the reply arrives, not at the tap.
      bindPhoneNumberVerifyWithBlock(fnd::guard(this, [](Self& self) {
        if (QVLoginManager::getInstance()->isLoggedIn()) {
          self.sinaBindingMobile();
        } else {
          self.tencentRegisterUserInfo();
        }
      }));
      break;
    case QVLoginManager::kMobileActionRegister:
      bindPhoneNumberVerifyWithBlock(fnd::guard(this, &Self::registerPhoneNumber));
      break;
    case QVLoginManager::kMobileActionPassword:
      bindPhoneNumberVerifyWithBlock(fnd::guard(this, &Self::resetPhoneNumberPassword));
      break;
    default: break;
  }
}

// Sends the typed code and runs the step if the server accepts it. The step runs first, then
// interaction is restored and the progress display dismissed, so a step that starts another
// request returns here while that request is still under way.
void QVVerifyPhoneNumberViewController::bindPhoneNumberVerifyWithBlock(Block step) {
  ui::ProgressHUD::show();
  auto model = std::make_shared<WSQVMobileVerifyCodeRequestModel>();
  // The model keeps its blocks, so a strong pointer inside one of them would make the model own
  // itself. The member set below keeps it alive while the request runs.
  std::weak_ptr<WSQVMobileVerifyCodeRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(fnd::guard(this,
                                                     [weakModel, step](Self& self) {
                                                       auto held = weakModel.lock();
                                                       // A finished request is not yet a right code: the
                                                       // reply carries its own verdict, and a refusal
                                                       // arrives here too, not in the failure block.
                                                       if (held && held->success()) {
                                                         step();
                                                       } else {
                                                         verifyToast("验证码错误");
                                                       }
                                                       self.setNavigationInteraction(true);
                                                       ui::ProgressHUD::dismiss();
                                                     }),
                                          fnd::guard(this, [](Self& self) {
                                            ui::ProgressHUD::dismiss();
                                            self.setNavigationInteraction(true);
                                          }));
  model->setTimeout(kVerifyRequestTimeout);
  model->setVerifyCode(typedCode());
  if (!mobileNumber_.empty()) model->setMobileNumber(mobileNumber_);
  // For a password reset the code and the hashed new password travel in one request, so once it
  // succeeds resetPhoneNumberPassword has no password left to send and can go on to the login.
  if (actionType_ == QVLoginManager::kMobileActionPassword) {
    model->setModelName("v1/password/mobile/reset");
    model->setMobileNumberPassword(NSStringRuXiOriginTools::md5Hash(typedPassword()));
  }
  // Stored before loading, so that cancelAppRequests can reach the request from the moment it
  // starts.
  mobileVerifyCodeRequestModel_ = model;
  model->load();
}

// ---- The steps after a right code ----

void QVVerifyPhoneNumberViewController::registerPhoneNumber() {
  ui::ProgressHUD::dismiss();
  // With this setting on, the account is registered at once without an outside account. Otherwise
  // the next screen gets the number, password and code, and no registration is started here.
  if (WSQVUserSettings::sharedConstantItem()->not_show_sina_on_mobile_reg()) {
    QVLoginManager::getInstance()->registerWithUserInfo(fnd::Value(), QVLoginManager::kSourceMobile, std::nullopt,
                                                        std::nullopt, std::nullopt, mobileNumber_, typedPassword(),
                                                        typedCode());
    return;
  }
  auto offer = std::make_shared<QVMobileBindSinaWeiboViewController>();
  offer->setPhoneNumber(mobileNumber_);
  offer->setPassword(typedPassword());
  offer->setVerifiyCode(typedCode());
  if (auto nav = navigationController()) nav->pushViewController(offer, true);
}

void QVVerifyPhoneNumberViewController::resetPhoneNumberPassword() {
  ui::ProgressHUD::dismiss();
  // Logging in needs the number. Without one the screen goes back and the message follows a second
  // later.
  if (!mobileNumber_.empty()) {
    QVLoginManager::getInstance()->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(mobileNumber_, typedPassword(),
                                                                                         false, nullptr);
    fnd::NotificationCenter::defaultCenter().post(kQVRUXIDidResetPsdLoginSuccNotification);
    return;
  }
  if (auto nav = navigationController()) nav->popViewController(true);
  verifyToastLater(kVerifyPasswordSetText);
}

// Binds the number to the logged-in account, then records it locally. Next comes changePassword
// for kMobileActionBindAndPassword, or else uploadAddressBook directly.
void QVVerifyPhoneNumberViewController::sinaBindingMobile() {
  auto model = std::make_shared<WSQVMobeilBindRequestModel>();
  std::weak_ptr<WSQVMobeilBindRequestModel> weakModel = model;
  model->initWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [weakModel](Self& self) {
                   auto held = weakModel.lock();
                   if (!held) return;
                   self.setNavigationInteraction(true);
                   auto settings = WSQVUserSettings::getInstance();
                   // Number and code are taken from the model, which holds what was sent; the text
                   // field may have been edited while the request ran.
                   settings->setMobileNumber(held->mobileNumber());
                   settings->setMobileVerifyCode(held->verifyCode());
                   if (auto me = WSQVAccountItem::getInstance()->myselfPersonItem())
                     me->setMobile(held->mobileNumber());
                   settings->setConnectedToMobile(true);
                   if (self.actionType_ == QVLoginManager::kMobileActionBindAndPassword) {
                     self.changePassword();
                   } else {
                     self.uploadAddressBook();
                   }
                 }),
      fnd::guard(this, [](Self& self) {
        ui::ProgressHUD::dismiss();
        self.setNavigationInteraction(true);
        verifyToast("Verify Failed");
      }));
  model->setTimeout(kVerifyRequestTimeout);
  model->setVerifyCode(typedCode());
  model->setMobileNumber(mobileNumber_);
  mobileBindRequestModel_ = model;
  model->load();
}

// The path goes on once the password is set (or refused): leaving the screen
// earlier would cancel the request with the screen's others.
void QVVerifyPhoneNumberViewController::changePassword() {
  auto model = std::make_shared<WSQVChangePasswordRequestModel>();
  model->initWithSuccessBlockFailureBlock(fnd::guard(this,
                                                     [](Self& self) {
                                                       verifyToastLater(kVerifyPasswordSetText);
                                                       self.uploadAddressBook();
                                                     }),
                                          fnd::guard(this, [](Self& self) {
                                            ui::ProgressHUD::dismiss();
                                            // The number is already bound by now, so a refused
                                            // password does not stop the path; it goes on without
                                            // the success message.
                                            self.uploadAddressBook();
                                          }));
  model->setTimeout(kVerifyRequestTimeout);
  model->setPassword(NSStringRuXiOriginTools::md5Hash(typedPassword()));
  changePasswordRequestModel_ = model;
  model->load();
}

void QVVerifyPhoneNumberViewController::uploadAddressBook() {
  const auto& upload = QVLoginManager::getInstance()->handOvers().uploadAddressBook;
  if (!upload) {
    // No address book to send: the path goes on as after a failed upload.
    addressBookDidUpload();
    return;
  }
  // Unlike the guarded callbacks, these two hold the screen strongly, so it lives until the upload
  // ends and the path is completed even if it has left the stack. The screen must therefore be
  // owned by a shared_ptr, as makeWithVerification does.
  auto self = std::static_pointer_cast<Self>(shared_from_this());
  upload([self] { self->addressBookDidUpload(); }, [self] { self->addressBookDidUpload(); });
}

// Ends the binding path whether or not the upload worked. A new registration moves to the
// recommendations and returns without running successBlock_; in the other cases the screen is
// left, where a way out is found, and the block runs last.
void QVVerifyPhoneNumberViewController::addressBookDidUpload() {
  ui::ProgressHUD::dismiss();
  setNavigationInteraction(true);
  if (newRegister_) {
    QVLoginManager::getInstance()->showPersonRecommendViewController();
    return;
  }
  auto nav = navigationController();
  // In the application's root stack the screen was pushed, so it is popped; in another navigation
  // controller it is taken as presented and dismissed as a whole.
  if (nav && nav == verifyRootNavigationController()) {
    // Back to the screen the binding started from.
    for (const auto& vc : nav->viewControllers()) {
      const std::string name = vc->className();
      // The screens are matched by class name as text, so renaming either class needs a change
      // here too. Without a match the stack stays as it is, and successBlock_ still runs.
      if (name == "QVAccountBindingViewController" || name == "QVInviteFriendsRootViewController") {
        nav->popToViewController(vc, true);
        // The pop changes the stack being walked, so the loop ends with it. The search runs from
        // the bottom, and the lowest match wins.
        break;
      }
    }
  } else if (nav) {
    nav->dismissViewController(true);
  }
  if (auto block = successBlock_) block();
}

// Reads the outside profile first, because registerWithUserInfo needs it. If the read fails, the
// stack is left alone and the user can tap next again.
void QVVerifyPhoneNumberViewController::tencentRegisterUserInfo() {
  TencentEngine::getInstance()->getUserInfoWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [](Self& self, const fnd::Value& info) {
                   self.setNavigationInteraction(true);
                   // This screen and the entry below it leave the stack.
                   std::string number = self.mobileNumber_, code = self.typedCode();
                   // Token and open id, like the number and code above, are copied before the
                   // stack changes, since the registration uses them after this screen has left
                   // it.
                   auto token = self.accessTokenFrom3thParty_;
                   auto openId = self.openId_;
                   if (auto nav = self.navigationController()) {
                     auto stack = nav->viewControllers();
                     // A stack of home, entry and this screen becomes just home; with fewer than
                     // two screens it becomes empty instead of the size wrapping below zero.
                     stack.resize(stack.size() >= 2 ? stack.size() - 2 : 0);
                     nav->setViewControllers(stack, false);
                   }
                   const fnd::Dictionary* d = info.dictPtr();
                   fnd::Value name = d ? d->get("name") : fnd::Value();
                   // A profile without a text name clears the stored one, so no earlier user's
                   // name remains.
                   WSQVUserSettings::getInstance()->setQqUsername(
                       name.isString() ? std::optional<std::string>(name.string()) : std::nullopt);
                   QVLoginManager::getInstance()->registerWithUserInfo(
                       info, QVLoginManager::kSourceTencent, token, std::nullopt, openId, number, std::nullopt, code);
                 }),
      fnd::guard(this, [](Self& self) {
        ui::ProgressHUD::dismiss();
        self.setNavigationInteraction(true);
        verifyToast("Fetch User info failed");
      }));
}

// ---- A new code ----

void QVVerifyPhoneNumberViewController::resend() {
  // The button goes off and the count restarts at the full limit before the request is sent, so a
  // second tap cannot ask for another code meanwhile. The count keeps running even if the request
  // fails.
  resendCodeButton_->setEnabled(false);
  countDownNumber_ = verifyCodeLimit();
  resendCodeButton_->setTitle(resendTitle(), ui::ControlState::Disabled);
  startCountDown();

  ui::ProgressHUD::show();
  setNavigationInteraction(false);
  auto model = std::make_shared<WSQVMobileVerifyRequestModel>();
  model->initWithSuccessBlockFailureBlock(
      fnd::guard(this,
                 [](Self& self) {
                   ui::ProgressHUD::dismiss();
                   self.setNavigationInteraction(true);
                   // The typed digits belong to the earlier code, so the field is emptied for the
                   // new one.
                   self.codeTextField_->setText("");
                   // A new code may be sent to the server: the button works again.
                   self.nextButton_->setEnabled(true);
                   if (auto nav = self.navigationController()) {
                     const auto& stack = nav->viewControllers();
                     auto it = std::find(stack.begin(), stack.end(), self.shared_from_this());
                     // Both tests are needed before looking one place down: the screen may have
                     // left the stack, or be its first, with nothing beneath it. An entry screen
                     // directly below is told of the new code.
                     if (it != stack.end() && it != stack.begin()) {
                       if (auto entry = std::dynamic_pointer_cast<QVBindPhoneNumberViewController>(*(it - 1)))
                         entry->resentVerifyCode();
                     }
                   }
                 }),
      fnd::guard(this, [](Self& self) {
        ui::ProgressHUD::dismiss();
        self.setNavigationInteraction(true);
        // After a failed resend next stays off until a later resend succeeds, as the success block
        // above turns it on again.
        self.nextButton_->setEnabled(false);
        verifyToast("Bind Failed");
      }));
  model->setTimeout(kVerifyRequestTimeout);
  // Asks for the code under the password reset's own model name, the counterpart of the one used
  // when the code is checked.
  if (actionType_ == QVLoginManager::kMobileActionPassword) model->setModelName("v1/password/mobile/code");
  if (!mobileNumber_.empty()) model->setMobileNumber(mobileNumber_);
  resendVerifyCodeRequestModel_ = model;
  model->load();
}

// Models not created yet are null and skipped. A new request model member must be added to this
// list to be cancelled with the others; the Tencent profile read and the address book upload are
// not covered by it.
void QVVerifyPhoneNumberViewController::cancelAppRequests() {
  for (WSQVBaseRequestModel* model : std::initializer_list<WSQVBaseRequestModel*>{
           mobileVerifyCodeRequestModel_.get(), mobileBindRequestModel_.get(), resendVerifyCodeRequestModel_.get(),
           changePasswordRequestModel_.get()}) {
    if (model) model->clearDelegateAndCancel();
  }
  QVRXBaseViewController::cancelAppRequests();
}
