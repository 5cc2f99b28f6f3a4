// The kit's buttons: throttled push buttons and their family, flat buttons,
// the dark tag button and label, and the second family's plain buttons.
#include <gtest/gtest.h>

#include "Class/Controllers/RUXI-Common/HJCustomLayoutButton.h"
#include "Class/Controllers/RUXI-Common/HJFlatButton.h"
#include "Class/Controllers/RUXI-Common/HJIconRightButton.h"
#include "Class/Controllers/RUXI-Common/JXFollowButton.h"
#include "Class/Controllers/RUXI-Common/JXLikeButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVDarkButton.h"
#include "Class/Controllers/RUXI-Common/QVDarkButtonLabel.h"
#include "Class/Controllers/RUXI-Common/QVFlatButton.h"
#include "Class/Controllers/RUXI-Common/QVHorizontalIconButton.h"
#include "Class/Controllers/RUXI-Common/QVTextButton.h"
#include "Class/Controllers/RUXI-Common/QVVerticalTextButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"
#include "tests/Class/Controllers/UIKit2b/ControlsTestSupport.h"

using controlstest::ControlsTest;

// Exercises the buttons the way a user would: a test puts a button in the fixture's window, sends
// touches through the driver at window coordinates and counts the actions that arrive. Time passes
// through the main run loop, so each timed step builds on the waits and states left by the steps
// before it, and reordering them changes what is proved. Pure layout cases skip the window and
// read frames directly, after forcing a layout pass where the button places its parts lazily. Look
// is checked through colours, theme type names and title attributes instead of rendered pixels.
TEST_F(ControlsTest, PushButtonThrottleTimesAndStates) {
  // Two taps 0.1 s apart: the second is cancelled; 0.25 s after the first fires.
  auto b = std::make_shared<QVTextButton>(ui::Rect{0, 0, 100, 40});
  window->addSubview(b);
  int taps = 0;
  b->addTarget(
      nullptr, "t", [&](const fnd::ObjectRef&) { ++taps; }, ui::ControlEvent::TouchUpInside);
  driver->tap({10, 10});
  fnd::RunLoop::main().runFor(0.1);
  driver->tap({10, 10});
  EXPECT_EQ(taps, 1);
  // This brings the clock to 0.25 s after the first tap. The dropped tap at 0.1 s must not restart
  // the 0.2 s interval, or it would last until 0.3 s and swallow the next tap as well.
  fnd::RunLoop::main().runFor(0.15);
  driver->tap({10, 10});
  EXPECT_EQ(taps, 2);
  // Lets the interval of the last accepted tap run out, so that the drops below can only come from
  // the hidden or disabled state and not from the throttle.
  fnd::RunLoop::main().runFor(0.2);

  // Hidden or disabled: a lifted finger is ignored entirely.
  b->setHidden(true);
  driver->tap({10, 10});
  // Shown again before it is disabled, so that each state is tested by itself.
  b->setHidden(false);
  b->setEnabled(false);
  driver->tap({10, 10});
  EXPECT_EQ(taps, 2);
  b->setEnabled(true);

  // An action that disables the button keeps it disabled after the interval.
  int disablingTaps = 0;
  b->addTarget(
      nullptr, "off",
      [&](const fnd::ObjectRef&) {
        // Only the first call disables the button. The tap in the interval-0 part below runs this
        // action again and must leave the button enabled.
        if (++disablingTaps == 1) b->setEnabled(false);
      },
      ui::ControlEvent::TouchUpInside);
  // There is no wait before this tap: the ignored taps must not have started an interval, or this
  // one would be dropped and the button would stay enabled.
  driver->tap({10, 10});
  // 0.3 s outlasts the 0.2 s interval, so whatever the throttle does at its end has been done
  // before the state is read.
  fnd::RunLoop::main().runFor(0.3);
  EXPECT_FALSE(b->isEnabled());
  // The throttle is open again although the control is disabled: the two states are kept apart,
  // and the end of the interval touches only its own.
  EXPECT_TRUE(b->shouldProcessTouch());
  b->setEnabled(true);

  // An interval of 0 lasts until the next touch, which sets 0.2 s again.
  b->setTouchInterval(0);
  EXPECT_FALSE(b->touchIntervalEnabled());
  driver->tap({10, 10});
  EXPECT_EQ(b->touchInterval(), 0.2);
  // The tap that found the interval at 0 already starts a throttle of its own, so a second tap
  // right after it would be dropped.
  EXPECT_FALSE(b->shouldProcessTouch());
}

TEST_F(ControlsTest, FlatButtonThrottlesFor0_4SecondsAndInvertsWhilePressed) {
  int taps = 0;
  auto b = QVFlatButton::buttonWithFrame({0, 0, 100, 40}, "关注", "", nullptr,
                                         "follow:", [&](const fnd::ObjectRef&) { ++taps; });
  EXPECT_EQ(b->touchInterval(), 0.4);
  window->addSubview(b);
  // No UI type applied ("" names none): the look comes from the title colour.
  b->appearanceButtonWithColor(UIColorRUXI::ruxiRedColor());
  EXPECT_EQ(b->layer().cornerRadius(), 2);
  EXPECT_EQ(b->layer().borderWidth(), 1);
  EXPECT_TRUE(ui::colorsEqual(b->mainColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_TRUE(ui::colorsEqual(b->titleColorForState(ui::ControlState::Highlighted), ui::Color::whiteColor()));
  EXPECT_EQ(b->titleEdgeInsets(), (ui::EdgeInsets{1, 1, 0, 0}));
  EXPECT_EQ(b->imageEdgeInsets(), (ui::EdgeInsets{0, 0, 0, 15}));
  driver->touchDown({10, 10});
  // Pressed: the main colour fills, the former fill is the border.
  EXPECT_TRUE(ui::colorsEqual(b->backgroundColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_TRUE(ui::colorsEqual(b->layer().borderColor(), UIColorRUXI::ruxiRedColor()));
  driver->touchUp({10, 10});
  EXPECT_TRUE(ui::colorsEqual(b->mainColor(), UIColorRUXI::ruxiRedColor()));
  EXPECT_EQ(taps, 1);
  // 0.25 s would be enough for the 0.2 s interval of the text button, so the dropped tap that
  // follows shows that the longer 0.4 s is in force.
  fnd::RunLoop::main().runFor(0.25);
  driver->tap({10, 10});
  EXPECT_EQ(taps, 1);
  // 0.25 + 0.15 = 0.4 s since the accepted tap, which is the full interval; the dropped tap in
  // between has not extended it.
  fnd::RunLoop::main().runFor(0.15);
  driver->tap({10, 10});
  EXPECT_EQ(taps, 2);

  // Ignoring the pressed effect: no colour change at all.
  auto quiet = QVFlatButton::buttonWithFrame({0, 100, 100, 40});
  quiet->appearanceButtonWithColor(ui::Color::blueColor());
  quiet->setIgnoreHighlightedEffect(true);
  window->addSubview(quiet);
  // The fill is taken before the touch, since the check while the finger is down needs something
  // to compare with.
  auto before = quiet->backgroundColor();
  driver->touchDown({10, 110});
  EXPECT_FALSE(quiet->isHighlighted());
  EXPECT_TRUE(ui::colorsEqual(quiet->backgroundColor(), before));
  driver->touchUp({10, 110});

  // Borderless: no border, clear fill, a pressed title at alpha 0.8.
  auto flat = HJFlatButton::buttonWithFrame({0, 200, 100, 40});
  flat->setBorderless(true);
  flat->appearanceButtonWithColor(ui::Color::rgb(0.2, 0.4, 0.6));
  EXPECT_EQ(flat->layer().borderWidth(), 0);
  EXPECT_TRUE(ui::colorsEqual(flat->flatBackgroundColor(), ui::Color::clearColor()));
  EXPECT_TRUE(
      ui::colorsEqual(flat->titleColorForState(ui::ControlState::Highlighted), ui::Color::rgb(0.2, 0.4, 0.6, 0.8)));
  // The second family's flat button has no throttle.
  int hjTaps = 0;
  flat->addTarget(
      nullptr, "t", [&](const fnd::ObjectRef&) { ++hjTaps; }, ui::ControlEvent::TouchUpInside);
  window->addSubview(flat);
  driver->tap({10, 210});
  // Sent with no wait after the first tap, so any throttle at all would leave the count at 1.
  driver->tap({10, 210});
  EXPECT_EQ(hjTaps, 2);
}

TEST_F(ControlsTest, FlatButtonTakesItsDisabledLookAndBackAgain) {
  auto b = HJFlatButton::buttonWithFrame({0, 0, 100, 40});
  b->setThemeUIType("|Root|CommonView|DarkButton");
  // Read before the button is disabled; this is the colour that enabling it must bring back.
  auto normal = b->titleColorForState(ui::ControlState::Normal);
  // Stops the test if the theme gives the type no title colour, since the comparison at the end
  // would then prove nothing.
  ASSERT_TRUE(normal);
  // The disabled look is drawn from this title colour: disabling makes it both the main colour and
  // the border colour.
  b->setTitleColor(ui::Color::grayColor(), ui::ControlState::Disabled);
  b->setEnabled(false);
  EXPECT_TRUE(ui::colorsEqual(b->mainColor(), ui::Color::grayColor()));
  EXPECT_TRUE(ui::colorsEqual(b->layer().borderColor(), ui::Color::grayColor()));
  b->setEnabled(true);
  EXPECT_TRUE(ui::colorsEqual(b->mainColor(), normal));
  EXPECT_TRUE(b->isEnabled());
}

TEST_F(ControlsTest, FlatButtonTakesItsLookFromItsUIType) {
  auto b = QVFlatButton::buttonWithFrame({0, 0, 100, 40}, "关注", "|Root|CommonView|DarkButton", nullptr, "a",
                                         [](const fnd::ObjectRef&) {});
  EXPECT_EQ(UIViewTheme::themeType(*b), "|Root|CommonView|DarkButton");
  // Themed: the stored fill is the view's own background, the main colour the
  // type's normal title colour.
  EXPECT_TRUE(ui::colorsEqual(b->flatBackgroundColor(), b->backgroundColor()));
  EXPECT_TRUE(ui::colorsEqual(b->mainColor(), b->titleColorForState(ui::ControlState::Normal)));
  // The action was registered with a null target, so it is looked up under null too; exactly one
  // entry means that theming the button did not add it twice.
  EXPECT_EQ(b->actionsForTarget(nullptr, ui::ControlEvent::TouchUpInside).size(), 1u);
}

TEST_F(ControlsTest, SmallButtonsLayOutAsTheyShould) {
  auto follow = std::make_shared<JXFollowButton>(ui::Rect{50, 60, 200, 200});
  // The frame passed in is not used: the button ends up at the origin with its fixed size of 75 by
  // 25.
  EXPECT_EQ(follow->frame(), (ui::Rect{0, 0, 75, 25}));
  follow->setFollowed(true);
  EXPECT_EQ(follow->titleForState(ui::ControlState::Normal), "已关注");
  follow->setFollowed(false);
  EXPECT_EQ(follow->titleForState(ui::ControlState::Normal), "关注");

  auto like = std::make_shared<JXLikeButton>(ui::Rect{0, 0, 40, 40});
  UIButtonTheme::setThemeUIType(*like, "|Root|Feeds|Operation|LikeButton");
  like->setFaved(1);
  EXPECT_EQ(UIViewTheme::themeType(*like), "|Root|Feeds|Operation|LikedButton");
  // Only 1 counts as liked. 2 and -1 give the plain look just as 0 does, so the value is not read
  // as a general true or false.
  for (long v : {0L, 2L, -1L}) {
    // Goes back to the liked look first, so that each value has something to undo and the check
    // cannot pass on the type left by the round before.
    like->setFaved(1);
    like->setFaved(v);
    EXPECT_EQ(UIViewTheme::themeType(*like), "|Root|Feeds|Operation|LikeButton");
  }

  auto vertical = QVVerticalTextButton::swipeOperationButtonWithFrame({0, 0, 60, 80});
  vertical->setTitle("删除", ui::ControlState::Normal);
  vertical->layoutIfNeeded();
  // Of the 80 points of height the title takes the bottom 20 and the image the rest below a gap of
  // 8: 80 - 20 - 8 = 52.
  EXPECT_EQ(vertical->imageView()->frame(), (ui::Rect{0, 8, 60, 52}));
  EXPECT_EQ(vertical->titleLabel()->frame(), (ui::Rect{0, 60, 60, 20}));

  auto right = std::make_shared<HJIconRightButton>(ui::Rect{0, 0, 200, 40});
  right->setTitle("全部", ui::ControlState::Normal);
  // The size is set before the layout pass, because the title's measured width decides where both
  // the title and the image go.
  right->titleLabel()->setFont(ui::Font::systemFont(10));
  right->setCompact(true);
  right->setLeftOffset(6);
  right->layoutIfNeeded();
  // "全部": 20 points in the fixed metrics; x = 6 + (200 - 20 - 20) / 2.
  EXPECT_EQ(right->titleLabel()->frame().x(), 86);
  // The title ends at 86 + 20 = 106 and the image starts 3 points further right.
  EXPECT_EQ(right->imageView()->frame().x(), 109);

  int laidOut = 0;
  auto custom = std::make_shared<HJCustomLayoutButton>(ui::Rect{0, 0, 50, 50});
  custom->setCustomLayoutBlock([&](HJCustomLayoutButton& b) {
    ++laidOut;
    b.titleLabel()->setFrame({1, 2, 3, 4});
  });
  custom->layoutIfNeeded();
  // One layout pass runs the block once; setting the block does not run it by itself.
  EXPECT_EQ(laidOut, 1);
  // The frame given inside the block must survive the pass, so nothing may place the title again
  // after the block has run.
  EXPECT_EQ(custom->titleLabel()->frame(), (ui::Rect{1, 2, 3, 4}));

  auto text = QVTextButton::buttonWithTitle("12", "关注", {0, 0, 80, 40});
  // The height of 40 is shared equally: the first title has the upper 20 points and the subtitle
  // the lower 20.
  EXPECT_EQ(text->firstTitleLabel()->frame(), (ui::Rect{0, 0, 80, 20}));
  EXPECT_EQ(text->subTitleLabel()->frame(), (ui::Rect{0, 20, 80, 20}));
  EXPECT_EQ(text->subTitleLabel()->text(), "关注");
  EXPECT_TRUE(text->firstTitleLabel()->font()->isBold());
}

TEST_F(ControlsTest, HorizontalIconButtonPlacesItsAvatarAndTicks) {
  auto b = std::make_shared<QVHorizontalIconButton>(ui::Rect{0, 0, 200, 50});
  EXPECT_EQ(b->icon()->frame(), (ui::Rect{0, 8, 35, 35}));
  EXPECT_EQ(b->icon()->avatarImageView()->frame(), (ui::Rect{0, 0, 35, 34.8}));
  // The icon is 35 wide, so an inset of 45 leaves 10 points between it and the left-aligned title.
  EXPECT_EQ(b->titleEdgeInsets().left, 45);
  EXPECT_EQ(b->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
  b->setTitle(std::string("小明"));
  // No value means no change: the earlier title stays, both in the property and on the button.
  b->setTitle(std::nullopt);
  EXPECT_EQ(b->title(), "小明");
  EXPECT_EQ(b->titleForState(ui::ControlState::Normal), "小明");
  b->setTicked(true);
  EXPECT_TRUE(b->titleLabel()->font()->isBold());
  EXPECT_TRUE(ui::colorsEqual(b->titleLabel()->textColor(), UIColorRUXI::ruxiRedColor()));
  b->setTicked(false);
  EXPECT_FALSE(b->titleLabel()->font()->isBold());
}

TEST_F(ControlsTest, DarkButtonWidthFollowsItsTitle) {
  auto b = std::make_shared<QVDarkButton>(ui::Rect{0, 0, 0, 16});
  EXPECT_FALSE(b->isUserInteractionEnabled());
  EXPECT_EQ(UIViewTheme::themeType(*b), "|Root|CommonView|DarkButton");
  // Set before any title, because the width is worked out from the title as measured in this font.
  b->titleLabel()->setFont(ui::Font::systemFont(10));
  // Digits are 0.6 em in the fixed metrics: "12345" is 30 wide, "1234" 24.
  struct Case {
    const char* title;
    double width;
  };
  for (const Case& c : {Case{"1234", 30}, Case{"12345", 40}}) {
    b->setTitle(c.title, ui::ControlState::Normal);
    EXPECT_EQ(b->frame().width(), c.width) << c.title;
  }
  // 28 is the widest title that still fits the 30-point button; one point more moves it up to 40,
  // so the width grows in steps and not point by point.
  EXPECT_EQ(QVDarkButton::widthForTitleWidth(28), 30);
  EXPECT_EQ(QVDarkButton::widthForTitleWidth(29), 40);

  auto label = std::make_shared<QVDarkButtonLabel>(ui::Rect{0, 0, 200, 20});
  label->setFont(ui::Font::systemFont(14));
  label->setSummary("12", "标题");
  EXPECT_EQ(label->summaryButton()->frame().y(), 2);
  // The label's own font is 14 points, but the button inside keeps its 10.
  EXPECT_EQ(label->summaryButton()->titleLabel()->font()->pointSize(), 10);
  // "12" is only 12 points wide here and still gets 30, the same width as "1234" above.
  EXPECT_EQ(label->summaryButton()->frame().width(), 30);
  EXPECT_EQ(label->summaryButton()->superviewPtr(), label.get());
  EXPECT_NE(label->text().find("标题"), std::string::npos);
  // The text opens with a space, so the title does not begin at the very start of the label's
  // string.
  EXPECT_EQ(label->text().find(' '), 0u);
}
