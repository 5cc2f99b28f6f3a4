// The collection screen base: the spinning refresh view that follows a pull
// of the content past its left (or top) edge, starts one reload per pull, and
// slides out again; refresh by code; the static list at appearance.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/HJSpinImageView.h"
#include "Class/RUXI-Common/Lists/QVBaseCollectionCellItem.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVHJBaseCollectionViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

namespace {

// A screen with three default items that counts the calls of its hooks, so the tests can tell how
// many reloads a pull caused.
class GridScreen : public QVHJBaseCollectionViewController {
 public:
  void generateDataSource() override {
    ++generated;
    for (int i = 0; i < 3; ++i) dataSource()->addCellItem(QVBaseCollectionCellItem::cellItem());
  }
  void collectionViewWillReload() override { ++reloads; }
  void collectionViewWillLoadingMore() override { ++loadMores; }
  int generated = 0;
  int reloads = 0;
  int loadMores = 0;
};

class CollectionScreenTest : public uikittest::UIKitTest {
 protected:
  std::shared_ptr<GridScreen> show() {
    auto screen = std::make_shared<GridScreen>();
    window->setRootViewController(screen);
    driver->settle();
    return screen;
  }
  static void run(double seconds) { fnd::RunLoop::main().runFor(seconds); }
};

}  // namespace

TEST_F(CollectionScreenTest, TheRefreshViewFollowsAHorizontalPullAndSpinsOnce) {
  auto screen = show();
  EXPECT_EQ(1, screen->generated);
  EXPECT_EQ(3, screen->collectionView()->numberOfItemsInSection(0));
  screen->setHasRefreshView(true);
  auto spin = screen->refreshView();
  ASSERT_TRUE(spin);
  // A second call with the same value keeps the view that is already there.
  screen->setHasRefreshView(true);
  EXPECT_EQ(spin, screen->refreshView());
  EXPECT_EQ(screen->view().get(), spin->superviewPtr());
  EXPECT_EQ(-60, spin->frame().x());
  EXPECT_EQ((ui::Size{50, 50}), spin->frame().size);

  auto view = screen->collectionView();
  struct Step {
    double x, left;
  };
  // The view travels 70 points, from -60 to 10, over the first 60 points of the pull. A pull of 30
  // gives -60 + 30 * 70 / 60 = -25, a pull of 63 stays capped at 10, and scrolling the other way
  // leaves it at -60.
  for (const Step& s : {Step{10, -60}, Step{-30, -25}, Step{-60, 10}, Step{-63, 10}}) {
    view->setContentOffset({s.x, 0});
    EXPECT_DOUBLE_EQ(s.left, spin->frame().x()) << s.x;
    EXPECT_FALSE(spin->isAnimating());
  }
  view->setContentOffset({-70, 0});
  EXPECT_TRUE(spin->isAnimating());
  // Pulling further and letting go while it spins must not start a second reload; the count of 1
  // below covers both moves.
  view->setContentOffset({-90, 0});
  view->setContentOffset({-30, 0});
  EXPECT_EQ(10, spin->frame().x());  // it stays while it spins
  // The reload is delayed: not yet sent after 0.4 seconds, but sent by 0.6.
  run(0.4);
  EXPECT_EQ(0, screen->reloads);
  run(0.2);
  EXPECT_EQ(1, screen->reloads);

  // Stopping from x -50: the content stays, the view slides out and stops.
  view->setContentOffset({-50, 0});
  screen->stopSpinRefreshView();
  EXPECT_EQ(-50, view->contentOffset().x);
  // The frame has its final value at once while the slide is still being animated, so isAnimating
  // is what tells when the view has stopped.
  EXPECT_EQ(-60, spin->frame().x());
  EXPECT_TRUE(spin->isAnimating());
  run(0.3);
  EXPECT_FALSE(spin->isAnimating());
  EXPECT_EQ(1, screen->reloads);

  // A vertical pull past 64 points spins it too.
  view->setContentOffset({0, -70});
  EXPECT_TRUE(spin->isAnimating());
  run(0.6);
  EXPECT_EQ(2, screen->reloads);

  screen->setHasRefreshView(false);
  EXPECT_FALSE(screen->refreshView());
  EXPECT_FALSE(spin->superviewPtr());
  screen->setHasRefreshView(true);
  // Turning it off discards the view, and turning it on again makes a new one. Do not keep a
  // pointer to it across the change.
  EXPECT_NE(spin, screen->refreshView());
}

TEST_F(CollectionScreenTest, RefreshByCodeScrollsOncePerThreeTenthsOfASecond) {
  auto screen = show();
  screen->dragDownRefresh();
  run(1);
  EXPECT_EQ(0, screen->collectionView()->contentOffset().x);
  screen->setHasRefreshView(true);
  screen->dragDownRefresh();
  run(0.1);
  // The content is put back by hand so that a second scroll would show. The offset still being 0
  // later proves that the call was dropped.
  screen->collectionView()->setContentOffset({0, 0});
  screen->dragDownRefresh();  // within 0.3 s: nothing
  run(0.5);
  EXPECT_EQ(0, screen->collectionView()->contentOffset().x);
  screen->dragDownRefresh();
  run(0.35);
  // The scroll goes to -65, just past the 64 point threshold, so the spin starts by the same path
  // as a pull by hand.
  EXPECT_EQ(-65, screen->collectionView()->contentOffset().x);
  EXPECT_TRUE(screen->refreshView()->isAnimating());
  run(0.5);
  EXPECT_GE(screen->reloads, 1);
}
