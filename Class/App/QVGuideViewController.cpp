/*
 * Builds a three-page picture guide and leaves it through the login gate. The screen's viewDidLoad
 * fills each page, the top picture before the middle one, and hands the pages to the paged view,
 * whose layoutSubviews sets them side by side and puts the page control and the done button below.
 * The current page is not stored: it is worked out from the scroll offset whenever it is needed.
 * The done button asks the login manager first, and the main tab screen is made and pushed in the
 * block given to it.
 */
#include "Class/App/QVGuideViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Account/QVCheckLoginManager.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/ImagePageControl.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"

namespace {

ui::ColorRef guideRed(double alpha = 1) { return ui::Color::rgb(227 / 255.0, 70 / 255.0, 65 / 255.0, alpha); }
ui::ColorRef guideBackground() { return ui::Color::rgb(245 / 255.0, 239 / 255.0, 230 / 255.0); }

// A page-control dot of the guide's red at the alpha.
ui::ImageRef guideDot(double alpha) {
  // The side is the control's own dot size, so the circle fills the picture from edge to edge.
  const double side = ui::ImagePageControl::kDotSize;
  ui::ImageContext context({side, side}, false, 0);
  context.context().fillEllipse(ui::Rect(0, 0, side, side), *guideRed(alpha));
  return context.image();
}

}  // namespace

// ---- Page ----

QVGuidePageView::QVGuidePageView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(guideRed());
  topImageView_ = std::make_shared<ui::ImageView>(ui::Rect());
  middleImageView_ = std::make_shared<ui::ImageView>(ui::Rect());
  addSubview(topImageView_);
  addSubview(middleImageView_);
}

// sizeToFit gives the view the picture's size, so the centring has to come after it: a picture 200
// wide on a page 320 wide starts at x = 60. The top margin goes by the height of the whole screen,
// not of the page: 55 from 568 points up, 11 on shorter ones.
void QVGuidePageView::setTopImage(ui::ImageRef image) {
  topImageView_->setImage(std::move(image));
  topImageView_->sizeToFit();
  const double top = ui::Screen::main().bounds().height() >= 568 ? 55 : 11;
  ui::Rect f = topImageView_->frame();
  f.origin = {(bounds().width() - f.width()) / 2, top};
  topImageView_->setFrame(f);
}

// Call it after setTopImage, since the place is taken from the top picture's frame as it stands
// now: one at y = 55 and 150 high ends at 205, so this one starts at 250. A top picture set later
// does not move it.
void QVGuidePageView::setMiddleImage(ui::ImageRef image) {
  middleImageView_->setImage(std::move(image));
  middleImageView_->sizeToFit();
  ui::Rect f = middleImageView_->frame();
  f.origin = {(bounds().width() - f.width()) / 2, topImageView_->frame().maxY() + 45};
  middleImageView_->setFrame(f);
}

// ---- Paged view ----

QVGuideIntroView::QVGuideIntroView(const ui::Rect& frame, std::vector<std::shared_ptr<ui::View>> pages)
    : ui::View(frame), pages_(std::move(pages)) {
  setBackgroundColor(guideBackground());
  scrollView_ = std::make_shared<ui::ScrollView>(bounds());
  scrollView_->setPagingEnabled(true);
  addSubview(scrollView_);
  for (const auto& page : pages_) scrollView_->addSubview(page);
  // Added after the scroll view, as the button is, so both lie above the pages.
  pageControl_ = std::make_shared<ui::ImagePageControl>(ui::Rect(0, 0, bounds().width(), 20));
  pageControl_->setNumberOfPages(static_cast<long>(pages_.size()));
  pageControl_->setHidesForSinglePage(true);
  pageControl_->setDotImage(guideDot(0.3));
  pageControl_->setCurrentDotImage(guideDot(1));
  addSubview(pageControl_);
  dismissButton_ = std::make_shared<ui::Button>(ui::Rect());
  dismissButton_->setImage(ui::Image::imageNamed("guide_done"), ui::ControlState::Normal);
  // The button gets its size from its picture here; layoutSubviews moves it but keeps that size.
  dismissButton_->sizeToFit();
  addSubview(dismissButton_);
  setNeedsLayout();
}

void QVGuideIntroView::layoutSubviews() {
  const double width = bounds().width(), height = bounds().height();
  scrollView_->setFrame(bounds());
  // Pages keep the size they were made with and change their origin alone: at a width of 320 they
  // start at 0, 320 and 640, and the content is 960 wide.
  for (size_t i = 0; i < pages_.size(); ++i) {
    ui::Rect f = pages_[i]->frame();
    f.origin = {width * static_cast<double>(i), 0};
    pages_[i]->setFrame(f);
  }
  scrollView_->setContentSize({width * static_cast<double>(pages_.size()), height});
  // Counted from the bottom edge: at a height of 568 the control covers 464 to 484 and the button
  // starts at 502.
  pageControl_->setFrame(ui::Rect(0, height - 84 - 20, width, 20));
  pageControl_->setCurrentPage(currentPage());
  ui::Rect b = dismissButton_->frame();
  b.origin = {(width - b.width()) / 2, pageControl_->frame().maxY() + 18};
  dismissButton_->setFrame(b);
}

long QVGuideIntroView::currentPage() const {
  const double width = bounds().width();
  // Guards the division below against a view without width, and the clamp against an upper bound
  // of -1 when there are no pages.
  if (width <= 0 || pages_.empty()) return 0;
  // Rounds to the nearer page: at a width of 320 an offset of 150 is page 0 and 170 is page 1. The
  // clamp holds the result in range when the offset lies before the first page or past the last.
  const long page = std::lround(scrollView_->contentOffset().x / width);
  return std::clamp<long>(page, 0, static_cast<long>(pages_.size()) - 1);
}

void QVGuideIntroView::scrollToPage(long page) {
  scrollView_->setContentOffset({bounds().width() * static_cast<double>(page), 0});
  // The control is set from the offset read back, not from the argument, so it stays within the
  // existing pages.
  pageControl_->setCurrentPage(currentPage());
}

// ---- Screen ----

QVGuideViewController::QVGuideViewController() {
  setNavigationBarHidden(true);
  setSupportGestruePop(false);
}

void QVGuideViewController::viewDidLoad() {
  QVRXBaseViewController::viewDidLoad();
  view()->setBackgroundColor(guideBackground());
  const double width = view()->bounds().width(), height = view()->bounds().height();
  std::vector<std::shared_ptr<ui::View>> pages;
  for (int i = 1; i <= 3; ++i) {
    // The page ends 108 above the bottom and the page control starts 104 above it, which leaves 4
    // points between the two.
    auto page = std::make_shared<QVGuidePageView>(ui::Rect(0, 0, width, height - 108));
    page->setTopImage(ui::Image::imageNamed("guide_top_" + std::to_string(i)));
    page->setMiddleImage(ui::Image::imageNamed("guide_middle_" + std::to_string(i)));
    pages.push_back(page);
  }
  introView_ = std::make_shared<QVGuideIntroView>(view()->bounds(), std::move(pages));
  introView_->dismissButton()->addTarget(nullptr, "dissmissSelfButtonAction",
                                         fnd::guard(this, &QVGuideViewController::dissmissSelfButtonAction),
                                         ui::ControlEvent::TouchUpInside);
  view()->addSubview(introView_);
}

void QVGuideViewController::viewWillAppear(bool animated) {
  // Hidden here before the base class does its part and again in viewDidAppear, so a change made
  // between the two calls does not last.
  ui::Application::shared().setStatusBarHidden(true);
  QVRXBaseViewController::viewWillAppear(animated);
}

void QVGuideViewController::viewDidAppear(bool animated) {
  ui::Application::shared().setStatusBarHidden(true);
  QVRXBaseViewController::viewDidAppear(animated);
}

void QVGuideViewController::adjustTopShadowImageView() { topShadowImageView()->setHidden(true); }

void QVGuideViewController::dissmissSelfButtonAction(const fnd::ObjectRef&) {
  QVCheckLoginManager::getInstance()->loginDismissWithAnimatedNormalBlock(
      true, fnd::guard(this, [](QVGuideViewController& self) {
        // The tab screen is made inside the block, so none exists until the login manager runs it.
        // The delegate gets it before the push.
        auto tabs = QVMainTabViewController::make();
        AppDelegate::sharedAppDelegate()->setMainTabViewController(tabs);
        if (auto nav = self.navigationController()) nav->pushViewController(tabs, true);
      }));
}

void QVGuideViewController::showNewUserGuideline() {
  if (auto nav = AppDelegate::sharedAppDelegate()->navigationController()) {
    nav->pushViewController(std::make_shared<QVGuideViewController>(), true);
  }
  WSQVUserSettings::getInstance()->setUserGuidlineShown(true);
}
