// A screen keeps the first-family requests still running when it goes away and
// loads each again, once, when it comes back.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Window.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"

using namespace apitest;

namespace {

// Exercises how a screen carries running requests across being covered and uncovered.
// TimelineScreen offers its models for saving and then cancels them, while the navigation
// controller's push and pop trigger the cancel and the reload. The fixture supplies a clean
// application, a window and one canned reply, and recording callers count what reaches the
// delegates, so a stray report or a second reload shows up as a wrong count.
class TimelineScreen : public QVRXBaseViewController {
 public:
  void cancelAppRequests() override {
    for (const auto& m : models) {
      // Saving must come before the cancel: saveRequestModel keeps a model while it is running and
      // ignores an idle one, so a model cancelled first would not be loaded again.
      saveRequestModel(m);
      m->clearDelegateAndCancel();
    }
  }
  std::vector<std::shared_ptr<TimelineModel>> models;
};

class RequestRevivalTest : public ApiFixture {
 protected:
  void SetUp() override {
    ApiFixture::SetUp();
    ui::Application::shared().resetForTesting();
    window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
    window->makeKeyAndVisible();
    home_.signIn("u1");
    reply(feedPage(2, false));
  }
  void TearDown() override {
    window->setRootViewController(nullptr);
    window.reset();
    ui::Application::shared().resetForTesting();
    ApiFixture::TearDown();
  }
  std::shared_ptr<ui::Window> window;
};

}  // namespace

TEST_F(RequestRevivalTest, RunningRequestsReviveOnceAndFinishedOnesStay) {
  auto screen = std::make_shared<TimelineScreen>();
  auto running = std::make_shared<TimelineModel>();
  auto finished = std::make_shared<TimelineModel>();
  auto caller = std::make_shared<RecordingCaller>();
  auto finishedCaller = std::make_shared<RecordingCaller>();
  running->setDelegate(caller);
  finished->setDelegate(finishedCaller);
  screen->models = {running, finished};
  auto nav = std::make_shared<QVRXNavigationController>(screen);
  window->setRootViewController(nav);

  finished->load();
  ASSERT_TRUE(waitForReports(*finishedCaller));
  running->loadWithIsLoadingMore(false);
  // The push has to happen while this load is still open, so nothing may settle between the load
  // and the push.
  ASSERT_TRUE(running->inProgress());
  // Covered by a pushed screen: the running one is kept and cancelled.
  nav->pushViewController(std::make_shared<QVRXBaseViewController>(), false);
  ASSERT_EQ(screen->survivedRequests().size(), 1u);
  EXPECT_EQ(screen->survivedRequests()[0], running);
  settle();
  EXPECT_EQ(caller->reports(), 0u);

  // Back on top: loaded again, once; a second return loads nothing more.
  nav->popViewController(false);
  EXPECT_TRUE(screen->survivedRequests().empty());
  ASSERT_TRUE(waitForReports(*caller));
  EXPECT_EQ(caller->successes, 1);
  // By now the revived load has finished, so this cover finds nothing running to keep and the
  // return has nothing to load.
  nav->pushViewController(std::make_shared<QVRXBaseViewController>(), false);
  nav->popViewController(false);
  settle();
  EXPECT_EQ(caller->reports(), 1u);
  EXPECT_EQ(finishedCaller->reports(), 1u);
  EXPECT_TRUE(screen->survivedRequests().empty());
}

TEST_F(RequestRevivalTest, OnlyRunningFirstFamilyModelsAreKept) {
  auto screen = std::make_shared<TimelineScreen>();
  auto idle = std::make_shared<TimelineModel>();
  // Three inputs that must be ignored without failing: a model that was never loaded, null, and an
  // object that is no request model.
  screen->saveRequestModel(idle);
  screen->saveRequestModel(nullptr);
  screen->saveRequestModel(std::make_shared<QVRXBaseViewController>());
  EXPECT_TRUE(screen->survivedRequests().empty());
}
