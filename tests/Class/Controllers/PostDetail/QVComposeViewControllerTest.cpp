// The comment composer in a window: text mode with "输入评论…" and no keyboard
// at first; the mode switch behind the login gate; typing grows the bar to
// three lines and no further, voice mode brings it back to 50 points and text
// mode restores the three-line height above the keyboard; the bar moving with
// the keyboard's duration and curve; drags of 60 and 80 points; the in-call
// status bar's shift; a take turning the switch off and the feed's playback
// paused until it ends (also when refused as too short), each take in a new
// file; the bar drawn.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVComposeViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/Controllers/Share/QVAtPersonsView.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GrowingTextView.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/PlaceholderTextView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Records no sound: it keeps the overlay area and the file paths the controller hands over. The
// tests play the takes themselves by calling the controller's audioRecorder... methods.
class TakeRecorder : public QVComposeRecorder {
 public:
  void setOverlayArea(const ui::Rect& area) override { overlay = area; }
  void setRecorderFilePath(const std::string& path) override { paths.push_back(path); }
  ui::Rect overlay;
  std::vector<std::string> paths;
};

// Swaps the recorder through the controller's factory method and keeps a pointer to it, so a test
// can read what the controller told it.
class ComposeScreen : public QVComposeViewController {
 public:
  RUXI_CLASS(ComposeScreen, QVComposeViewController)
  std::shared_ptr<TakeRecorder> recorder;

 protected:
  std::shared_ptr<QVComposeRecorder> makeAudioRecorder(const std::string& path,
                                                       const std::shared_ptr<ui::Button>&) override {
    recorder = std::make_shared<TakeRecorder>();
    // The first path comes as an argument and later ones through setRecorderFilePath. Adding it
    // here keeps the list in order, with back() as the file for the next take.
    recorder->paths.push_back(path);
    return recorder;
  }
};

// screen is null until open() has run, so bar() and field() may be used only after it. Tests start
// signed out and call signIn() where the login gate has to let them through.
class QVComposeViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The account is one shared object, so the token and uid are cleared here; otherwise the next
  // test would start signed in.
  ~QVComposeViewControllerTest() override {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::nullopt);
    account->setUid(std::nullopt);
  }
  void signIn() {
    auto account = WSQVAccountItem::getInstance();
    account->setAccessToken(std::string("token-48"));
    account->setUid(std::string("me"));
  }
  void open() {
    screen = host.open<ComposeScreen>();
    host.settle();
  }
  QVDetailToolBar& bar() { return *screen->toolbar(); }
  ui::GrowingTextView& field() { return *bar().textView(); }
  // What the bar gains for each further line of text: the line height of the 13-point system font.
  double lineStep() const { return ui::Font::systemFont(13)->lineHeight(); }
  std::shared_ptr<ComposeScreen> screen;
};

TEST_F(QVComposeViewControllerTest, OpensInTextModeWithoutTheKeyboard) {
  open();
  EXPECT_EQ(bar().type(), QVDetailToolBar::kTypeText);
  EXPECT_FALSE(bar().textBg()->isHidden());
  EXPECT_TRUE(bar().audioButton()->isHidden());
  EXPECT_EQ(field().placeholder(), "输入评论…");
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  // The numbers belong to a 375 x 667 screen: the 50-point bar starts at 617.
  EXPECT_EQ(bar().frame(), (ui::Rect{0, 667 - 50, 375, 50}));
  // The view naming the people answered overlaps the bar by 2 points, so its bottom is at 619. It
  // is placed there even while hidden.
  EXPECT_EQ(UIViewTools::bottom(*screen->atPersonsView()), 667 - 50 + 2);
  EXPECT_TRUE(screen->atPersonsView()->isHidden());
  // 375 - 70 leaves a width of 305, from 50 to 355, with 20 points free on the right.
  EXPECT_EQ(bar().audioButton()->frame(), (ui::Rect{50, 9, 375 - 70, 32}));
  EXPECT_EQ(bar().audioButton()->titleForState(ui::ControlState::Normal), "按住评论");
  EXPECT_EQ(bar().audioButton()->titleForState(ui::ControlState::Highlighted), "松开结束");
  ASSERT_TRUE(screen->recorder);
  // Above the bar, less the 20-point status bar.
  EXPECT_EQ(screen->recorder->overlay, (ui::Rect{0, 0, 375, 667 - 20 - 50}));
}

TEST_F(QVComposeViewControllerTest, SignedOutTheSwitchShowsTheLogin) {
  open();
  host.driver().tapView(*bar().typeButton());
  host.waitFor([&] { return host.navigationController()->presentedViewController() != nullptr; }, 2);
  EXPECT_TRUE(host.navigationController()->presentedViewController()) << "the login screen";
  EXPECT_EQ(bar().type(), QVDetailToolBar::kTypeText);
  EXPECT_FALSE(field().becomeFirstResponder()) << "nor can the field take the focus";
}

TEST_F(QVComposeViewControllerTest, TheBarGrowsToThreeLinesAndComesBack) {
  signIn();
  open();
  ASSERT_TRUE(field().becomeFirstResponder());
  // The condition never comes true, so the wait uses its whole limit and the keyboard's animation
  // is over before frames are read. The other waits on a false condition work the same way.
  host.waitFor([] { return false; }, 1);
  const double k = ui::Keyboard::kHeight;
  EXPECT_EQ(UIViewTools::bottom(bar()), 667 - k);
  // Typing four lines: the bar grows upward by two line steps and stops.
  double heights[4];
  // The first pass types no line break, so heights[i] is the bar's height with i + 1 lines in the
  // field.
  for (int line = 0; line < 4; ++line) {
    if (line > 0) host.driver().typeText("\n");
    host.driver().typeText("好");
    host.waitFor([] { return false; }, 0.5);
    heights[line] = UIViewTools::height(bar());
  }
  EXPECT_EQ(heights[0], 50);
  // The first line already fits into the 50 points, so n lines need 50 + (n - 1) steps, up to n =
  // 3.
  EXPECT_NEAR(heights[1], 50 + lineStep(), 0.01);
  EXPECT_NEAR(heights[2], 50 + 2 * lineStep(), 0.01);
  EXPECT_EQ(heights[3], heights[2]) << "a fourth line does not grow it";
  EXPECT_EQ(UIViewTools::bottom(bar()), 667 - k) << "it grows upward";
  // The controller remembers this height, because voice mode shrinks the bar to 50 and text mode
  // has to bring the three lines back.
  EXPECT_EQ(screen->toolbarHeightWhenTypeText(), heights[2]);
  EXPECT_EQ(UIViewTools::bottom(*screen->atPersonsView()), UIViewTools::top(bar()) + 2);

  host.driver().tapView(*bar().typeButton());  // voice
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(bar().type(), QVDetailToolBar::kTypeVoice);
  EXPECT_FALSE(ui::Keyboard::shared().isVisible());
  EXPECT_EQ(bar().frame(), (ui::Rect{0, 667 - 50, 375, 50}));

  // Emptied before the tap, so that the last record read below comes from the return to text mode
  // and not from an earlier move.
  ui::AnimationLog::clear();
  host.driver().tapView(*bar().typeButton());  // text again
  EXPECT_TRUE(ui::Keyboard::shared().isVisible());
  ASSERT_FALSE(ui::AnimationLog::records().empty());
  EXPECT_EQ(ui::AnimationLog::records().back().duration, ui::Keyboard::kAnimationDuration);
  // UIKit's animation options carry the curve 16 bits up, so the keyboard's curve is shifted
  // before the comparison.
  EXPECT_EQ(ui::AnimationLog::records().back().options, static_cast<uint64_t>(ui::Keyboard::kAnimationCurve) << 16);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(bar().frame(), (ui::Rect{0, 667 - heights[2] - k, 375, heights[2]}));
  // The table gives up the keyboard's height only; the bar's height is not taken off.
  EXPECT_EQ(UIViewTools::height(*screen->tableView()), 667 - k);
}

TEST_F(QVComposeViewControllerTest, DragsOfSixtyAndEightyPoints) {
  signIn();
  open();
  auto& table = *screen->tableView();
  // Tall content set by hand, so that offsets around 2000 and near 4333 (5000 - 667) lie within
  // it.
  table.setContentSize({375, 5000});
  ASSERT_TRUE(field().becomeFirstResponder());
  // A drag of 60 points either way keeps the keyboard and one of 80 lowers it. The drags ending
  // above the top cover 105 and 511 points, so their distance would be enough too. The last one
  // covers only 15, from 4313 to 4328, yet lowers it: it ends 5 points short of 4333, near the end
  // of the content.
  struct Case {
    double from, to;
    bool lowers;
  } cases[] = {{2000, 1940, false},
               {2000, 1920, true},
               {2000, 2060, false},
               {2000, 2080, true},
               {100, -5, true},
               {500, -11, true},
               {5000 - 667 - 20, 5000 - 667 - 5, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.to);
    // A case that lowers the keyboard takes the focus away, so each one first takes it back.
    ASSERT_TRUE(field().becomeFirstResponder());
    // The starting offset must be in place before the drag begins and the final one before it
    // ends, because the controller sees only these two calls.
    table.setContentOffset({0, c.from});
    screen->scrollViewWillBeginDragging(table);
    table.setContentOffset({0, c.to});
    screen->scrollViewDidEndDragging(table, false);
    EXPECT_EQ(!field().isEditingText(), c.lowers);
  }
}

TEST_F(QVComposeViewControllerTest, InCallStatusBarShiftsAndRestores) {
  open();
  const double top = UIViewTools::top(bar());
  // The status bar grows from 20 to 40 points, and the bar moves up by the difference of 20.
  ui::Application::shared().setStatusBarFrameHeight(40);
  EXPECT_EQ(UIViewTools::top(bar()), top - 20);
  // The view is 25 points high and its bottom stays 2 below the bar's top, so its own top is the
  // bar's new top + 2 - 25.
  EXPECT_EQ(UIViewTools::top(*screen->atPersonsView()), top - 20 + 2 - 25);
  EXPECT_EQ(bar().alpha(), 1) << "the fade back is set at once and runs on the clock";
  const auto& fade = ui::AnimationLog::records().back();
  EXPECT_EQ(fade.duration, 0.2);
  EXPECT_EQ(fade.delay, 0.3);
  // Back to 20 points, which also leaves the shared application as the test found it.
  ui::Application::shared().setStatusBarFrameHeight(20);
  EXPECT_EQ(UIViewTools::top(bar()), top);
}

TEST_F(QVComposeViewControllerTest, ATakeHoldsTheSwitchAndTheFeed) {
  signIn();
  open();
  auto player = QVTFeedPlayer::getInstance();
  player->audioPlayerForLevel(1)->setState(2);  // a post plays
  // The accepted take runs first. It has to leave the post playing again, or the refused one would
  // have nothing to pause.
  for (bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    // The feed is paused before recording starts, and the switch is disabled only once it has
    // started.
    screen->audioRecorderWillStartRecording();
    EXPECT_EQ(player->audioPlayerForLevel(1)->state(), 3) << "paused for the take";
    screen->audioRecorderDidStartRecording();
    EXPECT_FALSE(bar().typeButton()->isEnabled());
    if (refused) {
      screen->audioRecorderDidFailWithError(nullptr);  // too short
    } else {
      // Hands back the file in use, as a finished recording does; the controller then gives the
      // recorder a new path.
      screen->audioRecorderDidFinishRecordingWithAudioFile(screen->recorder->paths.back());
    }
    EXPECT_TRUE(bar().typeButton()->isEnabled());
    EXPECT_EQ(player->audioPlayerForLevel(1)->state(), 2) << "playing again";
  }
  // Nothing played: nothing resumes after the take.
  player->audioPlayerForLevel(1)->setState(0);
  screen->audioRecorderWillStartRecording();
  screen->audioRecorderDidCanceled();
  EXPECT_EQ(player->audioPlayerForLevel(1)->state(), 0);
  // Every accepted take leaves the next one a new file in the voice comments' folder.
  const auto& paths = screen->recorder->paths;
  // One path from the recorder's creation and one set after the accepted take; the refused and
  // cancelled takes add none.
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
  for (const auto& p : paths) EXPECT_TRUE(fnd::hasPrefix(p, QVComposeViewController::audioStorageFolder() + "/")) << p;
  // The player is shared by the whole process, so its states must not reach the next test.
  player->resetForTesting();
}

TEST_F(QVComposeViewControllerTest, BarDrawn) {
  open();
  auto picture = host.render();
  picture.write("compose-text");
  // The picture is of the whole window, so the view's bounds are converted to window coordinates
  // before pixels are read.
  const ui::Rect box = bar().textBg()->convertRectToView(bar().textBg()->bounds(), host.windowRef().get());
  // Ten points in from the right edge the placeholder's letters do not reach, so the box's own
  // colour is read there.
  EXPECT_TRUE(picture.isNear({box.x() + box.width() - 10, box.y() + 16}, 0xFFFFFF, 2)) << "the white text box";
  EXPECT_GT(picture.countWhere(box, [](uint32_t p) { return testsupport::pixels::red(p) < 225; }), 20u)
      << "the placeholder's grey letters";
  // Signing in after the screen has opened is enough: the gate looks at the account when the
  // switch is tapped.
  signIn();
  host.driver().tapView(*bar().typeButton());
  host.waitFor([] { return false; }, 1);
  picture = host.render();
  picture.write("compose-voice");
  const ui::Rect button = bar().audioButton()->convertRectToView(bar().audioButton()->bounds(), host.windowRef().get());
  EXPECT_GT(picture.countWhere(button, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 40u)
      << "按住评论";
}

}  // namespace
