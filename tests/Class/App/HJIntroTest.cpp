// The welcome guide: three red pages with their pictures, a page control that
// follows the pages, and the done button opening the main tabs. Also here:: its flag record under "kASIntro" (a
// missing count reads -1, the chat-detail flags always YES), saved at each
// entry into the background only once the presenter exists, the overlay's
// hole letting touches through to the screen below while a mask takes them,
// and a show faded in over the window whose mask tap runs the cancel block
// after the fade out.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVGuideViewController.h"
#include "Class/Controllers/RUXI-Common/QVHJIntroItem.h"
#include "Class/Controllers/RUXI-Common/QVIntroManager.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/RUXI-Common/QVHJIntroManager.h"
#include "Class/Controllers/RUXI-Common/QVHJIntroView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/GQImageCropView.h"
#include "Class/RUXI-network/WebServicesCore/QVHJAppSettings.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImagePageControl.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using HJIntroTest = testsupport::ScreenTest;

}  // namespace

TEST_F(HJIntroTest, TheRecordReadsMissingCountsAsMinusOneAndIsSavedInTheBackground) {
  auto settings = QVHJAppSettings::getInstance();
  settings->setIntroItemInfo(fnd::Value(
      fnd::Dictionary{{"welecomeShow", fnd::Value(true)}, {"chatDetailKeyboardIntroFlag", fnd::Value(false)}}));
  auto manager = QVHJIntroManager::getInstance();
  manager->reloadIntroItem();
  auto item = QVHJIntroItem::sharedItem();
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->welecomeShow());
  EXPECT_EQ(item->appScoreReviewGuideTotalShowCounts(), -1);
  EXPECT_TRUE(item->chatDetailKeyboardIntroFlag()) << "always YES";
  EXPECT_TRUE(item->chatDetailOneItemIntroFlag());

  settings->setIntroItemInfo(fnd::Value());
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidEnterBackgroundNotification);
  const fnd::Value saved = settings->introItemInfo();
  ASSERT_TRUE(saved.isDict());
  EXPECT_EQ(saved["welecomeShow"], fnd::Value(true));
  EXPECT_EQ(saved["appScoreReviewGuideTotalShowCounts"].int64Value(), -1);
  EXPECT_TRUE(saved["matchIntroShown"].isNumber() || saved["matchIntroShown"].isBool());
}

TEST_F(HJIntroTest, TheHoleLetsTouchesThroughAndTheMasksTakeThem) {
  QVHJIntroView view(ui::Rect(0, 0, 320, 480));
  view.setTransparentFrame(ui::Rect(50, 100, 100, 40));
  EXPECT_EQ(view.topMaskView()->frame(), ui::Rect(0, 0, 320, 100));
  EXPECT_EQ(view.bottomMaskView()->frame(), ui::Rect(0, 140, 320, 340));
  EXPECT_EQ(view.leftMaskView()->frame(), ui::Rect(0, 100, 50, 40));
  EXPECT_EQ(view.rightMaskView()->frame(), ui::Rect(150, 100, 170, 40));
  EXPECT_EQ(view.hitTest({100, 120}, nullptr), nullptr) << "inside the hole: the screen below";
  EXPECT_EQ(view.hitTest({20, 120}, nullptr), view.leftMaskView().get());
  view.setBubbleTop(false);
  EXPECT_EQ(view.tipLabel()->frame().y(), 16);
  EXPECT_EQ(view.confirmButton()->frame().y(), 16);
}

TEST_F(HJIntroTest, AShowFadesInOverTheWindowAndAMaskTapCancelsAfterTheFadeOut) {
  auto manager = QVHJIntroManager::getInstance();
  int prepared = 0, cancelled = 0, confirmed = 0;
  manager->showIntroWithPrepareBlockCancelBlockConfirmBlock(
      [&](QVHJIntroManager&, QVHJIntroView& view) {
        ++prepared;
        view.setTransparentFrame(ui::Rect(40, 200, 120, 50));
      },
      [&](QVHJIntroManager&, QVHJIntroView&) { ++cancelled; }, [&](QVHJIntroManager&, QVHJIntroView&) { ++confirmed; });
  auto view = manager->introView();
  ASSERT_TRUE(view);
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(view->superview().get(), &host.window());
  host.waitFor([] { return false; }, 0.3);
  EXPECT_DOUBLE_EQ(view->alpha(), 1);
  // A second show while one is on screen does nothing.
  manager->showIntroWithPrepareBlockCancelBlockConfirmBlock([&](QVHJIntroManager&, QVHJIntroView&) { ++prepared; },
                                                            nullptr, nullptr);
  EXPECT_EQ(prepared, 1);
  auto hit = host.driver().tap({5, 150});
  EXPECT_EQ(hit, view->topMaskView());
  EXPECT_EQ(cancelled, 0) << "after the fade";
  host.waitFor([&] { return cancelled == 1; }, 1);
  EXPECT_EQ(cancelled, 1);
  EXPECT_EQ(confirmed, 0);
  EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(HJIntroTest, TheWelcomeGuideShowsThreePagesAndItsDoneButtonOpensTheMainTabs) {
  auto guide = host.open<QVGuideViewController>();
  auto intro = guide->introView();
  ASSERT_TRUE(intro);
  EXPECT_EQ(intro->pageControl()->numberOfPages(), 3);
  EXPECT_EQ(intro->currentPage(), 0);
  auto picture = host.render();
  picture.write("guide");
  // The page's red and its white top picture, drawn.
  EXPECT_TRUE(picture.isNear({10, 300}, 0xE34641, 6));
  auto page = std::dynamic_pointer_cast<QVGuidePageView>(intro->scrollView()->subviews().front());
  ASSERT_TRUE(page);
  const ui::Rect top = page->topImageView()->frame();
  EXPECT_GT(top.width(), 0);
  EXPECT_GT(picture.countWhere(top, [](uint32_t c) { return testsupport::pixels::green(c) > 230; }), 100u);
  EXPECT_EQ(page->middleImageView()->frame().y(), top.maxY() + 45);
  intro->scrollToPage(2);
  EXPECT_EQ(intro->pageControl()->currentPage(), 2);

  intro->dismissButton()->sendActionsForControlEvents(ui::ControlEvent::TouchUpInside);
  ASSERT_TRUE(host.waitFor(
      [&] {
        return std::dynamic_pointer_cast<QVMainTabViewController>(host.navigationController()->topViewController()) !=
               nullptr;
      },
      3));
  EXPECT_EQ(AppDelegate::sharedAppDelegate()->mainTabViewController(),
            host.navigationController()->topViewController());
}
