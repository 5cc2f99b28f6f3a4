// The reminder pop-up: the card's layout numbers, its buttons and closings,
// and repeated showings that never leave the card shrunk or views stacked.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/JXShowReminderButtonItem.h"
#include "Class/Controllers/RUXI-Common/JXShowReminderView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

using namespace uikittest;

namespace {

// Shows the reminder and picks its card apart by view kind. The helpers dereference the content
// view, which is null once the reminder has closed, so a test must call show before them.
class ReminderTest : public UIKitTest {
 protected:
  // Taken while the fixture is constructed, which is before SetUp runs. Card and container are
  // asked for again after each showing, since a closing drops them.
  std::shared_ptr<JXShowReminderView> reminder = JXShowReminderView::getInstance();
  // With bgEnable left false, a tap outside the card does not close the reminder.
  void show(std::vector<std::string> messages, std::vector<std::shared_ptr<JXShowReminderButtonItem>> buttons,
            bool bgEnable = false) {
    reminder->setShowReminderViewWithtopTitleButtonArrayMessageArrIsbgViewEnable("提示", buttons, messages, bgEnable);
  }
  // The card's buttons with a title, left to right.
  std::vector<std::shared_ptr<ui::Button>> textButtons() const {
    // Buttons with an empty title are left out. The order is that of the card's subviews, so the
    // index matches the order of the items passed to show.
    std::vector<std::shared_ptr<ui::Button>> out;
    for (const auto& v : reminder->contentView()->subviews())
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v); b && !b->titleForState(ui::ControlState::Normal).empty())
        out.push_back(b);
    return out;
  }
  // The message rows (plain views of the card).
  std::vector<ui::ViewRef> rows() const {
    // The class name must be exactly "UIView", which keeps labels and buttons out. The two
    // separator lines are plain views as well, so they are excluded by identity.
    std::vector<ui::ViewRef> out;
    for (const auto& v : reminder->contentView()->subviews())
      if (v->className() == "UIView" && v != reminder->seperateLine() && v != reminder->horizeLine()) out.push_back(v);
    return out;
  }
};

// Without an action the item carries an empty function, and its button just closes the reminder.
std::shared_ptr<JXShowReminderButtonItem> reminderItem(const std::string& title, std::function<void()> action = {}) {
  return std::make_shared<JXShowReminderButtonItem>(title, std::move(action));
}

}  // namespace

// The numbers build on each other: 320 less 25 on both sides gives the card's 270, the title ends
// at 35 + 24 = 59, and the row starts 25 below it at 84. The button sits 25 under the row, and the
// card ends with the button.
TEST_F(ReminderTest, OneMessageOneButtonOnANarrowScreen) {
  show({"今天的新声音已经准备好了"}, {reminderItem("知道了")});
  auto card = reminder->contentView();
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(reminder->containerView()->superviewPtr(), window.get());
  EXPECT_EQ(card->frame().x(), 25);
  EXPECT_EQ(card->frame().width(), 270);
  EXPECT_EQ(reminder->topLabel()->frame(), (ui::Rect{0, 35, 270, 24}));
  EXPECT_EQ(reminder->closeButton()->frame(), (ui::Rect{0, 5, 44, 44}));
  auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]->frame().y(), 59 + 25);
  EXPECT_EQ(r[0]->frame().x(), 30);
  auto text = std::dynamic_pointer_cast<ui::Label>(r[0]->subviews().front());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->frame().x(), 0);
  EXPECT_EQ(text->frame().width(), 270 - 50);
  EXPECT_EQ(text->textAlignment(), ui::TextAlignment::Left);
  EXPECT_EQ(text->font()->pointSize(), 14);
  auto buttons = textButtons();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->frame(), (ui::Rect{0, r[0]->frame().maxY() + 25, 270, 50}));
  EXPECT_EQ(reminder->seperateLine()->frame(), (ui::Rect{0, buttons[0]->frame().y(), 270, 1}));
  EXPECT_EQ(card->frame().height(), buttons[0]->frame().maxY());
  // Centred on the 480 point screen, so a taller card starts higher.
  EXPECT_DOUBLE_EQ(card->frame().y(), (480 - card->frame().height()) / 2);
  // The card springs open from a point.
  EXPECT_TRUE(reminder->isScaleAnimaing());
  // Checked before the run loop advances, while the opening spring is still attached.
  EXPECT_NE(card->layer().animationForKey("layerScaleSpringAnimation"), nullptr);
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(reminder->isScaleAnimaing());
  EXPECT_EQ(card->transform(), ui::AffineTransform::identity());
}

TEST_F(ReminderTest, ManyMessagesGetBulletsAndOnlyTwoButtonsAreMade) {
  auto first = reminderItem("取消");
  first->setIsMessageCenter(true);
  show({"一", "二", "三"}, {first, reminderItem("好"), reminderItem("第三个")});
  auto r = rows();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0]->frame().y(), 59 + 25);
  // The 25 point gap applies above the first row; between rows it is 10.
  for (size_t i = 1; i < 3; ++i) EXPECT_EQ(r[i]->frame().y(), r[i - 1]->frame().maxY() + 10);
  for (const auto& row : r) {
    ASSERT_EQ(row->subviews().size(), 2u);
    auto bullet = std::dynamic_pointer_cast<ui::Label>(row->subviews()[0]);
    EXPECT_EQ(bullet->text(), "•");
    EXPECT_EQ(bullet->frame(), (ui::Rect{0, 0, 10, 13}));
    auto text = std::dynamic_pointer_cast<ui::Label>(row->subviews()[1]);
    EXPECT_EQ(text->frame().x(), 15);
    // Text starting at 15 and 205 wide ends at 220 within the row, the same right edge as the
    // single message without a bullet.
    EXPECT_EQ(text->frame().width(), 270 - 65);
    EXPECT_EQ(text->textAlignment(), ui::TextAlignment::Center);
  }
  auto buttons = textButtons();
  ASSERT_EQ(buttons.size(), 2u);
  // One point is kept for the divider before splitting: 269 / 3 is about 89.67, so the second
  // button starts at about 90.67.
  double w = (270 - 1) / 3.0;
  EXPECT_DOUBLE_EQ(buttons[0]->frame().width(), w);
  EXPECT_EQ(reminder->horizeLine()->frame(), (ui::Rect{w, buttons[0]->frame().y() + 16, 1, 17}));
  EXPECT_DOUBLE_EQ(buttons[1]->frame().x(), w + 1);
  EXPECT_EQ(buttons[1]->titleForState(ui::ControlState::Normal), "好");
}

// With no rows the button takes the place of the first one, at 59 + 25 = 84, and the card ends at
// 84 + 50 = 134. With no buttons neither line is attached and the card stops at the row's lower
// edge, without the usual 25 below it.
TEST_F(ReminderTest, WithoutMessagesOrButtonsTheCardEndsAtWhatItHas) {
  show({}, {reminderItem("好")});
  auto buttons = textButtons();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->frame().y(), 84);
  EXPECT_EQ(reminder->contentView()->frame().height(), 134);
  reminder->dismissWithAnimated(false);
  fnd::RunLoop::main().runFor(1);
  show({"只有文字"}, {});
  EXPECT_TRUE(textButtons().empty());
  EXPECT_EQ(reminder->seperateLine()->superviewPtr(), nullptr);
  EXPECT_EQ(reminder->horizeLine()->superviewPtr(), nullptr);
  auto r = rows();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(reminder->contentView()->frame().height(), r[0]->frame().maxY());
}

TEST_F(ReminderTest, ButtonsRunTheirBlocksAndEveryWayOutCloses) {
  int ran = 0;
  show({"消息"}, {reminderItem("左", [&] { ++ran; }), reminderItem("右")});
  fnd::RunLoop::main().runFor(1);
  // Hidden by hand after the showing, so that the later check proves the closing brings the status
  // bar back.
  ui::Application::shared().setStatusBarHidden(true);
  // Held here because the reminder lets go of its container on closing, and the test still has to
  // see that the layer left the window.
  auto container = reminder->containerView();
  driver->tapView(*textButtons()[0]);
  EXPECT_EQ(ran, 1);
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_EQ(reminder->containerView(), nullptr);
  EXPECT_FALSE(ui::Application::shared().isStatusBarHidden());
  EXPECT_EQ(container->superviewPtr(), nullptr) << "the dimming layer is gone";

  // The second button with no block only closes.
  show({"消息"}, {reminderItem("左", [&] { ++ran; }), reminderItem("右")});
  fnd::RunLoop::main().runFor(1);
  driver->tapView(*textButtons()[1]);
  // Still 1 from the first showing: the left button's block must not run for a tap on the right
  // one.
  EXPECT_EQ(ran, 1);
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_EQ(reminder->containerView(), nullptr);

  // Outside the card: only when allowed, with the 0.15 s fade.
  for (bool allowed : {false, true}) {
    // The first pass leaves the reminder open, so the second pass shows over it with outside taps
    // allowed.
    show({"消息"}, {reminderItem("好")}, allowed);
    fnd::RunLoop::main().runFor(1);
    // Emptied once the opening has finished, so the first record afterwards belongs to the
    // closing.
    ui::AnimationLog::clear();
    // This x lies within the card's columns, 25 to 295; the tap is outside because the centred
    // card begins below y 20.
    driver->tap({160, 20});
    fnd::RunLoop::main().runFor(0.2);
    EXPECT_EQ(reminder->containerView() == nullptr, allowed);
    if (allowed) {
      ASSERT_FALSE(ui::AnimationLog::records().empty());
      EXPECT_EQ(ui::AnimationLog::records().front().duration, 0.15);
    }
  }
  driver->tapView(*reminder->closeButton());
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_EQ(reminder->containerView(), nullptr);
}

TEST_F(ReminderTest, ShowingsNeverStackViewsNorLeaveTheCardShrunk) {
  // Asks for the current card at each call, since the card may have been replaced between two
  // counts.
  auto countCardViews = [&] { return reminder->contentView()->subviews().size(); };
  show({"一", "二"}, {reminderItem("好"), reminderItem("不")});
  size_t expected = countCardViews();
  // A second showing while the spring still runs springs open on its own.
  fnd::RunLoop::main().runFor(0.1);
  // Guards the scenario: if the spring had already ended after 0.1 s, the second showing would not
  // interrupt anything.
  ASSERT_TRUE(reminder->isScaleAnimaing());
  show({"一", "二"}, {reminderItem("好"), reminderItem("不")});
  EXPECT_EQ(countCardViews(), expected);
  fnd::RunLoop::main().runFor(1);
  EXPECT_FALSE(reminder->isScaleAnimaing());
  EXPECT_EQ(reminder->contentView()->transform(), ui::AffineTransform::identity());
  // The finished spring must be removed from the layer too, not just leave the transform at
  // identity.
  EXPECT_EQ(reminder->contentView()->layer().animationForKey("layerScaleSpringAnimation"), nullptr);
  // Closing without animation drops the card as the animated closing does.
  auto oldCard = reminder->contentView();
  // The old card is kept alive by the test's own reference, so a new card cannot reuse its address
  // and the later comparison really tells the two apart.
  reminder->dismissWithAnimated(false);
  fnd::RunLoop::main().runFor(0.2);
  EXPECT_EQ(reminder->contentView(), nullptr);
  EXPECT_EQ(oldCard->superviewPtr(), nullptr);
  show({"一", "二"}, {reminderItem("好"), reminderItem("不")});
  EXPECT_NE(reminder->contentView(), oldCard);
  EXPECT_EQ(countCardViews(), expected);
  // A showing during a closing's fade keeps its own layer on screen.
  reminder->dismissWithAnimated(true);
  // Shown before any time passes, so the 0.15 s fade of the closing is still pending. Running for
  // a full second lets it end, and its completion must neither remove the new container nor leave
  // the new card transparent.
  show({"三"}, {reminderItem("好")});
  fnd::RunLoop::main().runFor(1);
  ASSERT_NE(reminder->containerView(), nullptr);
  EXPECT_EQ(reminder->containerView()->superviewPtr(), window.get());
  EXPECT_EQ(reminder->contentView()->alpha(), 1);
}
