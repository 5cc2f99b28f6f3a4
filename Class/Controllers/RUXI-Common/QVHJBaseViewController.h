// QVHJBaseViewController: base of the second screen family's screens. It builds
// the navigation bar (a themed back button unless the screen is the root or
// hides it, a thin line under the bar), applies the screen's wish to hide the
// navigation or status bar as it appears, with the appearance animated as
// viewAppearAnimate says (-1 as asked, 0 never, 1 always; tuned from the screen
// below by changeAppearAnimateForNavi), can lay a coloured strip under the
// status bar and a blurred background behind the content, and logs page views
// while gatherLogEnable: QVHJStat gets the vcName as type 1 and 2 and the
// analytics front a page-view begin and end.
//
// Titles and items set through setNaviTitle and the item setters go to the
// screen's navigation item and its parent's, so a child drives its container's
// bar.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ViewController.h"

namespace ui {
class BarButtonItem;
class ImageView;
class View;
}  // namespace ui

// Adopted by screens with a blurred background image; the base supplies the
// view and the image fields.
class QVHJBaseViewControllerBlurBg {
 public:
  virtual ~QVHJBaseViewControllerBlurBg() = default;
  virtual void blurBgImageDidUpdate() {}
  virtual void generateDefaultBlurBgImage() {}
};

class QVHJBaseViewController : public ui::ViewController {
 public:
  static constexpr long kStatusBarStripTag = 178;

  // Runs this class's initSettings.
  QVHJBaseViewController();
  // Takes the screen's statistics marks with it and stops observing.
  ~QVHJBaseViewController() override;
  RUXI_CLASS(QVHJBaseViewController, ui::ViewController)

  // ---- Hooks, in the order the base calls them ------------------------------------
  // The screen's settings made at creation; subclasses that add their own call
  // the base first, from their constructor.
  virtual void initSettings();
  virtual void addGlobalNotification() {}
  virtual void updateNavigationBar(bool animated);
  virtual void addViewAppearNotification() {}
  virtual void removeViewAppearNotification() {}
  virtual void backNaviButtonPressed(const fnd::ObjectRef& sender);

  // ---- Navigation items -------------------------------------------------------------
  // The screen's left item, else that of the nearest second-family ancestor
  // that has one.
  std::shared_ptr<ui::BarButtonItem> myLeftBarButtonItem();
  void setNaviTitle(const std::string& title);
  void setNaviTitleView(const std::shared_ptr<ui::View>& view);
  void setLeftBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated);
  void setRightBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item, bool animated);
  void setBackBarButtonItem(const std::shared_ptr<ui::BarButtonItem>& item);
  // The class name with every "ViewController" and every "JX" removed.
  std::string viewControllerName() const;
  void changeAppearAnimateForNavi();

  // ---- Fields ----------------------------------------------------------------------------
  bool navigationBarHidden() const { return navigationBarHidden_; }
  void setNavigationBarHidden(bool v) { navigationBarHidden_ = v; }
  bool statusBarHidden() const { return statusBarHidden_; }
  void setStatusBarHidden(bool v) { statusBarHidden_ = v; }
  bool ignoreNavigationBarHidden() const { return ignoreNavigationBarHidden_; }
  void setIgnoreNavigationBarHidden(bool v) { ignoreNavigationBarHidden_ = v; }
  bool shouldUpdateNavigationBarEveryTime() const { return shouldUpdateNavigationBarEveryTime_; }
  void setShouldUpdateNavigationBarEveryTime(bool v) { shouldUpdateNavigationBarEveryTime_ = v; }
  bool shouldIgnoreNavigationBarUpdate() const { return shouldIgnoreNavigationBarUpdate_; }
  void setShouldIgnoreNavigationBarUpdate(bool v) { shouldIgnoreNavigationBarUpdate_ = v; }
  const ui::ColorRef& statusBarColor() const { return statusBarColor_; }
  void setStatusBarColor(ui::ColorRef c) { statusBarColor_ = std::move(c); }
  long viewAppearAnimate() const { return viewAppearAnimate_; }
  void setViewAppearAnimate(long v) { viewAppearAnimate_ = v; }
  long tag() const { return tag_; }
  void setTag(long t) { tag_ = t; }
  const std::shared_ptr<ui::ImageView>& blurBgImageView() const { return blurBgImageView_; }
  void setBlurBgImageView(std::shared_ptr<ui::ImageView> v) { blurBgImageView_ = std::move(v); }
  const ui::ImageRef& blurBgImage() const { return blurBgImage_; }
  void setBlurBgImage(ui::ImageRef i) { blurBgImage_ = std::move(i); }
  bool isLeafViewController() const { return childViewControllers().empty(); }
  // The animation flag worked out for the last appearance.
  bool lastAppearAnimated() const { return lastAppearAnimated_; }

  // ---- Platform overrides --------------------------------------------------------------------
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  ui::StatusBarStyle preferredStatusBarStyle() const override;

 private:
  bool navigationBarHidden_ = false;
  bool statusBarHidden_ = false;
  bool ignoreNavigationBarHidden_ = false;
  bool shouldUpdateNavigationBarEveryTime_ = false;
  bool shouldIgnoreNavigationBarUpdate_ = false;
  ui::ColorRef statusBarColor_;
  long viewAppearAnimate_ = -1;
  long tag_ = 0;
  std::shared_ptr<ui::ImageView> blurBgImageView_;
  ui::ImageRef blurBgImage_;
  bool lastAppearAnimated_ = false;
};
