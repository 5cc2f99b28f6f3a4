/*
 * Builds the login home screen and starts each way of signing in from it. A phone sign-in goes
 * from doLogin's checks, after a short delay, to a status query, and the answer decides between
 * signing in, an alert and an SMS code. The outside sign-ins go straight to the login manager.
 * Successful paths end in successAction, which asks the login gate to close the login and run
 * whatever waited for it. The login manager holds the credentials and the sign-in itself; this
 * screen keeps its views and reacts to callbacks, guarded where they may outlive it.
 */
#include "Class/Controllers/Account/QVLoginHomeViewController.h"

#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/WeChatKit.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressHUD.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/LOG.h"
#include "QVCore/VyCore/Core/Theme/UIColor+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr double kLoginFieldHeight = 45;
constexpr double kLoginSocialWidth = 50;
constexpr double kLoginSocialHeight = 70;
// Distance from the screen's vertical centre line to the near edge of each link.
constexpr double kLoginLinkGap = 23;

// The user's sign-in blocks hold the screen weakly: a screen that has gone hears nothing.
void loginHomeFailed() {
  // Uses no screen, so it can still run after the login home has gone. It takes down the progress
  // display that mobileLoginButtonTouched put up.
  ui::ProgressHUD::dismiss();
  LOG::warn("Login", "sign-in did not succeed");
}

}  // namespace

QVLoginHomeViewController::QVLoginHomeViewController() {
  // With the bar hidden there is no back button, so viewDidLoad adds a close button of its own
  // when the login is presented.
  setNavigationBarHidden(true);
  setSupportGestruePop(false);
}

QVLoginHomeViewController::~QVLoginHomeViewController() {
  // The manager's screen was this one: it is gone now.
  auto manager = QVLoginManager::getInstance();
  // Cleared only when the manager already reports no screen; if another screen has registered
  // itself meanwhile, it stays registered.
  if (!manager->currentViewController()) manager->setCurrentViewController(nullptr);
}

void QVLoginHomeViewController::closeAfter(double seconds) {
  // Even zero seconds goes through the main queue. The guard drops the close if the screen has
  // gone before the time is up.
  fnd::dispatchAfter(seconds, fnd::mainQueue(), fnd::guard(this, &QVLoginHomeViewController::successAction));
}

// ---- Views ----

std::shared_ptr<ui::TextField> QVLoginHomeViewController::makeField(const ui::Rect& background,
                                                                    const std::string& placeholder,
                                                                    std::shared_ptr<ui::ImageView>* backgroundOut) {
  // The background is a separate view behind the text field, and the caller gets it back because
  // the rows below are placed from its frame.
  auto bg = std::make_shared<ui::ImageView>(background);
  if (ui::ImageRef image = ui::Image::imageNamed("textfield_bg")) bg->setImage(image->stretchable(4, 4));
  view()->addSubview(bg);
  *backgroundOut = bg;
  const double width = view()->bounds().width();
  // Only the top is taken from the background; the sides are 10 points further in. At a width of
  // 320 the background spans 20 to 300 and the field 30 to 290, so the text stays clear of the
  // border.
  auto field = std::make_shared<ui::TextField>(RoundedRectMake(30, background.origin.y, width - 60, kLoginFieldHeight));
  field->setPlaceholder(placeholder);
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  field->setAutocorrectionType(ui::TextAutocorrectionType::No);
  field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
  field->setFont(UIFontRUXI::ruxiFontLarge());
  field->setTextColor(UIColorTheme::textFiledTextColor());
  // Needs the screen to be owned by a shared_ptr already, so fields can't be made in the
  // constructor. As delegate, the screen gets the return key in textFieldShouldReturn.
  field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
  view()->addSubview(field);
  return field;
}

void QVLoginHomeViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  ui::Application::shared().setStatusBarHidden(false);
  view()->setBackgroundColor(ui::Color::whiteColor());
  const double width = view()->bounds().width();
  const double height = UIDeviceTools::screenHeight();
  const bool below7 = UIDeviceTools::below7();
  using Self = QVLoginHomeViewController;

  // A tap on the background closes the keyboard.
  UIViewVyTouch::addTapActionTarget(*view(),
                                    fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.dismissKeyboard(); }),
                                    nullptr, "dismissKeyboard");

  if (isPresent_) {
    closeButton_ = std::make_shared<ui::Button>(RoundedRectMake(20, below7 ? 20 : 40, 18, 18));
    ui::ImageRef close = ui::Image::imageNamed("login_close");
    closeButton_->setImage(close, ui::ControlState::Normal);
    closeButton_->setImage(close, ui::ControlState::Highlighted);
    // Negative insets enlarge the touch area: the 18-point image answers within 38 by 38 points.
    UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*closeButton_, {-10, -10, -10, -10});
    closeButton_->addTarget(nullptr, "backButtonAction",
                            fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.backButtonAction(); }),
                            ui::ControlEvent::TouchUpInside);
    view()->addSubview(closeButton_);
  }

  ui::ImageRef logo = ui::Image::imageNamed("login_ruxi_logo");
  sloganImageView_ = std::make_shared<ui::ImageView>(logo);
  // A missing logo counts as zero size, so the rows below still get valid positions.
  const ui::Size logoSize = logo ? logo->size() : ui::Size{0, 0};
  // Spacing grows with the screen height. At 568 the logo starts at 83 with a gap of 35 below it,
  // at 667 at 103 with 55, and at 736 at 103 with 75; below7 takes 20 off the top.
  const double logoTop = (below7 ? 63 : 83) + (height > 568 ? 20 : 0);
  sloganImageView_->setFrame(RoundedRectMake((width - logoSize.width) / 2, logoTop, logoSize.width, logoSize.height));
  view()->addSubview(sloganImageView_);

  const double fieldGap = height > 667 ? 75 : height > 568 ? 55 : 35;
  const double phoneTop = sloganImageView_->frame().maxY() + fieldGap;
  userNameTextField_ =
      makeField(RoundedRectMake(20, phoneTop, width - 40, kLoginFieldHeight), "手机号", &userNameBackground_);
  userNameTextField_->setKeyboardType(ui::KeyboardType::NumberPad);
  userNameTextField_->setReturnKeyType(ui::ReturnKeyType::Next);
  // Prefilled with the number that doDoLoginThings last saved, or empty when there is none.
  userNameTextField_->setText(WSQVUserSettings::getInstance()->mobileLoginNumber().value_or(""));

  // Each row hangs from the one above. With the phone row at 300, the password row is at 355, the
  // login button at 420 and the links at 491, so changing one height or gap moves everything under
  // it.
  const double passwordTop = userNameBackground_->frame().maxY() + 10;
  passwordTextField_ =
      makeField(RoundedRectMake(20, passwordTop, width - 40, kLoginFieldHeight), "密码", &passwordBackground_);
  passwordTextField_->setSecureTextEntry(true);
  passwordTextField_->setKeyboardType(ui::KeyboardType::Default);
  passwordTextField_->setReturnKeyType(ui::ReturnKeyType::Done);

  const double loginTop = passwordBackground_->frame().maxY() + 20;
  loginButton_ = QVFlatButton::buttonWithFrame(
      RoundedRectMake(20, loginTop, width - 40, kLoginFieldHeight), "登录", "|Root|Button|DefaultRedButton", nullptr,
      "doLogin", fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.doLogin(); }), true);
  loginButton_->titleLabel()->setFont(ui::Font::systemFont(15));
  view()->addSubview(loginButton_);

  // "注册账号" | "忘记密码" under the login button, either side of a short line.
  const double linksTop = loginButton_->frame().maxY() + 26;
  // Links are made without a frame and sized to their titles; their positions are set afterwards
  // from the measured sizes. The returned button is already in the view.
  auto makeLink = [&](const std::string& title, const std::string& action, void (Self::*run)()) {
    auto button = QVFlatButton::buttonWithFrame(
        {}, title, "|Root|Login|LoginPhoneButton", nullptr, action,
        fnd::guard(this, [run](Self& self, const fnd::ObjectRef&) { (self.*run)(); }), true);
    // Images are removed before sizeToFit so that none adds to the measured width.
    button->setImage(nullptr, ui::ControlState::Normal);
    button->setImage(nullptr, ui::ControlState::Highlighted);
    button->sizeToFit();
    view()->addSubview(button);
    return button;
  };
  auto registerButton = makeLink("注册账号", "registerMobile", &Self::registerMobile);
  auto forgetButton = makeLink("忘记密码", "resetMobilePasswordButtonTouched", &Self::resetMobilePasswordButtonTouched);
  forgetButton->setTitleColor(ui::Color::lightGrayColor(), ui::ControlState::Normal);
  forgetButton->setTitleColor(ui::Color::lightGrayColor(), ui::ControlState::Highlighted);
  registerButton_ = registerButton;
  forgetButton_ = forgetButton;
  const ui::Size linkSize = registerButton_->frame().size;
  // The right edge sits 23 points left of centre. At a width of 320 and a link 60 wide, it runs
  // from 77 to 137, while the other link starts at 183.
  registerButton_->setFrame(
      RoundedRectMake(width / 2 - kLoginLinkGap - linkSize.width, linksTop, linkSize.width, linkSize.height));
  const ui::Size forgetSize = forgetButton_->frame().size;
  forgetButton_->setFrame(RoundedRectMake(width / 2 + kLoginLinkGap, linksTop, forgetSize.width, forgetSize.height));
  separatorView_ = std::make_shared<ui::ImageView>(RoundedRectMake(0, 0, 1, 15));
  UIImageViewTheme::setThemeUIType(*separatorView_, "|Root|TableView|SeperatorLightVImageView");
  // 7.5 is half the line's height of 15, which centres it on the links.
  separatorView_->setFrame(RoundedRectMake(width / 2, registerButton_->frame().midY() - 7.5, 1, 15));
  view()->addSubview(separatorView_);

  // The three outside sign-ins along the bottom: image above title.
  auto makeSocial = [&](const std::string& title, const std::string& theme, const std::string& action,
                        void (Self::*run)()) {
    auto button = QVFlatButton::buttonWithFrame(
        RoundedRectMake(0, 0, kLoginSocialWidth, kLoginSocialHeight), title, theme, nullptr, action,
        fnd::guard(this, [run](Self& self, const fnd::ObjectRef&) { (self.*run)(); }), true);
    // The bottom inset leaves the image the upper 50 of the 70 points, and the title's top inset
    // of 60 leaves it the last 10. The left inset of -50 pulls the title back under the image,
    // beside which a button would normally put it.
    button->setImageEdgeInsets({0, 0, 20, 0});
    button->setTitleEdgeInsets({60, -50, 0, 0});
    view()->addSubview(button);
    return button;
  };
  wechatButton_ = makeSocial("微信登录", "|Root|Login|LoginWechatButton", "wechatLoginButtonTouched",
                             &Self::wechatLoginButtonTouched);
  tencentButton_ =
      makeSocial("QQ登录", "|Root|Login|LoginQQButton", "qqLoginButtonTouched", &Self::qqLoginButtonTouched);
  sinaButton_ =
      makeSocial("微博登录", "|Root|Login|LoginSinaButton", "sinaLoginButtonTouched", &Self::sinaLoginButtonTouched);
  // Must follow the creation of all three buttons, since the layout uses them without a null test.
  layoutSocialButtons();
}

void QVLoginHomeViewController::addGlobalNotification() {
  QVRXBaseViewController::addGlobalNotification();
  // A password set after a reset signs the user in: the whole login closes.
  observers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      kQVRUXIDidResetPsdLoginSuccNotification, this,
      [](QVLoginHomeViewController& self, const fnd::Notification&) { self.resetPsdAndLoginSucc(); }));
}

void QVLoginHomeViewController::layoutSocialButtons() {
  const double width = view()->bounds().width();
  const double height = view()->bounds().height();
  const double screenHeight = UIDeviceTools::screenHeight();
  // The margin is chosen by the screen's height but measured from the bottom of the view. For a
  // view filling a 667-point screen, the margin is 60 and the buttons start at 667 - 60 - 70 =
  // 537.
  const double bottomMargin = screenHeight <= 568 ? 20 : screenHeight <= 667 ? 60 : 80;
  const double top = height - bottomMargin - kLoginSocialHeight;
  const bool wechat = kits::WeChatKit::isAppInstalled();
  wechatButton_->setHidden(!wechat);
  // Without WeChat installed its button is hidden and left out of the count, so the other two
  // spread over the whole width instead of leaving a hole.
  std::vector<std::shared_ptr<ui::Button>> shown;
  if (wechat) shown.push_back(wechatButton_);
  shown.push_back(tencentButton_);
  shown.push_back(sinaButton_);
  const double count = static_cast<double>(shown.size());
  // Equal gaps, including both edges. At a width of 320, three buttons give (320 - 150) / 4 = 42.5
  // and start at 42.5, 135 and 227.5; two give (320 - 100) / 3, about 73.3, and start near 73.3
  // and 196.7.
  const double gap = (width - kLoginSocialWidth * count) / (count + 1);
  double x = 0;
  for (const auto& button : shown) {
    x += gap;
    button->setFrame(RoundedRectMake(x, top, kLoginSocialWidth, kLoginSocialHeight));
    x += kLoginSocialWidth;
  }
}

void QVLoginHomeViewController::viewDidAppear(bool animated) {
  QVRXBaseViewController::viewDidAppear(animated);
  // Takes down a progress display still showing when the user comes back here from another screen.
  ui::ProgressHUD::dismiss();
}

// ---- Phone sign-in ----

bool QVLoginHomeViewController::validateMobileNum(const std::string& text) {
  // Tests the length, in UTF-16 units, and the leading 1. A ten-digit number fails, and so does an
  // eleven-digit one starting with 2.
  return fnd::utf16Length(text) == 11 && !text.empty() && text[0] == '1';
}

bool QVLoginHomeViewController::doLogin() {
  // A field that hasn't been made yet reads as empty and ends in the first matching alert.
  // Emptiness is tested before the number's form, so a malformed number with no password asks for
  // the password first.
  const std::string number = userNameTextField_ ? userNameTextField_->text() : std::string();
  const std::string password = passwordTextField_ ? passwordTextField_->text() : std::string();
  if (NSStringTools::isEmptyString(number)) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("请输入手机号"));
  } else if (NSStringTools::isEmptyString(password)) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("请输入密码"));
  } else if (!validateMobileNum(number)) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("请输入有效的手机号码"));
  } else {
    userNameTextField_->resignFirstResponder();
    passwordTextField_->resignFirstResponder();
    // The texts are not passed along: doDoLoginThings reads both fields again when the delay is
    // over.
    fnd::dispatchAfter(kLoginDelay, fnd::mainQueue(), fnd::guard(this, &QVLoginHomeViewController::doDoLoginThings));
  }
  // Returned on every path; textFieldShouldReturn hands it on as its answer for the password
  // field's return key.
  return false;
}

void QVLoginHomeViewController::doDoLoginThings() {
  const std::string number = userNameTextField_->text();
  const std::string password = passwordTextField_->text();
  if (!Ru_Reachability_rx::isReachable()) {
    UIAlertViewRUXI::postAlertWithMessage(fnd::localizedString("网络连接超时\n请稍后重试"));
  } else {
    // The status block keeps the screen until it has run.
    auto self = std::static_pointer_cast<QVLoginHomeViewController>(shared_from_this());
    // The block carries its own copies of number and password, so edits made while the query is
    // under way don't change what is signed in with.
    QVLoginManager::getInstance()->checkMobileNumberStatues(
        number, [self, number, password](const fnd::Value& status) { self->statusDidArrive(status, number, password); },
        [] {});
  }
  // Saved whether or not the network was reachable and without waiting for the answer, so a failed
  // attempt still prefills the field next time.
  WSQVUserSettings::getInstance()->setMobileLoginNumber(number);
}

void QVLoginHomeViewController::statusDidArrive(const fnd::Value& status, const std::string& number,
                                                const std::string& password) {
  // A status that isn't a string becomes an empty word, which matches none of the branches below.
  const std::string word = status.isString() ? status.string() : std::string();
  auto manager = QVLoginManager::getInstance();
  if (word == "Registered") {
    // loginToPlatform takes neither number nor password, so the manager must be given them before
    // mobileLoginButtonTouched starts the sign-in.
    manager->loginWithPhoneNumberPasswordAfterRegisterSuccessBlock(number, password, false, nullptr);
    mobileLoginButtonTouched();
  } else if (word == "NotBinded") {
    UIAlertViewRUXI::postAlertWithMessage("您的手机号还没注册");
  } else if (word == "Binded") {
    // This number goes to the set-password path by SMS code instead of signing in, and the
    // password typed here is not passed on. If that path ends in a sign-in, the notification
    // observed in addGlobalNotification closes the login.
    manager->requestMoblieActionVerifyCodeForMobile(QVLoginManager::kMobileActionPassword, number, false, std::nullopt,
                                                    std::nullopt, nullptr, [] {});
  }
}

void QVLoginHomeViewController::mobileLoginButtonTouched() {
  // Stays up until loginHomeFailed takes it down or successAction does so after closing the login.
  ui::ProgressHUD::show();
  QVLoginManager::getInstance()->loginToPlatform(
      QVLoginManager::kPlatformMobile, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      // The manager finishes the sign-in before the login closes.
      fnd::guard(this, [](QVLoginHomeViewController& self) { self.closeAfter(0); }), loginHomeFailed);
}

// ---- Outside sign-ins ----

void QVLoginHomeViewController::wechatLoginButtonTouched() {
  // On success the close waits for kSocialCloseDelay, where the phone sign-in uses zero. No
  // progress display is put up here.
  QVLoginManager::getInstance()->loginToPlatform(
      QVLoginManager::kPlatformWechat, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      fnd::guard(this, [](QVLoginHomeViewController& self) { self.closeAfter(kSocialCloseDelay); }), loginHomeFailed);
}

void QVLoginHomeViewController::sinaLoginButtonTouched() {
  // Also reached from the alert in qqLoginButtonTouched, as the alternative to registering with
  // QQ.
  QVLoginManager::getInstance()->loginToPlatform(
      QVLoginManager::kPlatformSina, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      fnd::guard(this, [](QVLoginHomeViewController& self) { self.closeAfter(kSocialCloseDelay); }), loginHomeFailed);
}

void QVLoginHomeViewController::qqLoginButtonTouched() {
  auto constants = WSQVUserSettings::getInstance()->constantItem();
  // QQ is held back only when the settings item exists and forbids it; with no item loaded, the
  // sign-in starts at once.
  if (!constants || !constants->forbiddenQQRegister()) {
    startQQLogin();
    return;
  }
  auto alert = ui::AlertView::make("目前不支持使用QQ帐号注册", "你可以继续选择\n", "取消",
                                   {"已用QQ注册？立即登录", "用新浪微博注册新用户"});
  // The alert's buttons keep the screen until they have run.
  auto self = std::static_pointer_cast<QVLoginHomeViewController>(shared_from_this());
  // Choices are recognised by title, not position, so the strings compared here must stay
  // identical to those given to make. Users who registered through QQ earlier can still go on to
  // sign in.
  alert->setCallback([self](ui::AlertView& a, int index) {
    if (index == a.cancelButtonIndex()) return;
    const std::string title = a.buttonTitleAtIndex(index);
    if (title == "已用QQ注册？立即登录") {
      self->startQQLogin();
    } else if (title == "用新浪微博注册新用户") {
      self->sinaLoginButtonTouched();
    }
  });
  alert->show();
}

void QVLoginHomeViewController::startQQLogin() {
  // Counted before the sign-in starts, so the figure covers attempts, including those that fail,
  // from both the button and the alert.
  FWStat::getInstance()->addStatObjectForType(fnd::Value("tencentSSOBeginCount"), 14);
  QVLoginManager::getInstance()->loginToPlatform(
      QVLoginManager::kPlatformQQ, std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      fnd::guard(this, [](QVLoginHomeViewController& self) { self.closeAfter(kSocialCloseDelay); }), loginHomeFailed);
}

// ---- Registration, password, closing ----

void QVLoginHomeViewController::registerMobile() {
  // Success closes the login directly, without closeAfter, and the guard ignores it if this screen
  // has gone.
  QVLoginManager::getInstance()->registerToMobileWithViewController(
      std::static_pointer_cast<ui::ViewController>(shared_from_this()),
      fnd::guard(this, &QVLoginHomeViewController::successAction), loginHomeFailed);
}

void QVLoginHomeViewController::resetMobilePasswordButtonTouched() {
  // No callbacks are passed; a finished reset is heard through the notification observed in
  // addGlobalNotification.
  QVLoginManager::getInstance()->bindToMobileNumberWithActionWithViewController(
      QVLoginManager::kMobileActionPassword, std::static_pointer_cast<ui::ViewController>(shared_from_this()), false);
}

void QVLoginHomeViewController::successAction() {
  // The gate first dismisses the login, then runs the waiting action if somebody is signed in, and
  // runs this block last, so the progress display goes after both.
  QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(true, [] { ui::ProgressHUD::dismiss(); });
}

void QVLoginHomeViewController::backButtonAction() {
  // Takes the same route as a success. With nobody signed in, the gate leaves the waiting action
  // unrun.
  QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(true, nullptr);
}

void QVLoginHomeViewController::resetPsdAndLoginSucc() { successAction(); }

void QVLoginHomeViewController::dismissKeyboard() {
  // The background tap is installed before the fields are made, hence the null tests.
  if (userNameTextField_) userNameTextField_->resignFirstResponder();
  if (passwordTextField_) passwordTextField_->resignFirstResponder();
}

bool QVLoginHomeViewController::textFieldShouldReturn(ui::TextField& field) {
  // Fields are told apart by address. Return in the phone field moves the focus to the password;
  // in the password field it acts as the login button, with the same checks.
  if (&field == userNameTextField_.get()) {
    passwordTextField_->becomeFirstResponder();
    return true;
  }
  if (&field == passwordTextField_.get()) {
    passwordTextField_->resignFirstResponder();
    return doLogin();
  }
  return true;
}
