/*
 * Carries a screen's navigation bar, status bar and page-view logging through its life cycle.
 * Loading builds the bar and the optional background layers; appearing settles whether to animate,
 * applies the hidden flags and logs a start, and disappearing logs the matching end. The setters
 * for titles and items write to the screen and its direct parent, so a screen inside a container
 * also changes the container's bar. Each screen holds one animation value, which the screen above
 * it in the stack may overwrite.
 */
#include "Class/Controllers/RUXI-Common/QVHJBaseViewController.h"

#include "Class/Controllers/RUXI-Common/QVHJIntroManager.h"
#include "Class/Controllers/RUXI-Common/UIBarButtonItem+VyUI.h"
#include "Class/RUXI-Common/Statistics/QVDataMonitor.h"
#include "Class/RUXI-Common/Statistics/QVHJStat.h"
#include "Class/RUXI-Common/Statistics/UIViewController+Tools.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "QVCore/VyCore/Core/Categories/UIImage+JX.h"
#include "QVCore/VyCore/Core/Categories/UINavigationController+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

// Virtual calls do not reach a subclass during construction, so the qualified name states what
// happens anyway: only this class's settings run here.
QVHJBaseViewController::QVHJBaseViewController() { QVHJBaseViewController::initSettings(); }

QVHJBaseViewController::~QVHJBaseViewController() {
  fnd::NotificationCenter::defaultCenter().removeObserver(this);
  UIViewControllerTools::forgetMarks(*this);
}

void QVHJBaseViewController::initSettings() {
  UIViewControllerTools::setGatherLogEnable(*this, true);
  viewAppearAnimate_ = -1;
}

// ---- Items ---------------------------------------------------------------------------------

std::shared_ptr<ui::BarButtonItem> QVHJBaseViewController::myLeftBarButtonItem() {
  // The screen's own item wins. The climb then stops at the first ancestor that is not of this
  // class, even if one further up is.
  if (auto own = navigationItem()->leftBarButtonItem()) return own;
  for (auto p = std::dynamic_pointer_cast<QVHJBaseViewController>(parentViewController()); p;
       p = std::dynamic_pointer_cast<QVHJBaseViewController>(p->parentViewController()))
    if (auto item = p->navigationItem()->leftBarButtonItem()) return item;
  return nullptr;
}

void QVHJBaseViewController::setNaviTitle(const std::string& title) {
  setTitle(title);
  // Goes up one level only: the parent's plain setTitle is called, not its setNaviTitle, so a
  // grandparent keeps its title.
  if (auto parent = parentViewController()) parent->setTitle(title);
}

void QVHJBaseViewController::setNaviTitleView(const std::shared_ptr<ui::View>& view) {
  navigationItem()->setTitleView(view);
  if (auto parent = parentViewController()) parent->navigationItem()->setTitleView(view);
}

// A null item clears the left side on both the screen and its parent; updateNavigationBar relies
// on this to take the back button away.
void QVHJBaseViewController::setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
  navigationItem()->setLeftBarButtonItem(item, animated);
  if (auto parent = parentViewController()) parent->navigationItem()->setLeftBarButtonItem(item, animated);
}

void QVHJBaseViewController::setRightBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated) {
  navigationItem()->setRightBarButtonItem(item, animated);
  if (auto parent = parentViewController()) parent->navigationItem()->setRightBarButtonItem(item, animated);
}

void QVHJBaseViewController::setBackBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item) {
  navigationItem()->setBackBarButtonItem(item);
  if (auto parent = parentViewController()) parent->navigationItem()->setBackBarButtonItem(item);
}

std::string QVHJBaseViewController::viewControllerName() const {
  // The second pass works on the result of the first: "JXUserViewController" becomes "JXUser",
  // then "User".
  return fnd::replaceAll(fnd::replaceAll(className(), "ViewController", ""), "JX", "");
}

ui::StatusBarStyle QVHJBaseViewController::preferredStatusBarStyle() const { return ui::StatusBarStyle::Default; }

void QVHJBaseViewController::updateNavigationBar(bool animated) {
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 32});
  UIButtonTheme::setThemeUIType(*button, "|Root|NavigationBar|BackButton");
  // Repeated after the theme call so that 40 by 32 holds whatever size the theme may have given
  // the button.
  button->setFrame({0, 0, 40, 32});
  button->setTitleEdgeInsets({});
  button->setTitle("", ui::ControlState::Normal);
  button->addTarget(nullptr, "backNaviButtonPressed:", fnd::guard(this, &QVHJBaseViewController::backNaviButtonPressed),
                    ui::ControlEvent::TouchUpInside);
  setLeftBarButtonItem(UIBarButtonItemVyUI::cc_barButtonItemWithButtonAlignmentLeft(button, true), animated);
  auto nav = navigationController();
  if (nav) nav->navigationBar()->setShadowImage(UIImageJX::jxImageWithColor(UIColorJX::JXLineColor()));
  // Decided after the button is set, so a button from an earlier call goes too. With one screen on
  // the stack there is nothing to go back to and the item is cleared; with two the button stays.
  // Without a navigation controller it is cleared as well.
  if (navigationItem()->hidesBackButton() || !nav || nav->viewControllers().size() < 2)
    setLeftBarButtonItem(nullptr, false);
}

void QVHJBaseViewController::backNaviButtonPressed(const fnd::ObjectRef&) {
  if (auto nav = navigationController()) nav->popViewController(true);
}

// Chooses the animation values for this screen and the one below from their two hidden flags.
// Returns without touching either value when the stack has fewer than two screens, this screen is
// the bottom one or is not found, or the one below is of another class.
void QVHJBaseViewController::changeAppearAnimateForNavi() {
  auto nav = navigationController();
  if (!nav || nav->viewControllers().size() < 2) return;
  const auto& stack = nav->viewControllers();
  auto self = shared_from_this();
  size_t i = 0;
  while (i < stack.size() && stack[i] != self) ++i;
  // This screen, or the container on the stack that holds it.
  if (i == stack.size()) {
    // Climbs the parents until one is found on the stack. The index restarts for each parent and
    // equals the stack size again when that parent is not there, which keeps the outer loop going.
    for (auto p = parentViewController(); p && i == stack.size(); p = p->parentViewController())
      for (i = 0; i < stack.size() && stack[i] != p; ++i) {
      }
  }
  if (i == 0 || i >= stack.size()) return;
  auto below = std::dynamic_pointer_cast<QVHJBaseViewController>(stack[i - 1]);
  if (!below) return;
  // Both start from -1, so a case below that leaves a value alone means that screen follows the
  // caller's flag.
  below->viewAppearAnimate_ = -1;
  viewAppearAnimate_ = -1;
  bool belowHides = below->navigationBarHidden_, hides = navigationBarHidden_;
  // Both hide the bar: the one below will reappear without animation, this one with it. If only
  // the lower one hides it, only the lower is forced to animate; if only this one does, both are;
  // if neither does, both stay at -1.
  if (belowHides && hides) {
    below->viewAppearAnimate_ = 0;
    viewAppearAnimate_ = 1;
  } else if (belowHides && !hides) {
    below->viewAppearAnimate_ = 1;
  } else if (!belowHides && hides) {
    below->viewAppearAnimate_ = 1;
    viewAppearAnimate_ = 1;
  }
}

// ---- Life ------------------------------------------------------------------------------------

void QVHJBaseViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // Runs once per load, before the bar is built, unlike the appear hooks, which run on every
  // appearance.
  addGlobalNotification();
  auto v = view();
  v->setBackgroundColor(ui::Color::gray(1, 0.4));
  if (!shouldIgnoreNavigationBarUpdate_) updateNavigationBar(false);
  // The strip needs both logging on and a colour set before the view loads; a colour set later
  // adds no strip. The tag lets viewWillAppear find it again.
  if (UIViewControllerTools::gatherLogEnable(*this) && statusBarColor_) {
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 0, v->bounds().width(), 20});
    strip->setBackgroundColor(statusBarColor_);
    strip->setTag(kStatusBarStripTag);
    strip->setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
    v->addSubview(strip);
  }
  // Inheriting the blur interface is what switches this on. The clear colour replaces the grey set
  // above, and the image view goes behind the other subviews and takes no touches.
  if (dynamic_cast<QVHJBaseViewControllerBlurBg*>(this)) {
    v->setBackgroundColor(ui::Color::clearColor());
    blurBgImageView_ = std::make_shared<ui::ImageView>(v->bounds());
    blurBgImageView_->setBackgroundColor(ui::Color::clearColor());
    blurBgImageView_->setUserInteractionEnabled(false);
    blurBgImageView_->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    v->addSubview(blurBgImageView_);
    v->sendSubviewToBack(blurBgImageView_);
  }
}

void QVHJBaseViewController::viewWillAppear(bool animated) {
  bool appearedBefore = UIViewControllerTools::viewDidAppear(*this);
  // 1 forces true and 0 forces false; any other value passes the argument on. So -1 with animated
  // false gives false, while 1 with animated false gives true.
  bool effective = viewAppearAnimate_ == 1 ? true : viewAppearAnimate_ == 0 ? false : animated;
  lastAppearAnimated_ = effective;
  ui::ViewController::viewWillAppear(effective);
  // Comes after the flag is worked out, so a value tuned here for this screen counts from its next
  // appearance. It runs until viewDidAppear has set the mark.
  if (!appearedBefore) changeAppearAnimateForNavi();
  // Wipes titles and items on the screen and its parent before rebuilding, so nothing from the
  // previous appearance is left over. The rebuild is virtual, and an override has to put back the
  // title and right item it wants.
  if (shouldUpdateNavigationBarEveryTime_) {
    setNaviTitle("");
    setNaviTitleView(nullptr);
    setLeftBarButtonItem(nullptr, false);
    setRightBarButtonItem(nullptr, false);
    updateNavigationBar(effective);
  }
  UIViewControllerTools::setViewAppearDate(*this, fnd::now());
  addViewAppearNotification();
  // The flag skips the status bar too, not just the navigation bar. While this screen has another
  // one presented, the navigation bar changes without animation.
  if (!ignoreNavigationBarHidden_) {
    if (auto nav = navigationController())
      nav->setNavigationBarHidden(navigationBarHidden_, effective && !presentedViewController());
    ui::Application::shared().setStatusBarHidden(statusBarHidden_);
  }
  if (UIViewControllerTools::gatherLogEnable(*this)) {
    QVHJStat::getInstance()->addStatObjectForType(UIViewControllerTools::vcName(*this), 1);
    QVDataMonitor::getInstance()->logViewWillAppearWithViewController(*this);
  }
  // Subviews added since loading would cover the strip, so it is raised on each appearance.
  if (statusBarColor_)
    if (auto strip = view()->viewWithTag(kStatusBarStripTag)) view()->bringSubviewToFront(strip);
}

void QVHJBaseViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Marks the first appearance as complete, which stops viewWillAppear from tuning the animation
  // values again.
  UIViewControllerTools::setViewDidAppear(*this, true);
  if (auto nav = navigationController()) UINavigationControllerTools::setPushingOrPoping(*nav, false);
}

void QVHJBaseViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  // The intro view sits in the window, not in this screen's view, so it would otherwise stay up
  // over the next screen.
  if (UIViewControllerTools::gatherLogEnable(*this)) QVHJIntroManager::getInstance()->dismissIntroView();
  // Called whatever the logging flag says; the flag guards only the calls around it.
  UIViewControllerTools::uploadViewControllerGatherLog(*this);
  if (UIViewControllerTools::gatherLogEnable(*this)) {
    QVHJStat::getInstance()->addStatObjectForType(UIViewControllerTools::vcName(*this), 2);
    QVDataMonitor::getInstance()->logViewWillDisappearWithViewController(*this);
  }
}

void QVHJBaseViewController::viewDidDisappear(bool animated) {
  ui::ViewController::viewDidDisappear(animated);
  // Pairs with addViewAppearNotification in viewWillAppear, so a subclass's observers last from
  // just before the screen shows until it has gone.
  removeViewAppearNotification();
}
