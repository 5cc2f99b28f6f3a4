// The emoji keyboard: three pages of 20 emoji and a delete key, the page
// remembered across keyboards (and 0 for a page out of range), taps on an
// emoji, delete and send reported once, the long-press preview (moving, hiding
// on delete, typing when lifted, nothing from the top 15 points), the
// keyboard notifications with the frame, the key sizes per screen width, the
// preview kept inside the screen, and the tool bar's send button and tabs;
// drawn and checked by pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Publish/JXCustomKeyboardCViewController.h"
#include "Class/Controllers/Publish/JXCustomKeyboardToolbar.h"
#include "Class/Controllers/Publish/JXEmotionLongPressShowView.h"
#include "Class/Controllers/Publish/JXStikerCells.h"
#include "Class/Controllers/Publish/JXStikerPageCViewController.h"
#include "Class/Controllers/RUXI-Common/HJTabBar.h"
#include "Class/Controllers/RUXI-Common/JXPageControl.h"
#include "Class/Controllers/RUXI-Common/QVRXBaseViewController.h"
#include "Class/RUXI-Common/Lists/QVCollectionDataSource.h"
#include "Class/RUXI-Common/Lists/QVCollectionView.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Shows the emoji keyboard on a hosted screen of 375 by 667 points and checks its state, geometry
// and pixels, then its layouts, preview and tool bar on their own. showKeyboard builds a keyboard,
// ties its callbacks to the fixture's counters and takes it through appearing; keyCenter turns a
// page and key index into a window point for the touch driver. The remembered page lives in the
// WSQVUserSettings singleton, which outlives a keyboard, so SetUp puts it back to 0. Effects of
// touches are read after host.settle or host.waitFor has let them run.
class KeyboardHostScreen : public QVRXBaseViewController {
 public:
  RUXI_CLASS(KeyboardHostScreen, QVRXBaseViewController)
};

class EmojiKeyboardTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { WSQVUserSettings::getInstance()->setEmotionTabIndex(0); }
  // A keyboard shown at the bottom of a screen, with its reports counted.
  std::shared_ptr<JXCustomKeyboardCViewController> showKeyboard() {
    // Replaced on each call, so a check against screen_ concerns the newest keyboard's host and
    // not that of one shown earlier in the test.
    screen_ = host.open<KeyboardHostScreen>();
    auto keyboard = std::make_shared<JXCustomKeyboardCViewController>();
    keyboard->initWithKeyboardToolBarType(1);
    // The blocks capture the fixture and are set before the keyboard appears. Keyboards shown
    // later in the same test add to the same typed_, deletes_ and sends_.
    keyboard->setEmojiPressedBlock([this](const std::string& emoji) { typed_.push_back(emoji); });
    keyboard->setDeletePressedBlock([this] { ++deletes_; });
    keyboard->setSendPressedBlock([this] { ++sends_; });
    screen_->view()->addSubview(keyboard->view());
    // The view was added by hand, so the appearance methods are called by hand too, with becoming
    // first responder between them.
    keyboard->viewWillAppear(false);
    keyboard->becomeFirstResponder();
    keyboard->viewDidAppear(false);
    // The condition is never true, so this simply runs the host for 0.1 s, longer than the 0.02 s
    // show animation, and the frames read afterwards are final.
    host.waitFor([] { return false; }, 0.1);
    return keyboard;
  }
  // The window point of the key at the index of the page shown.
  ui::Point keyCenter(const JXCustomKeyboardCViewController& keyboard, long page, long key) {
    // Two grids are nested: the outer one has a cell per page, and that page's own controller has
    // a grid with a cell per key, 0 to 19 for the emoji and 20 for delete.
    auto pageCell = std::dynamic_pointer_cast<JXStikerPageCCell>(
        keyboard.collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(page, 0)));
    EXPECT_TRUE(pageCell);
    // EXPECT_TRUE records the failure but goes on, and ASSERT cannot be used in a function that
    // returns a value, so this return keeps the null cell from being dereferenced.
    if (!pageCell) return {};
    auto grid = pageCell->collectionViewController()->collectionView();
    auto cell = grid->cellForItemAtIndexPath(ui::IndexPath::forItem(key, 0));
    EXPECT_TRUE(cell);
    if (!cell) return {};
    // A null target view converts to window coordinates, which the driver's touches use.
    const ui::Rect f = cell->convertRectToView(cell->bounds(), nullptr);
    return {f.origin.x + f.size.width / 2, f.origin.y + f.size.height / 2};
  }
  std::shared_ptr<KeyboardHostScreen> screen_;
  std::vector<std::string> typed_;
  int deletes_ = 0;
  int sends_ = 0;
};

TEST_F(EmojiKeyboardTest, ThreePagesOfTwentyEmojiEachEndingWithTheDeleteKey) {
  auto keyboard = showKeyboard();
  // Split into composed characters, not code points, because one visible emoji can be made of
  // several; 60 of them fill three pages of 20.
  const auto all = fnd::composedCharacterSequences(NSStringRUXI::allEmoji());
  ASSERT_EQ(all.size(), 60u);
  ASSERT_EQ(keyboard->numberOfPages(), 3);
  for (long page = 0; page < 3; ++page) {
    auto item = std::dynamic_pointer_cast<JXStikerPageCCellItem>(keyboard->dataSource()->cellItemForRow(page));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->cellIdentifier(), "EmojiCCellItem");
    EXPECT_EQ(item->edgeInsets().top, 15);
    EXPECT_EQ(item->edgeInsets().left, 10);
    auto keys = item->rawObject().objectAs<QVCollectionDataSource>();
    ASSERT_TRUE(keys);
    ASSERT_EQ(keys->cellItemsCount(), 21u);
    for (long k = 0; k < 20; ++k) {
      auto emoji = std::dynamic_pointer_cast<JXEmojiCCellItem>(keys->cellItemForRow(k));
      ASSERT_TRUE(emoji);
      // The pages continue one list: page 2, key 19 is entry 2 * 20 + 19 = 59, the last of the 60.
      EXPECT_EQ(emoji->emoji(), all[static_cast<size_t>(page * 20 + k)]);
    }
    // The delete key follows the twenty emoji, so it has index 20 on each page.
    EXPECT_TRUE(std::dynamic_pointer_cast<JXDeleteCCellItem>(keys->cellItemForRow(20)));
  }
  auto module = keyboard->modulesInfo().at(0);
  EXPECT_EQ(module->startPage(), 0);
  EXPECT_EQ(module->numOfPages(), 3);
  EXPECT_EQ(keyboard->pageControl()->numberOfPages(), 3);
  EXPECT_EQ(keyboard->pageControl()->currentPage(), 0);
  // At the bottom of the screen, 216 high, with the tool bar's 40 at its foot.
  const ui::Rect frame = keyboard->view()->frame();
  EXPECT_DOUBLE_EQ(frame.maxY(), 667);
  EXPECT_DOUBLE_EQ(frame.size.height, 216);
  // Measured inside the keyboard's own view: 216 - 40 = 176, which is also the height left for a
  // page.
  EXPECT_DOUBLE_EQ(UIViewTools::top(*keyboard->toolbar()), 176);
  auto picture = host.render();
  picture.write("emoji-keyboard");
  // The emoji of the page are drawn in colour in the grid above the tool bar.
  EXPECT_GT(
      picture.countWhere({0, 667 - 216 + 15, 375, 146}, [](uint32_t p) { return testsupport::pixels::isColourful(p); }),
      500u);
}

TEST_F(EmojiKeyboardTest, TapsReportOnceAndTheSwipedPageIsRememberedByTheNextKeyboard) {
  auto keyboard = showKeyboard();
  const auto all = fnd::composedCharacterSequences(NSStringRUXI::allEmoji());
  host.driver().tap(keyCenter(*keyboard, 0, 3));
  host.settle();
  EXPECT_EQ(typed_, (std::vector<std::string>{all[3]}));
  host.driver().tap(keyCenter(*keyboard, 0, 20));
  host.settle();
  EXPECT_EQ(deletes_, 1);
  // Delete goes through its own block; the count stays at 1 because it must not also be reported
  // as an emoji.
  EXPECT_EQ(typed_.size(), 1u);
  // Send on the tool bar.
  auto send = keyboard->toolbar()->sendButton();
  const ui::Rect sendFrame = send->convertRectToView(send->bounds(), nullptr);
  host.driver().tap({sendFrame.origin.x + 30, sendFrame.origin.y + 20});
  host.settle();
  EXPECT_EQ(sends_, 1);
  // A swipe to the second page: its dot and the remembered page.
  auto pages = keyboard->collectionView();
  // The swipe starts at y = 511, inside the page area that runs from 451 to 627, and goes 250
  // points left, well over half of the 375-point page, so it turns to the next one.
  host.driver().swipe({300, 667 - 216 + 60}, -250);
  // One page is as wide as the screen, so an offset of 375 means page 1 has come to rest; the wait
  // gives the scrolling up to 3 s.
  host.waitFor([&] { return pages->contentOffset().x == 375; }, 3);
  EXPECT_DOUBLE_EQ(pages->contentOffset().x, 375);
  EXPECT_EQ(keyboard->pageControl()->currentPage(), 1);
  EXPECT_EQ(WSQVUserSettings::getInstance()->emotionTabIndex(), 1);
  // A new keyboard opens on that page; a page out of range falls back to 0.
  auto next = showKeyboard();
  EXPECT_DOUBLE_EQ(next->collectionView()->contentOffset().x, 375);
  EXPECT_EQ(next->pageControl()->currentPage(), 1);
  // Set after the second keyboard has opened, so it is the value the third one finds. The valid
  // pages are 0 to 2.
  WSQVUserSettings::getInstance()->setEmotionTabIndex(7);
  auto third = showKeyboard();
  EXPECT_DOUBLE_EQ(third->collectionView()->contentOffset().x, 0);
  // The bad value is also overwritten in the settings, not just ignored for this keyboard.
  EXPECT_EQ(WSQVUserSettings::getInstance()->emotionTabIndex(), 0);
}

TEST_F(EmojiKeyboardTest, ALongPressPreviewsMovesHidesOnDeleteAndTypesWhenLifted) {
  auto keyboard = showKeyboard();
  const auto all = fnd::composedCharacterSequences(NSStringRUXI::allEmoji());
  // The points are worked out before the touch begins, so all the moves below belong to one
  // unbroken press.
  const ui::Point first = keyCenter(*keyboard, 0, 0);
  const ui::Point second = keyCenter(*keyboard, 0, 1);
  const ui::Point del = keyCenter(*keyboard, 0, 20);
  auto& driver = host.driver();
  driver.touchDown(first);
  // Staying on the same point for 0.3 turns the touch into a long press; the later moves can be
  // short because the press has already begun.
  driver.touchMove(first, 0.3);
  host.settle();
  auto preview = keyboard->emotionLayerView();
  ASSERT_TRUE(preview);
  ASSERT_TRUE(preview->emojiLable());
  EXPECT_EQ(preview->emojiLable()->text(), all[0]);
  // The preview hangs in the host screen's view rather than the keyboard's, so the bubble can
  // reach above the keyboard's top edge.
  EXPECT_EQ(preview->superviewPtr(), screen_->view().get());
  EXPECT_FALSE(preview->isHidden());
  // The arrow points at the key's middle, the bubble above the key.
  const ui::Rect shown = preview->frame();
  // arroeMiddlePoint is in the preview's own coordinates, so the frame's origin is added before
  // comparing with the window point.
  EXPECT_NEAR(shown.origin.x + preview->arroeMiddlePoint().x, first.x, 1.5);
  EXPECT_LT(shown.minY(), first.y);
  auto picture = host.render();
  picture.write("emoji-preview");
  EXPECT_GT(picture.countWhere(shown, [](uint32_t p) { return testsupport::pixels::isColourful(p); }), 50u);
  driver.touchMove(second, 0.05);
  host.settle();
  // The preview fetched at the start is reused: moving to another key changes its text rather than
  // making a new view.
  EXPECT_EQ(preview->emojiLable()->text(), all[1]);
  driver.touchMove(del, 0.05);
  host.settle();
  // Over delete the preview is only hidden and the press goes on, so sliding back to an emoji
  // shows it again.
  EXPECT_TRUE(preview->isHidden());
  driver.touchMove(second, 0.05);
  host.settle();
  EXPECT_FALSE(preview->isHidden());
  driver.touchUp(second);
  host.settle();
  // Just the key under the finger at the lift is typed; the key first pressed and those passed
  // over add nothing.
  EXPECT_EQ(typed_, (std::vector<std::string>{all[1]}));
  // Lifting takes the preview out of its superview, unlike the hiding over the delete key.
  EXPECT_FALSE(preview->superviewPtr());
  // Begun in the top 15 points of the page: nothing is typed.
  const ui::Point top{first.x, 667 - 216 + 15 + 5};
  // Where the press begins decides: the finger then slides onto key 0 and is lifted there, yet
  // typed_ keeps its single entry from before.
  driver.touchDown(top);
  driver.touchMove({first.x, first.y}, 0.3);
  driver.touchUp({first.x, first.y});
  host.settle();
  EXPECT_EQ(typed_.size(), 1u);
}

TEST_F(EmojiKeyboardTest, ShowingAndHidingPostTheKeyboardNotificationsWithTheFrame) {
  std::vector<fnd::Notification> seen;
  auto& center = fnd::NotificationCenter::defaultCenter();
  // Observed before the keyboard is shown, because the will-show notification is posted inside
  // showKeyboard. The blocks hold seen by reference, and as it is declared first it is destroyed
  // last.
  auto showToken =
      center.observe(ui::kKeyboardWillShowNotification, [&](const fnd::Notification& n) { seen.push_back(n); });
  auto hideToken =
      center.observe(ui::kKeyboardWillHideNotification, [&](const fnd::Notification& n) { seen.push_back(n); });
  auto keyboard = showKeyboard();
  ASSERT_FALSE(seen.empty());
  // A reference into the vector: a later push_back may move the elements, so it must not be used
  // once the hide notification can arrive.
  const auto& shown = seen.back();
  EXPECT_EQ(shown.name, ui::kKeyboardWillShowNotification);
  EXPECT_DOUBLE_EQ(shown.userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue(), 0.02);
  const ui::Rect frame = ui::Keyboard::frameFromUserInfo(shown.userInfo, ui::kKeyboardFrameEndUserInfoKey);
  // 667 - 216 = 451, the top edge once the keyboard has slid in.
  EXPECT_DOUBLE_EQ(frame.origin.y, 667 - 216);
  EXPECT_DOUBLE_EQ(frame.size.height, 216);
  // On show this key carries the keyboard controller itself; on hide the same key reads as false.
  EXPECT_EQ(shown.userInfo[kUIKeyboardWithCustomVC].objectAs<JXCustomKeyboardCViewController>(), keyboard);
  keyboard->resignFirstResponder();
  // Runs for 0.4 s so that the 0.25 s hide animation has finished before the final frame is
  // checked.
  host.waitFor([] { return false; }, 0.4);
  EXPECT_EQ(seen.back().name, ui::kKeyboardWillHideNotification);
  EXPECT_DOUBLE_EQ(seen.back().userInfo[ui::kKeyboardAnimationDurationUserInfoKey].doubleValue(), 0.25);
  EXPECT_FALSE(seen.back().userInfo[kUIKeyboardWithCustomVC].boolValue());
  // Slid out of sight below the screen.
  EXPECT_GE(keyboard->view()->frame().minY(), 667);
}

TEST_F(EmojiKeyboardTest, KeysAndPageGridSizesFollowTheScreenWidth) {
  struct Case {
    double screen;
    ui::Size key, grid;
  };
  const auto original = fnd::Device::current();
  // The key height stays 46 while the width follows the screen, and the grid's item is 3 wider and
  // 4 higher than the key in each case: 50 by 46 gives 53 by 50 at 375.
  for (const Case& c : {Case{320, {42, 46}, {45, 50}}, Case{375, {50, 46}, {53, 50}}, Case{414, {56, 46}, {59, 50}}}) {
    SCOPED_TRACE(c.screen);
    auto facts = original;
    facts.screenWidth = c.screen;
    fnd::Device::setCurrentForTesting(facts);
    EXPECT_EQ(JXBaseStikerCCellItem::keySize(), c.key);
    EXPECT_EQ(QVBaseCollectionCellItem::cellItem<JXEmojiCCellItem>()->itemSize(), c.key);
    EXPECT_EQ(QVBaseCollectionCellItem::cellItem<JXDeleteCCellItem>()->itemSize(), c.key);
    // The layouts are made anew in each round, after the width has been set, so their sizes come
    // from the device facts of that round.
    EXPECT_EQ(std::make_shared<JXStikerPageFlowLayout>()->itemSize(), c.grid);
    // One page item fills the width and the 216 - 40 = 176 points above the tool bar.
    EXPECT_EQ(std::make_shared<JXCustomKeyboardLayout>()->itemSize(), (ui::Size{c.screen, 176}));
  }
  // The device facts are shared by the whole process, so they are put back. The loop uses EXPECT,
  // which does not leave the function, so a failed size still reaches this line.
  fnd::Device::setCurrentForTesting(original);
  auto module = std::make_shared<JXEmojiPageInfoItem>();
  module->setStartPage(0);
  module->setEndPage(6);
  // Both ends count: pages 0 to 6 are 6 - 0 + 1 = 7, and with the start at 6 as well there is one.
  EXPECT_EQ(module->numOfPages(), 7);
  module->setStartPage(6);
  EXPECT_EQ(module->numOfPages(), 1);
}

TEST_F(EmojiKeyboardTest, ThePreviewStaysTenPointsInsideTheScreen) {
  auto screen = host.open<KeyboardHostScreen>();
  struct Case {
    double x;
    double left, tip;
  };
  // The bubble is 55 wide and centred on x where it fits: 200 - 27.5 = 172.5. At 30 it would start
  // at 2.5 and is held at 10; at 370 it is held at 375 - 10 - 55 = 310.
  for (const Case& c : {Case{30, 10, 20}, Case{200, 172.5, 27.5}, Case{370, 375 - 10 - 55, 55.0 - (365 - 370) * 0}}) {
    SCOPED_TRACE(c.x);
    auto preview = std::make_shared<JXEmotionLongPressShowView>(ui::Rect{0, 0, 55, 70});
    screen->view()->addSubview(preview);
    preview->showAtPosition({c.x, 300});
    EXPECT_DOUBLE_EQ(UIViewTools::left(*preview), c.left);
    // The given y is the preview's bottom edge, so the bubble stands above the key.
    EXPECT_DOUBLE_EQ(UIViewTools::bottom(*preview), 300);
    // The tip still points at x.
    EXPECT_DOUBLE_EQ(UIViewTools::left(*preview) + preview->arroeMiddlePoint().x, c.x);
  }
}

TEST_F(EmojiKeyboardTest, TheToolBarsSendButtonLooksAsToldAndTheSameTabCallsNothing) {
  auto screen = host.open<KeyboardHostScreen>();
  auto bar = JXCustomKeyboardToolbar::make({0, 400, 375, 40}, false);
  screen->view()->addSubview(bar);
  EXPECT_DOUBLE_EQ(UIViewTools::width(*bar->tabBar()), 60);
  EXPECT_DOUBLE_EQ(bar->tabBarScrollview()->contentSize().width, 140);
  EXPECT_DOUBLE_EQ(UIViewTools::right(*bar->sendButton()), 375);
  EXPECT_EQ(UIViewTheme::themeType(*bar->sendButton()), "|Root|CustomKeyboard|SendButtonDisable");
  // Until setSendEnable is first called the look and the state are apart: the button wears the
  // disabled theme yet takes taps. The call sets both together.
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  bar->setSendEnable(false);
  EXPECT_FALSE(bar->sendButton()->isEnabled());
  bar->setSendEnable(true);
  EXPECT_TRUE(bar->sendButton()->isEnabled());
  EXPECT_EQ(UIViewTheme::themeType(*bar->sendButton()), "|Root|CustomKeyboard|SendButton");
  auto picture = host.render();
  picture.write("emoji-toolbar");
  // The enabled send button is drawn in the brand red.
  EXPECT_GT(picture.countWhere(
                {375 - 60, 400, 60, 40},
                [](uint32_t p) { return testsupport::pixels::red(p) > 180 && testsupport::pixels::green(p) < 110; }),
            200u);
  int tabs = 0;
  bar->setAnotherTabDidPressedBlock([&](long) { ++tabs; });
  // Tab 0 is already the selected one, so the block stays silent even though the switch is asked
  // for explicitly, and the send button keeps its place.
  bar->switchToTabBarIndex(0, true);
  host.settle();
  EXPECT_EQ(tabs, 0);
  EXPECT_DOUBLE_EQ(UIViewTools::right(*bar->sendButton()), 375);
  // The second argument of make hides the send button; the button still exists and can be asked
  // for.
  auto hidden = JXCustomKeyboardToolbar::make({0, 500, 375, 40}, true);
  EXPECT_TRUE(hidden->sendButton()->isHidden());
}

}  // namespace
