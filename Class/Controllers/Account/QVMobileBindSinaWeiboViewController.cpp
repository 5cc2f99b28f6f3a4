/*
 * Lays the offer out once, with fixed frames that hang on one another, and turns its buttons into
 * calls on the shared login manager. The phone number, password and code are read only when a
 * button is tapped, so the setters must have run by then. No result comes back to this screen: the
 * manager carries on from each tap, and going back only corrects which screen it works on.
 */
#include "Class/Controllers/Account/QVMobileBindSinaWeiboViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Account/QVLoginHomeViewController.h"
#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVMobileBindSinaWeiboViewController::QVMobileBindSinaWeiboViewController() = default;

void QVMobileBindSinaWeiboViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  using Self = QVMobileBindSinaWeiboViewController;
  ui::ProgressHUD::dismiss();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(fnd::localizedString("绑定新浪微博"));
  // The layout does not reach under the bars: everything hangs from the bar's bottom.
  double top = 0;
  // With no bar, or a hidden one, top stays 0; a bar at y 20 with height 44 gives 64.
  if (auto nav = navigationController(); nav && !nav->isNavigationBarHidden() && nav->navigationBar())
    top = nav->navigationBar()->frame().maxY();
  const double centreX = view()->bounds().width() / 2;

  ui::ImageRef logo = ui::Image::imageNamed("login_BindWeibo_SinaLogo");
  logoView_ = std::make_shared<ui::ImageView>(logo);
  // A missing picture counts as 0 by 0, so the label below still gets its position.
  const ui::Size logoSize = logo ? logo->size() : ui::Size{0, 0};
  logoView_->setFrame(
      RoundedRectMake(centreX - logoSize.width / 2, top + 85 - logoSize.height / 2, logoSize.width, logoSize.height));
  view()->addSubview(logoView_);

  explanationLabel_ =
      std::make_shared<ui::Label>(RoundedRectMake(centreX - 160, logoView_->frame().maxY() + 70 - 40, 320, 40));
  explanationLabel_->setText(fnd::localizedString("绑定新浪微博帐号，可以找到更多好友"));
  explanationLabel_->setTextAlignment(ui::TextAlignment::Center);
  explanationLabel_->setBackgroundColor(ui::Color::clearColor());
  explanationLabel_->setFont(ui::Font::systemFont(14));
  explanationLabel_->setTextColor(ui::Color::lightGrayColor());
  view()->addSubview(explanationLabel_);

  // This is the button's centre; its top edge lies 22.5 higher, at top + 202.5 or top + 182.5. The
  // explanation ends at top + 155 plus half the logo's height, so with the smaller spacing a logo
  // taller than 55 would make the two overlap.
  const double buttonY = top + (UIDeviceTools::is4InchesScreen() ? 225 : 205);
  bindButton_ = QVFlatButton::buttonWithFrame(
      RoundedRectMake(centreX - 120, buttonY - 22.5, 240, 45), fnd::localizedString("绑定新浪微博帐号"),
      "|Root|Button|DefaultRedButton", nullptr, "bindSinaWeibo",
      fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.bindSinaWeibo(); }), true);
  ui::ImageRef mark = ui::Image::imageNamed("login_sina_logo_h");
  bindButton_->setImage(mark, ui::ControlState::Normal);
  bindButton_->setImage(mark, ui::ControlState::Highlighted);
  bindButton_->setTitleEdgeInsets({0, 10, 0, 0});
  view()->addSubview(bindButton_);

  if (WSQVUserSettings::sharedConstantItem()->skipMobileSinaBindOnRegister()) {
    skipButton_ = ui::Button::buttonWithType(ui::ButtonType::Custom);
    UIButtonTheme::setThemeUIType(*skipButton_, "|Root|Login|LoginTencentButton");
    skipButton_->setImage(nullptr, ui::ControlState::Normal);
    skipButton_->setImage(nullptr, ui::ControlState::Highlighted);
    skipButton_->setTitle(fnd::localizedString("跳过，暂不绑定 >"), ui::ControlState::Normal);
    for (unsigned state : {ui::ControlState::Normal, ui::ControlState::Highlighted}) {
      skipButton_->setTitleColor(ui::Color::lightGrayColor(), state);
      skipButton_->setTitleShadowColor(ui::Color::whiteColor(), state);
    }
    skipButton_->setShowsTouchWhenHighlighted(true);
    // Negative insets enlarge the touch area by 28 points on each side: a link 20 high answers
    // over 76.
    UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*skipButton_, {-28, -28, -28, -28});
    skipButton_->addTarget(
        nullptr, "skipButtonPressed:",
        fnd::guard(this, [](Self& self, const fnd::ObjectRef& sender) { self.skipButtonPressed(sender); }),
        ui::ControlEvent::TouchUpInside);
    skipButton_->sizeToFit();
    // Whole points, rounded up: a link narrower than its words by a fraction
    // of a point would draw them cut in the middle.
    const ui::Size words = skipButton_->titleLabel()->sizeThatFits({1e6, 1e6});
    const ui::Size size{std::ceil(std::max(skipButton_->frame().width(), words.width)),
                        std::ceil(std::max(skipButton_->frame().height(), words.height))};
    skipButton_->setFrame(
        RoundedRectMake(centreX - size.width / 2, bindButton_->frame().maxY() + 25, size.width, size.height));
    view()->addSubview(skipButton_);
  }
}

// Runs after the base class because it overrides only the vertical position and keeps the rest of
// the frame the base left.
void QVMobileBindSinaWeiboViewController::adjustTopShadowImageView() {
  QVRXBaseViewController::adjustTopShadowImageView();
  const auto& shadow = topShadowImageView();
  ui::Rect frame = shadow->frame();
  frame.origin.y = 0;
  shadow->setFrame(frame);
}

// Passing the phone information selects the manager's phone registration variant. This screen
// becomes the manager's current one, and both blocks do nothing, as neither outcome needs a step
// here.
void QVMobileBindSinaWeiboViewController::bindSinaWeibo() {
  fnd::Value info =
      fnd::Value::dict({{"phoneNumber", phoneNumber_}, {"verifyCode", verifiyCode_}, {"password", password_}});
  QVLoginManager::getInstance()->loginToSinaWithViewController(
      std::static_pointer_cast<ui::ViewController>(shared_from_this()), [] {}, [] {}, info);
}

// The three empty arguments are access token, refresh token and open id, which a phone
// registration does not have. All six trailing arguments share one type, so the compiler won't
// notice a swap. No screen is passed: the manager's current screen decides where the profile
// opens.
void QVMobileBindSinaWeiboViewController::skipButtonPressed(const fnd::ObjectRef&) {
  QVLoginManager::getInstance()->registerWithUserInfo(fnd::Value(), QVLoginManager::kSourceMobile, std::nullopt,
                                                      std::nullopt, std::nullopt, phoneNumber_, password_,
                                                      verifiyCode_);
}

// The stack is searched before the base class handles the press, while this screen still has its
// navigation controller. The search starts at the root and stops at the first login home; if there
// is none, the manager's current screen stays as it was.
void QVMobileBindSinaWeiboViewController::backButtonPressed(const fnd::ObjectRef& sender) {
  if (auto nav = navigationController()) {
    for (const auto& vc : nav->viewControllers()) {
      if (std::dynamic_pointer_cast<QVLoginHomeViewController>(vc)) {
        QVLoginManager::getInstance()->setCurrentViewController(vc);
        break;
      }
    }
  }
  QVRXBaseViewController::backButtonPressed(sender);
}
