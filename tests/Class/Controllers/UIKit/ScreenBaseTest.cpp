// The screen base and the navigation controller: back and close items, the
// push guard, swipe-back, page records and events, the player's normal level,
// titles and items climbing to containers, and the floating now-playing button.
#include <gtest/gtest.h>

#include "Class/App/AppDelegate.h"
#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVNavigationView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Kits/CrashReportKit.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "Platform/UI/Window.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// Drives base screens through navigation stacks in a test window and checks what the user and the
// statistics would see. The tables mostly build a new stack for a case, push, pop or present on
// it, run the clock or the run loop until transitions are over, and then read the result. Clearing
// the window's root at the end of a case keeps the next one independent. The player tests differ:
// they share the singleton player, whose state carries over from step to step, so their order
// matters.
class ScreenBaseTest : public UIKitTest {
 protected:
  // A navigation controller with the root, shown in the window.
  std::shared_ptr<QVRXNavigationController> showStack(const std::shared_ptr<ui::ViewController>& root) {
    auto nav = std::make_shared<QVRXNavigationController>(root);
    window->setRootViewController(nav);
    driver->settle();
    return nav;
  }
  // Boils the left item down to one string a table can compare. A title wins over a custom view;
  // an item without a title is named by the theme type of the first subview in its QVNaviBgView,
  // which is how the back button is recognised. "none" means no item, "other" an item of a
  // different make.
  static std::string leftItemKind(ui::ViewController& vc) {
    auto item = vc.navigationItem()->leftBarButtonItem();
    if (!item) return "none";
    if (!item->title().empty()) return item->title();
    auto holder = std::dynamic_pointer_cast<QVNaviBgView>(item->customView());
    if (holder && !holder->subviews().empty()) return holder->subviews()[0]->themeType();
    return "other";
  }
};

// A playable post on a level.
class PlayingPost : public QVFeedPlaying {
 public:
  PlayingPost(std::shared_ptr<QVPostItem> post, long level) : post_(std::move(post)), level_(level) {}
  std::shared_ptr<QVPostItem> playerPostItem() const override { return post_; }
  long playerLevel() const override { return level_; }
  // There is no URL to play and the length is 0, yet the tests still see the player reach its
  // Playing state with this object. They check state changes, not sound.
  std::optional<std::string> currentPlayUrl() const override { return std::nullopt; }
  std::optional<std::string> playerAudioUrl() const override { return std::nullopt; }
  long playerAudioLength() const override { return 0; }
  void playerStateDidChange(const std::shared_ptr<QVTFeedPlayer>&, unsigned long) override {}
  // The player gets no slider or labels to update, so these tests also run it with null controls.
  std::shared_ptr<ui::Slider> playerSlider() const override { return nullptr; }
  std::shared_ptr<ui::Label> playerCountLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> playedLabel() const override { return nullptr; }
  std::shared_ptr<ui::Label> leftLabel() const override { return nullptr; }

 private:
  std::shared_ptr<QVPostItem> post_;
  long level_;
};

// The id is dropped, so two posts differ by their image URL and by object identity alone.
// Comparisons such as the one on the opened player's postItem therefore work on the pointer.
std::shared_ptr<QVPostItem> makePost(const std::string& id, const std::string& image) {
  auto post = std::make_shared<QVPostItem>();
  post->setImageUrlM(image);
  (void)id;
  return post;
}

}  // namespace

// Builds five situations and reads the left item after the screen has appeared. A screen above
// another in its stack gets the back button, a modal with nothing below it gets the close item,
// and the root of the window's stack gets none.
TEST_F(ScreenBaseTest, ModalOnlyScreensCloseAndScreensAboveAnotherGoBack) {
  const std::string back = "|Root|NavigationBar|BackButton";
  struct Case {
    const char* name;
    int setup;  // 0 modal stack of one, 1 second screen of a modal stack, 2 presented alone,
                // 3 root of the window's stack (nothing to go back to), 4 own item set in viewDidLoad
    std::string expected;
  };
  for (const Case& c : {Case{"modal stack of one", 0, "关闭"}, Case{"pushed on a modal stack", 1, back},
                        Case{"presented with no parent", 2, "关闭"}, Case{"window root stack", 3, "none"},
                        Case{"own left item", 4, "mine"}}) {
    SCOPED_TRACE(c.name);
    // This screen is the root of the window's stack in every case. It presents the modals in
    // setups 0 to 2, and in setup 3 it is itself the screen under test.
    auto presenter = std::make_shared<NamedScreen>();
    auto home = showStack(presenter);
    std::shared_ptr<QVRXBaseViewController> screen;
    if (c.setup == 4) {
      // Pushed above another screen, this one would qualify for a back button. It sets its item in
      // viewDidLoad, ahead of its first appearance, and the base class must then leave that item
      // alone.
      class OwnItem : public QVRXBaseViewController {
        void viewDidLoad() override {
          QVRXBaseViewController::viewDidLoad();
          navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
              "mine", ui::BarButtonItemStyle::Plain, nullptr, "mine", [](const fnd::ObjectRef&) {}));
        }
      };
      screen = std::make_shared<OwnItem>();
      home->pushViewController(screen, false);
      driver->settle();
      home->popViewController(false);
      home->pushViewController(screen, false);  // a second appearance keeps it
    } else if (c.setup == 3) {
      screen = presenter;
    } else if (c.setup == 2) {
      screen = std::make_shared<NamedScreen>();
      // Presented without a navigation controller around it, the screen still has a navigation
      // item, and the close item is expected there too.
      presenter->presentViewController(screen, false);
    } else {
      auto modalRoot = std::make_shared<NamedScreen>();
      auto modal = std::make_shared<QVRXNavigationController>(modalRoot);
      presenter->presentViewController(modal, false);
      driver->settle();
      screen = modalRoot;
      if (c.setup == 1) {
        screen = std::make_shared<NamedScreen>();
        modal->pushViewController(screen, false);
      }
    }
    driver->settle();
    EXPECT_EQ(leftItemKind(*screen), c.expected);
    if (c.expected == "关闭") {
      // The close item dismisses what the screen sits in.
      ASSERT_TRUE(screen->navigationItem()->leftBarButtonItem()->sendAction());
      // The dismissal may be animated, so frames are advanced before asking whether the presenter
      // still has something presented.
      driver->advanceFrames(30);
      EXPECT_EQ(presenter->presentedViewController(), nullptr);
    }
    window->setRootViewController(nullptr);
  }
}

// An animated push arms a guard, and a further push is dropped while it is up. The guard comes
// down when a base screen appears or when 1 s has passed, so the resulting stack depth tells
// whether the second push was let through.
TEST_F(ScreenBaseTest, APushDuringAnAnimatedTransitionIsDroppedUntilTheGuardClears) {
  struct Case {
    const char* name;
    bool firstAnimated;
    bool secondIsBase;  // the first pushed screen is a base screen (its appearance clears the guard)
    double wait;
    size_t expectedDepth;
  };
  // The depth counts the root. With two pushes at once the root and the first screen make 2 and
  // the second push is lost; after 0.4 s a base screen has appeared and the same push gives 3. A
  // plain screen does not lift the guard, so at 0.4 s the depth is still 2, and at 1.0 s it
  // becomes 3.
  for (const Case& c : {Case{"two animated pushes at once", true, true, 0, 2},
                        Case{"non-animated pushes never arm the guard", false, false, 0, 3},
                        Case{"a base screen's appearance clears it", true, true, 0.4, 3},
                        Case{"a plain screen leaves it up until 1 s", true, false, 0.4, 2},
                        Case{"after 1 s it has expired", true, false, 1.0, 3}}) {
    SCOPED_TRACE(c.name);
    auto nav = showStack(std::make_shared<NamedScreen>());
    std::shared_ptr<ui::ViewController> first =
        c.secondIsBase ? std::static_pointer_cast<ui::ViewController>(std::make_shared<NamedScreen>())
                       : std::make_shared<ui::ViewController>();
    nav->pushViewController(first, c.firstAnimated);
    // Adds no time, so with a wait of 0 the second push falls at the same clock instant as the
    // first.
    time->clock().advanceBy(0);
    if (c.wait > 0) fnd::RunLoop::main().runFor(c.wait);
    nav->pushViewController(std::make_shared<NamedScreen>(), c.firstAnimated);
    EXPECT_EQ(nav->viewControllers().size(), c.expectedDepth);
    // Two seconds outlast both the transition and the 1 s guard, so nothing is left in flight when
    // the stack is taken out of the window.
    fnd::RunLoop::main().runFor(2);
    window->setRootViewController(nullptr);
  }
}

// A swipe from the edge pops when there is a screen below, the top screen permits it and the touch
// does not start on a button. In the table the expected depth drops from 2 to 1 for the "allowed"
// case; the two refused cases stay at 2.
TEST_F(ScreenBaseTest, SwipeBackNeedsTwoScreensPermissionAndAFreshAppearance) {
  struct Case {
    const char* name;
    size_t depth;
    bool topAllows;
    bool startOnButton;
    size_t expectedDepth;
  };
  for (const Case& c : {Case{"stack of one", 1, true, false, 1}, Case{"allowed", 2, true, false, 1},
                        Case{"screen forbids it", 2, false, false, 2}, Case{"starts on a button", 2, true, true, 2}}) {
    SCOPED_TRACE(c.name);
    auto nav = showStack(std::make_shared<NamedScreen>());
    if (c.depth == 2) {
      auto top = std::make_shared<NamedScreen>();
      top->setSupportGestruePop(c.topAllows);
      nav->pushViewController(top, true);
      // The push must be finished first: the swipe needs the appearance of the new screen, and the
      // button has to go into a view that is already in place.
      fnd::RunLoop::main().runFor(2);
      if (c.startOnButton) {
        auto button = std::make_shared<ui::Button>(ui::Rect{0, 200, 60, 60});
        top->view()->addSubview(button);
      }
    }
    // The swipe runs at height 230, inside the button's span from 200 to 260, so in the last case
    // it begins on the button.
    driver->edgePan(230, 300, 800);
    fnd::RunLoop::main().runFor(2);
    EXPECT_EQ(nav->viewControllers().size(), c.expectedDepth);
    window->setRootViewController(nullptr);
  }
}

// Follows the permission to swipe back through three screens. Asking the delegate whether the
// gesture may begin is not a pure query: a yes uses the permission up, and the next appearance of
// a base screen renews it.
TEST_F(ScreenBaseTest, OneSwipeBackPerAppearanceAndTheGestureFollowsTheShownScreen) {
  auto root = std::make_shared<NamedScreen>();
  auto nav = showStack(root);
  auto pop = nav->interactivePopGestureRecognizer();
  auto second = std::make_shared<NamedScreen>();
  nav->pushViewController(second, true);
  fnd::RunLoop::main().runFor(2);
  EXPECT_TRUE(pop->isEnabled());
  EXPECT_TRUE(nav->gestureRecognizerShouldBegin(*pop));
  // Until a base screen appears again no second swipe-back may begin.
  EXPECT_FALSE(nav->gestureRecognizerShouldBegin(*pop));
  auto third = std::make_shared<NamedScreen>();
  third->setSupportGestruePop(false);
  nav->pushViewController(third, true);
  fnd::RunLoop::main().runFor(2);
  // The third screen's appearance has renewed the permission, but that screen forbids the swipe.
  // The recognizer is therefore disabled and the delegate still answers no even though the flag is
  // up.
  EXPECT_TRUE(nav->shouldBeginRecognizerFlag());
  EXPECT_FALSE(pop->isEnabled());
  EXPECT_FALSE(nav->gestureRecognizerShouldBegin(*pop));
  // Going back makes the second screen appear again, which both enables the recognizer according
  // to that screen's own setting and gives one new permission.
  nav->popViewController(true);
  fnd::RunLoop::main().runFor(2);
  EXPECT_TRUE(pop->isEnabled());
  EXPECT_TRUE(nav->gestureRecognizerShouldBegin(*pop));
}

TEST_F(ScreenBaseTest, PageNamesDropEveryViewControllerAndQV) {
  struct Case {
    const char* className;
    const char* page;
  };
  // The cuts apply throughout the name, not just at its ends.
  // "AQVBViewControllerCQVViewController" loses both "ViewController" parts and becomes "AQVBCQV",
  // then loses both "QV" parts and becomes "ABC". A name containing neither is kept whole.
  for (const Case& c : {Case{"QVFeedDetailViewController", "FeedDetail"}, Case{"JXTempQVViewController", "JXTemp"},
                        Case{"AQVBViewControllerCQVViewController", "ABC"}, Case{"Plain", "Plain"}}) {
    EXPECT_EQ(NamedScreen(c.className).viewControllerName(), c.page);
  }
  auto screen = std::make_shared<NamedScreen>();
  EXPECT_EQ(screen->appDelegate(), AppDelegate::sharedAppDelegate());
  EXPECT_EQ(std::make_shared<QVRXNavigationController>(screen)->appDelegate(), AppDelegate::sharedAppDelegate());
}

// Visits a titled leaf, an untitled leaf and a container, and compares the page record, the timed
// events and the crash report's page name with the visit. A container files nothing under its own
// name, but the leaf inside it does.
TEST_F(ScreenBaseTest, LeafScreensRecordTheirVisitAndEventsContainersDoNot) {
  auto nav = showStack(std::make_shared<NamedScreen>("QVHomeViewController"));
  auto leaf = std::make_shared<NamedScreen>("QVFeedDetailViewController");
  leaf->setTitle("详情");
  auto untitled = std::make_shared<NamedScreen>("QVNoTitleViewController");
  auto container = std::make_shared<QVRXRootViewController>();
  container->initWithViewControllers({std::make_shared<NamedScreen>("QVChildViewController")});
  auto& player = *QVTFeedPlayer::getInstance();
  auto feedPost = makePost("p1", "http://127.0.0.1:9/img/1");
  // This post plays on level 1 and is started once, before the loop. Leaving a leaf must not touch
  // that level, so it has to be still playing after the leaf cases.
  player.playObject(std::make_shared<PlayingPost>(feedPost, 1));

  struct Case {
    std::shared_ptr<QVRXBaseViewController> screen;
    double seconds;
    const char* name;  // nullptr: no record
    const char* title;
  };
  for (const Case& c :
       {Case{leaf, 3.5, "FeedDetail", "详情"}, Case{untitled, 2, "NoTitle", ""}, Case{container, 4, nullptr, ""}}) {
    SCOPED_TRACE(c.screen->className());
    stats->records.clear();
    kits::FirstAnalyticsKit::shared().resetForTesting();
    // Level 0 is started anew for each case; otherwise the Stopped state left by the case before
    // would satisfy the check without the leaving screen having done anything.
    player.playObject(std::make_shared<PlayingPost>(makePost("c", "x"), 0));
    nav->pushViewController(c.screen, false);
    driver->settle();
    if (c.name) {
      EXPECT_EQ(kits::CrashReportKit::customValue("viewControllerName"), fnd::Value(c.name));
    }
    // The clock moves by a chosen amount between appearing and leaving, and the record must carry
    // exactly that amount, for example 3.5 for the first leaf.
    time->clock().advanceBy(c.seconds);
    nav->popViewController(false);
    driver->settle();
    std::vector<fnd::Value> records;
    for (const auto& r : stats->ofType(0))
      if (r["name"] != fnd::Value("Home")) records.push_back(r);  // the covered root files its own
    // Picks the analytics calls of one operation that carry the given page name. A null name
    // matches nothing, so for the container the lists stay empty and the case ends before they are
    // examined.
    auto named = [](const std::string& op, const char* name) {
      std::vector<kits::KitCall> out;
      for (const auto& call : kits::FirstAnalyticsKit::shared().callsNamed(op))
        if (name && call.arguments["name"] == fnd::Value(name)) out.push_back(call);
      return out;
    };
    auto begins = named("beginTimedEvent", c.name);
    auto ends = named("endTimedEvent", c.name);
    if (!c.name) {
      // The container's child is a leaf: only its record is filed.
      ASSERT_EQ(records.size(), 1u);
      EXPECT_EQ(records[0]["name"], fnd::Value("Child"));
      EXPECT_EQ(player.audioPlayerForLevel(0)->state(), QVTAudioPlayer::Stopped);  // by the child
      continue;
    }
    ASSERT_EQ(records.size(), 1u);
    // The whole dictionary is compared, so a missing or additional key fails the test too. An
    // untitled screen is expected to file an empty title and not to leave the key out.
    EXPECT_EQ(records[0], fnd::Value::dict({{"name", c.name}, {"time", c.seconds}, {"title", c.title}}));
    ASSERT_EQ(begins.size(), 1u);
    EXPECT_EQ(begins[0].arguments["name"], fnd::Value(c.name));
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0].arguments["name"], fnd::Value(c.name));
    // A leaf leaving stops the normal level; the feed level keeps playing.
    EXPECT_EQ(player.audioPlayerForLevel(0)->state(), QVTAudioPlayer::Stopped);
    EXPECT_EQ(player.audioPlayerForLevel(1)->state(), QVTAudioPlayer::Playing);
  }
}

// Sets titles and items on a child and looks for them on its container. The destination changes
// twice along the way: first the child is told to keep its items, then the container receives a
// navigation view of its own.
TEST_F(ScreenBaseTest, TitlesAndItemsClimbToTheContainerOrItsNavigationView) {
  auto child = std::make_shared<NamedScreen>();
  auto container = std::make_shared<QVRXRootViewController>();
  container->initWithViewControllers({child});
  auto nav = showStack(container);
  child->setTitle("消息");
  EXPECT_EQ(container->title(), "消息");
  auto right = std::make_shared<ui::BarButtonItem>("发", ui::BarButtonItemStyle::Plain, nullptr, "",
                                                   [](const fnd::ObjectRef&) {});
  child->setRightBarButtonItem(right, false);
  EXPECT_EQ(container->navigationItem()->rightBarButtonItem(), right);
  auto titleView = std::make_shared<ui::View>(ui::Rect{0, 0, 100, 30});
  child->setTitleView(titleView);
  EXPECT_EQ(container->navigationItem()->titleView(), titleView);

  // A child that must not override keeps its items to itself.
  child->setShouldNotOverrideParentNavigationItems(true);
  child->setTitle("别的");
  // The container still shows the title from before the switch was set, which proves that the
  // later one stayed with the child.
  EXPECT_EQ(container->title(), "消息");

  // With a navigation view on the container, items go there and nowhere else.
  child->setShouldNotOverrideParentNavigationItems(false);
  auto navView = std::make_shared<QVNavigationView>();
  container->setNavigationView(navView);
  auto holder = std::make_shared<ui::View>(ui::Rect{0, 0, 40, 32});
  child->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(holder), false);
  EXPECT_EQ(navView->leftBarButtonView(), holder);
  // The navigation view keeps the holder's size of 40 by 32 and moves its origin from 0, 0 to 15,
  // 5.
  EXPECT_EQ(holder->frame(), (ui::Rect{15, 5, 40, 32}));
  child->setTitle("新的");
  EXPECT_EQ(navView->title(), "新的");
}

// Runs the player through its states and checks after each step whether the button is shown,
// whether it turns and which image it carries. Afterwards it covers the root with a screen that
// does not want the button.
TEST_F(ScreenBaseTest, TheFloatingButtonFollowsThePlayerAndTheScreen) {
  auto root = std::make_shared<NamedScreen>();
  // Set before the stack is shown, so that the root's first appearance already finds the button
  // wanted.
  root->setSupportMusicWave(true);
  auto nav = showStack(root);
  auto wave = UINavigationControllerMusicWave::musicWaveView(*nav);
  ASSERT_NE(wave, nullptr);
  EXPECT_EQ(wave->frame(), (ui::Rect{250, 405, 60, 60}));
  EXPECT_TRUE(wave->isHidden());  // nothing played yet

  auto& player = *QVTFeedPlayer::getInstance();
  auto post1 = makePost("1", "http://127.0.0.1:9/img/1");
  auto post2 = makePost("2", "http://127.0.0.1:9/img/2");
  auto playing = std::make_shared<PlayingPost>(post1, 1);
  struct Step {
    const char* name;
    std::function<void()> act;
    bool hidden;
    bool animating;
    const char* image;
  };
  // The steps share one player and one button and depend on their order: a pause needs the play
  // before it, and a resume needs the pause. After "next" the image is that of the second post,
  // and it stays so even when "stop" hides the button.
  for (const Step& s : std::vector<Step>{
           {"play", [&] { player.playObject(playing); }, false, true, "http://127.0.0.1:9/img/1"},
           {"pause", [&] { player.pauseWithPlayerLevel(1); }, false, false, "http://127.0.0.1:9/img/1"},
           {"resume", [&] { player.resumeWithPlayerLevel(1); }, false, true, "http://127.0.0.1:9/img/1"},
           {"next", [&] { player.playNextObject(std::make_shared<PlayingPost>(post2, 1)); }, false, true,
            "http://127.0.0.1:9/img/2"},
           {"back in the foreground while paused",
            [&] {
              player.pauseWithPlayerLevel(1);
              driver->enterBackground();
              driver->enterForeground();
            },
            false, false, "http://127.0.0.1:9/img/2"},
           {"stop", [&] { player.stopWithPlayerLevel(1); }, true, false, "http://127.0.0.1:9/img/2"},
       }) {
    SCOPED_TRACE(s.name);
    s.act();
    EXPECT_EQ(wave->isHidden(), s.hidden);
    EXPECT_EQ(wave->isAnimating(), s.animating);
    EXPECT_EQ(wave->imageUrl(), s.image);
  }
  EXPECT_EQ(wave->turnAnimationsAdded(), 2);  // play and resume; the rest ran or stopped it

  // A screen that does not want it hides it on appearing, and playing keeps it hidden.
  auto quiet = std::make_shared<NamedScreen>();
  nav->pushViewController(quiet, false);
  driver->settle();
  EXPECT_TRUE(wave->isHidden());
  player.playObject(playing);
  EXPECT_TRUE(wave->isHidden());
  nav->popViewController(false);
  driver->settle();
  // The post started under the quiet screen is on level 1, which a leaving leaf does not stop.
  // When the root appears again the button therefore comes back already turning.
  EXPECT_FALSE(wave->isHidden());
  EXPECT_TRUE(wave->isAnimating());
}

// Presses the button with nothing to play and then from several kinds of screen. Each time the
// opened player must receive the playing post, the playlist and a source type worked out from the
// screen the press came from.
TEST_F(ScreenBaseTest, TappingTheFloatingButtonOpensThePlayerWithTheScreensSourceType) {
  auto root = std::make_shared<NamedScreen>();
  root->setSupportMusicWave(true);
  auto nav = showStack(root);
  auto wave = UINavigationControllerMusicWave::musicWaveView(*nav);
  // Shown by hand, because nothing has been played in this test yet. Pressing in that state must
  // hide the button again and present nothing.
  wave->setHidden(false);
  nav->musicWaveViewPressed(nullptr);
  EXPECT_TRUE(wave->isHidden());
  EXPECT_EQ(nav->presentedViewController(), nullptr);

  auto post = makePost("1", "u");
  // The playlist is filled before playing so that both posts reach the opened player, which is
  // checked below by the size of its own list.
  QVTFeedPlayer::getInstance()->playlist()->setPlaylistPostItems({post, makePost("2", "v")});
  QVTFeedPlayer::getInstance()->playObject(std::make_shared<PlayingPost>(post, 1));

  // Changing the class name is enough to make this container count as the profile root, since the
  // source type is chosen by name.
  class ProfileRoot : public QVRXRootViewController {
    std::string className() const override { return "QVProfileRootViewController"; }
  };
  struct Case {
    std::function<std::shared_ptr<QVRXBaseViewController>()> make;
    long type;
  };
  // For the profile root the children decide as well: with a QVProfilePostFeedsViewController
  // among them the type is 4, with the info screen alone it is 5. The tag feature screen gives 2,
  // and the search screen shows the fallback of 0.
  for (const Case& c : std::vector<Case>{
           {[] { return std::make_shared<NamedScreen>("QVNewTagFeatureViewController"); }, 2},
           {[] {
              auto p = std::make_shared<ProfileRoot>();
              p->initWithViewControllers({std::make_shared<NamedScreen>("QVProfilePostFeedsViewController"),
                                          std::make_shared<NamedScreen>("QVProfileInfoViewController")});
              return p;
            },
            4},
           {[] {
              auto p = std::make_shared<ProfileRoot>();
              p->initWithViewControllers({std::make_shared<NamedScreen>("QVProfileInfoViewController")});
              return p;
            },
            5},
           {[] { return std::make_shared<NamedScreen>("QVSearchViewController"); }, 0}}) {
    auto screen = c.make();
    screen->setSupportMusicWave(true);
    SCOPED_TRACE(screen->className());
    nav->pushViewController(screen, false);
    driver->settle();
    EXPECT_EQ(nav->musicWaveSourceType(), c.type);
    // A container's children do not want the button, so it hides; the tap is
    // then the handler's own call.
    if (wave->isHidden())
      nav->musicWaveViewPressed(wave);
    else
      driver->tapView(*wave);
    auto presented = std::dynamic_pointer_cast<QVRXNavigationController>(nav->presentedViewController());
    ASSERT_NE(presented, nullptr);
    auto player = std::dynamic_pointer_cast<QVFeedDetailPlayerViewController>(presented->topViewController());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->sourceType, c.type);
    EXPECT_EQ(player->postItem, post);
    EXPECT_EQ(player->playlistPostItems.size(), 2u);
    EXPECT_TRUE(player->autoPlay);
    // The preset handler must point to the controller that presented the player, not to the new
    // stack the player sits in.
    EXPECT_EQ(QVPresetHandler::getInstance()->controller(), nav);
    // Both the player and the pushed screen are removed, so the next case again starts with the
    // root on top and nothing presented.
    nav->dismissViewController(false);
    fnd::RunLoop::main().runFor(1);
    nav->popViewController(false);
    driver->settle();
  }
}
