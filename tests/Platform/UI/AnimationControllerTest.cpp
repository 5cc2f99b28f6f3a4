/*
 * Exercises animations, view controller appearance, application state notifications and alerts
 * against the clock and window that the fixture supplies. The usual path is to start some work,
 * check what must already hold when the call returns, then run the main run loop until a condition
 * is met and check the end state. Order matters as much as outcome, so callbacks append to a
 * vector that is compared as a whole. Alerts, animation records and the application object are
 * reached through static calls, so they are shared state that a test resets or scopes where it
 * counts entries.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/TestRecords.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/View.h"
#include "Platform/UI/ViewController.h"
#include "tests/Platform/UI/UITestSupport.h"

using namespace ui;

namespace {

class AnimationControllerTest : public uitest::UITest {};

// Writes the controller's name and the callback into a vector shared by several controllers, so
// that one comparison checks the order between them and not just within each. The overrides do not
// call the base class.
class LoggingController : public ViewController {
 public:
  explicit LoggingController(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_->push_back(name_ + ".load"); }
  void viewWillAppear(bool) override { log_->push_back(name_ + ".willAppear"); }
  void viewDidAppear(bool) override { log_->push_back(name_ + ".didAppear"); }
  void viewWillDisappear(bool) override { log_->push_back(name_ + ".willDisappear"); }
  void viewDidDisappear(bool) override { log_->push_back(name_ + ".didDisappear"); }

 private:
  std::string name_;
  // Not owned. The vector must outlive every callback the controller may still receive, which is
  // why the tests declare it before the controllers.
  std::vector<std::string>* log_;
};

}  // namespace

TEST_F(AnimationControllerTest, AnimationsSetEndValuesAtOnceAndCompleteOnTheClock) {
  auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
  double start = time->now();
  // A negative value means not completed yet; the checks below rely on the clock never giving one.
  double completedAt = -1;
  View::animate(
      0.3, 0.2, AnimationOption::CurveLinear, [&] { v->setAlpha(0); },
      [&](bool finished) { completedAt = fnd::now(); });
  // The animated property already reads as its end value although no time has passed.
  EXPECT_EQ(v->alpha(), 0);
  fnd::RunLoop::main().drain();
  // Draining runs what is ready without reaching the end time, so a completion merely queued for
  // the next pass would fail here.
  EXPECT_LT(completedAt, 0);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return completedAt >= 0; }, 5));
  // The delay counts towards the end time: 0.2 + 0.3 = 0.5 seconds after the call.
  EXPECT_NEAR(completedAt - start, 0.5, 1e-5);
  ASSERT_EQ(AnimationLog::records().size(), 1u);
  const auto& r = AnimationLog::records()[0];
  EXPECT_EQ(r.duration, 0.3);
  EXPECT_EQ(r.delay, 0.2);
  EXPECT_EQ(r.options, 0x30000u);
  EXPECT_TRUE(r.completed);
  EXPECT_EQ(AnimationLog::pendingCount(), 0);
}

TEST_F(AnimationControllerTest, OnlyATestThatAsksKeepsRecordsOfAnimations) {
  auto v = std::make_shared<View>(Rect{0, 0, 10, 10});
  int completions = 0;
  {
    // As in the program: nothing is kept, however many animations run, and
    // every one still sets its end values and completes on the clock.
    fnd::TestRecordsScope program(false);
    // The values alternate between 0 and 1, and the last pass has i = 999, which leaves alpha at
    // 999 % 2 = 1.
    for (int i = 0; i < 1000; ++i)
      View::animate(
          0.25, [&, i] { v->setAlpha(i % 2); }, [&](bool) { ++completions; });
    EXPECT_TRUE(AnimationLog::records().empty());
    EXPECT_EQ(v->alpha(), 1);
    ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return completions == 1000; }, 5));
    EXPECT_EQ(AnimationLog::pendingCount(), 0);
  }
  // A test's own records again, the program's completions left out.
  View::animate(
      0.25, [&] { v->setAlpha(0.5); }, [&](bool) { ++completions; });
  // The scope has closed, so recording is on again. A size of 1 also shows that the thousand
  // earlier animations were not added afterwards.
  ASSERT_EQ(AnimationLog::records().size(), 1u);
  EXPECT_EQ(AnimationLog::pendingCount(), 1);
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return completions == 1001; }, 5));
  EXPECT_TRUE(AnimationLog::records()[0].completed);
}

TEST_F(AnimationControllerTest, AppearanceFollowsWindowMembership) {
  std::vector<std::string> log;
  auto a = std::make_shared<LoggingController>("a", &log);
  window->setRootViewController(a);
  // Becoming the root of the window loads the view and sends both appearance calls before the
  // setter returns.
  EXPECT_EQ(log, (std::vector<std::string>{"a.load", "a.willAppear", "a.didAppear"}));
  EXPECT_TRUE(a->isVisible());
  log.clear();
  auto b = std::make_shared<LoggingController>("b", &log);
  bool presented = false;
  a->presentViewController(b, true, [&] { presented = true; });
  // Will-calls at the start of the transition, did-calls at its end.
  EXPECT_EQ(log, (std::vector<std::string>{"b.load", "a.willDisappear", "b.willAppear"}));
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_FALSE(presented);
  // The presentation is animated, so the did-calls and the completion need the run loop; one
  // second is the limit, not the expected length.
  ASSERT_TRUE(fnd::RunLoop::main().runUntil([&] { return presented; }, 1));
  EXPECT_EQ(log,
            (std::vector<std::string>{"b.load", "a.willDisappear", "b.willAppear", "a.didDisappear", "b.didAppear"}));
  log.clear();
  // Without animation the four calls arrive before the return, so no run loop is needed. The
  // controller that leaves hears its call before the one that comes back, in both halves.
  b->dismissViewController(false);
  EXPECT_EQ(log, (std::vector<std::string>{"b.willDisappear", "a.willAppear", "b.didDisappear", "a.didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  // The window belongs to the fixture and outlives log, to which both controllers hold a raw
  // pointer.
  window->setRootViewController(nullptr);
  EXPECT_FALSE(a->isVisible());
}

TEST_F(AnimationControllerTest, ControllersComeFromAnExplicitRegistry) {
  // A factory is stored under a string and run on lookup. Names without a factory, the empty one
  // included, give null instead of a default controller.
  ViewController::registerClass("QVTestScreen", [] { return std::make_shared<ViewController>(); });
  EXPECT_NE(ViewController::makeWithClassName("QVTestScreen"), nullptr);
  EXPECT_EQ(ViewController::makeWithClassName("NoSuchScreen"), nullptr);
  EXPECT_EQ(ViewController::makeWithClassName(""), nullptr);
}

TEST_F(AnimationControllerTest, ApplicationStatesPostTheirNotifications) {
  std::vector<std::string> names;
  std::vector<fnd::NotificationCenter::Token> tokens;
  for (const char* n : {fnd::kApplicationWillResignActiveNotification, fnd::kApplicationDidEnterBackgroundNotification,
                        fnd::kApplicationWillEnterForegroundNotification, fnd::kApplicationDidBecomeActiveNotification,
                        fnd::kApplicationDidReceiveMemoryWarningNotification})
    tokens.push_back(fnd::NotificationCenter::defaultCenter().observe(
        n, [&](const fnd::Notification& note) { names.push_back(note.name); }));
  driver->enterBackground();
  driver->enterForeground();
  driver->receiveMemoryWarning();
  // Each observer appends when its own notification arrives, so this is the order of posting and
  // not the order of registration: two for going to the background, two for coming back, one for
  // the warning.
  EXPECT_EQ(names, (std::vector<std::string>{
                       fnd::kApplicationWillResignActiveNotification, fnd::kApplicationDidEnterBackgroundNotification,
                       fnd::kApplicationWillEnterForegroundNotification, fnd::kApplicationDidBecomeActiveNotification,
                       fnd::kApplicationDidReceiveMemoryWarningNotification}));
  auto& app = Application::shared();

  // The launch posts did-finish-launching then did-become-active, once.
  names.clear();
  auto launched = fnd::NotificationCenter::defaultCenter().observe(
      fnd::kApplicationDidFinishLaunchingNotification,
      [&](const fnd::Notification& note) { names.push_back(note.name); });
  // The second call must post nothing. The did-become-active entry is caught by the observer
  // registered in the loop above, which still writes to names.
  app.finishLaunching();
  app.finishLaunching();
  EXPECT_EQ(names, (std::vector<std::string>{fnd::kApplicationDidFinishLaunchingNotification,
                                             fnd::kApplicationDidBecomeActiveNotification}));
  EXPECT_TRUE(app.hasFinishedLaunching());

  app.setOpenableSchemes({"weixin"});
  // The scheme is matched without regard to case, since the list holds it in lower case.
  EXPECT_TRUE(app.openURL("WEIXIN://app"));
  EXPECT_FALSE(app.openURL("sinaweibo://x"));
  // The refused URL is recorded too, so this list counts attempts and not successes.
  EXPECT_EQ(app.openedURLs().size(), 2u);
  app.setNetworkActivityIndicatorVisible(true);
  EXPECT_TRUE(app.isNetworkActivityIndicatorVisible());
}

TEST_F(AnimationControllerTest, AlertsAreRecordedAndPressable) {
  AlertView::resetForTesting();
  struct Delegate : AlertViewDelegate {
    int clicked = -1, dismissed = -1;
    void alertViewClickedButtonAtIndex(AlertView&, int i) override { clicked = i; }
    void alertViewDidDismissWithButtonIndex(AlertView&, int i) override { dismissed = i; }
  };
  auto d = std::make_shared<Delegate>();
  int called = -1;
  {
    // The local pointer ends with this block. The alert can be pressed afterwards because the list
    // of shown alerts keeps it alive.
    auto alert = AlertView::make("是酱紫的", "message", "造啦", {"设置"});
    alert->setDelegate(d);
    alert->setCallback([&](AlertView&, int i) { called = i; });
    alert->show();
  }
  ASSERT_EQ(AlertView::shownAlerts().size(), 1u);
  auto shown = AlertView::topMostAlert();
  ASSERT_NE(shown, nullptr);
  // The cancel title comes first whatever the other titles are, so it has index 0 and the first
  // other button has index 1.
  EXPECT_EQ(shown->buttonTitles(), (std::vector<std::string>{"造啦", "设置"}));
  EXPECT_EQ(shown->cancelButtonIndex(), 0);
  // One press reaches the callback and both delegate methods with the same index, and takes the
  // alert off the top.
  shown->pressButton(1);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(d->clicked, 1);
  EXPECT_EQ(d->dismissed, 1);
  EXPECT_EQ(AlertView::topMostAlert(), nullptr);
  AlertView::resetForTesting();
}

// A container that shows a child as it appears: the child's view, added while
// the container's view was still joining the window, joins it too and the
// child hears its own appearance; a child of a presented container dismisses
// the container.
TEST_F(AnimationControllerTest, ChildrenShownAsTheContainerAppearsAppearToo) {
  std::vector<std::string> log;
  class ShowsChildOnAppear : public LoggingController {
   public:
    using LoggingController::LoggingController;
    void viewWillAppear(bool animated) override {
      // Logging first puts c.willAppear ahead of the child's entries, which the expected order
      // depends on.
      LoggingController::viewWillAppear(animated);
      // Asking for the child's view loads it, hence k.load in the middle of the container's
      // appearance. The superview test keeps a later appearance from adding the view again.
      if (child && !child->view()->superviewPtr()) view()->addSubview(child->view());
    }
    std::shared_ptr<ViewController> child;
  };
  auto container = std::make_shared<ShowsChildOnAppear>("c", &log);
  auto child = std::make_shared<LoggingController>("k", &log);
  container->addChildViewController(child);
  container->child = child;
  auto presenter = std::make_shared<LoggingController>("p", &log);
  window->setRootViewController(presenter);
  log.clear();
  presenter->presentViewController(container, false);
  fnd::RunLoop::main().drain();
  // The child goes through its whole appearance inside the container's will-call, so k.didAppear
  // comes before p.didDisappear and c.didAppear.
  EXPECT_EQ(log, (std::vector<std::string>{"c.load", "p.willDisappear", "c.willAppear", "k.load", "k.willAppear",
                                           "k.didAppear", "p.didDisappear", "c.didAppear"}));
  EXPECT_EQ(child->view()->window(), window.get());
  EXPECT_TRUE(child->isVisible());
  // The child was not presented itself, so the request passes to its container, and the child's
  // view leaves the window along with it.
  child->dismissViewController(false);
  EXPECT_EQ(presenter->presentedViewController(), nullptr);
  EXPECT_EQ(child->view()->window(), nullptr);
  window->setRootViewController(nullptr);
}
