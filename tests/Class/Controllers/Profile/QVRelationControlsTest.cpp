// The three relation controls over the four relation states (both ways,
// followed, blocked, none): titles, images, insets and widths; the follow
// states before the blocked one; the bar's taps reaching its delegate only
// when one is set; the controls as drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileRelationView.h"
#include "Class/Controllers/Profile/QVRXProfileRelationButton.h"
#include "Class/Controllers/Profile/QVRelationOperationButton.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

using profiletest::Relation;

// Fixed text metrics: a CJK character is one em wide, a space a quarter.
double fixedWidth(const std::string& title, const ui::FontRef& font) {
  // Adds up ems and scales once at the end: "关 注" is 1 + 0.25 + 1 = 2.25 ems, or 27 points in a
  // 12-point font.
  double ems = 0;
  for (size_t i = 0; i < title.size();) {
    // Where char is signed, the bytes of Chinese text are negative and the comparison with 0xE0
    // would fail; the cast prevents that.
    const auto c = static_cast<unsigned char>(title[i]);
    if (c == ' ') {
      ems += 0.25;
      i += 1;
    } else {
      ems += 1;
      // A UTF-8 lead byte from 0xE0 up starts a three-byte character for the titles used here. The
      // step must cover the whole character, or its trailing bytes would each count as another em.
      i += c >= 0xE0 ? 3 : 1;
    }
  }
  return ems * font->pointSize();
}

// One relation state with what each of the three controls should show for it. A null image name
// means no image is set, while a missing title is the empty string, because titles are compared as
// text.
struct ControlRow {
  Relation relation;
  const char* rowImage;  // person row button (titles off)
  const char* rowTitle;
  const char* buttonImage;  // post author's button
  const char* buttonTitle;
  ui::EdgeInsets buttonImageInsets;
  const char* barImage;  // profile header bar
  const char* barTitle;
};

// Shared by the three by-state tests, so a new state belongs here once. The blocked state has no
// image on any control and relies on its title. The offer to follow is spelt with a space on the
// author's button and without one on the bar.
const std::vector<ControlRow> kControlRows = {
    {Relation::kBoth,
     "relation_followed_both",
     "",
     "profile_followboth_red",
     "相互关注",
     {0, -4, 1, 1},
     "profile_followboth",
     "相互关注"},
    {Relation::kFollowed,
     "relation_followed",
     "",
     "profile_followed_red",
     "已关注",
     {3, -10, 1, 1},
     "profile_followed",
     "已关注"},
    {Relation::kBlocked, nullptr, "解除黑名单", nullptr, "解除黑名单", {0, -10, 1, 1}, nullptr, "解除黑名单"},
    {Relation::kNone, "relation_unfollow", "", "profile_unfollow", "关 注", {0, -10, 1, 1}, "profile_unfollow", "关注"},
};

// Passes a null name on as a null image, so the blocked row goes through the same comparison as
// the others.
ui::ImageRef named(const char* name) { return name ? ui::Image::imageNamed(name) : nullptr; }

class QVRelationControlsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { screen = host.open<profiletest::HostScreen>(); }
  std::shared_ptr<profiletest::HostScreen> screen;
};

// Titles are off here, so a state with an image shows no text, and the blocked state, having no
// image, falls back to its title.
TEST_F(QVRelationControlsTest, PersonRowButtonByState) {
  for (const auto& row : kControlRows) {
    SCOPED_TRACE(profiletest::relationName(row.relation));
    // A new button for each state keeps the width and insets of the previous state out of the
    // result.
    auto button = std::make_shared<QVRelationOperationButton>(ui::Rect{0, 0, 45, 30});
    button->setUIWithPersonItem(profiletest::personWithRelation(row.relation));
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal), named(row.rowImage));
    EXPECT_EQ(button->imageForState(ui::ControlState::Highlighted), named(row.rowImage));
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), row.rowTitle);
    EXPECT_EQ(button->personBlocking(), row.relation == Relation::kBlocked);
    // With an image the width stays at the 45 the button was created with. The blocked title sets
    // the width itself: five characters in a 10-point font give 50 + 12 = 62.
    const double width = row.rowImage ? 45 : fixedWidth(row.rowTitle, button->titleLabel()->font()) + 12;
    EXPECT_DOUBLE_EQ(UIViewTools::width(*button), width);
    // The one-point insets belong to an image standing alone; the blocked look, which has none,
    // goes back to zero.
    EXPECT_EQ(button->imageEdgeInsets(),
              (row.relation == Relation::kBlocked ? ui::EdgeInsets{} : ui::EdgeInsets{0, 0, 1, 1}));
    EXPECT_EQ(button->titleEdgeInsets(), (row.rowImage ? ui::EdgeInsets{0, 4, 0, -2} : ui::EdgeInsets{0, -1, 0, 0}));
  }
}

TEST_F(QVRelationControlsTest, PersonRowButtonWithTitlesAddsTheTitleWidth) {
  // The second argument turns titles on, so image and text appear together.
  auto button = std::make_shared<QVRelationOperationButton>(ui::Rect{0, 0, 45, 30}, true);
  button->setImageWithName(std::string("relation_followed"), "已关注");
  EXPECT_EQ(button->titleForState(ui::ControlState::Normal), "已关注");
  // Here the title's width is added to the original 45 instead of replacing it: three characters
  // in a 10-point font give 45 + 30 + 12 = 87.
  EXPECT_DOUBLE_EQ(UIViewTools::width(*button), 45 + fixedWidth("已关注", button->titleLabel()->font()) + 12);
  EXPECT_EQ(button->imageEdgeInsets(), ui::EdgeInsets{});
}

// Applies two states to one button, as happens when a row is reused for another person. The
// by-state test cannot catch a leftover look because it starts fresh each time.
TEST_F(QVRelationControlsTest, PersonRowButtonLeavesTheBlockedLookWhenUnblocked) {
  auto button = std::make_shared<QVRelationOperationButton>(ui::Rect{20, 100, 45, 30});
  screen->view()->addSubview(button);
  button->setUIWithPersonItem(profiletest::personWithRelation(Relation::kBlocked));
  button->setUIWithPersonItem(profiletest::personWithRelation(Relation::kNone));
  host.settle();
  // Red again: the theme's red band, not the blocked white one.
  EXPECT_TRUE(host.render().isNear({24, 125}, 0xDA372A, 12));
}

// Checks the same four states on the author's button, where the title is shown beside the image
// and the image insets differ from state to state.
TEST_F(QVRelationControlsTest, AuthorButtonByState) {
  for (const auto& row : kControlRows) {
    SCOPED_TRACE(profiletest::relationName(row.relation));
    auto button = std::make_shared<QVRXProfileRelationButton>(ui::Rect{0, 0, 80, 30});
    button->setUIWithPersonItem(profiletest::personWithRelation(row.relation));
    EXPECT_EQ(button->imageForState(ui::ControlState::Normal), named(row.buttonImage));
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), row.buttonTitle);
    EXPECT_EQ(button->imageEdgeInsets(), row.buttonImageInsets);
    // The title insets depend on whether there is an image, not on the state itself.
    EXPECT_EQ(button->titleEdgeInsets(), (row.buttonImage ? ui::EdgeInsets{0, 4, 0, -2} : ui::EdgeInsets{0, -1, 0, 0}));
    // The offer to follow is the one filled look and carries no border; the other three states are
    // outlined with a width of 1.
    const bool filled = row.relation == Relation::kNone;
    EXPECT_DOUBLE_EQ(button->layer().borderWidth(), filled ? 0 : 1);
  }
}

TEST_F(QVRelationControlsTest, AuthorButtonStylesOutsideTheThreeChangeNothing) {
  auto button = std::make_shared<QVRXProfileRelationButton>(ui::Rect{0, 0, 80, 30});
  // Gives the button a border first, so that the unknown style after it has something it could
  // wrongly change.
  button->changeStyle(1);
  button->changeStyle(7);
  EXPECT_DOUBLE_EQ(button->layer().borderWidth(), 1);
  // A title of white space only counts as none for the image insets.
  button->updateButton(*button, "profile_unfollow", " \n");
  // The table expects {0, -10, 1, 1} for this same image with a real title, so the left inset of 0
  // shows that the blank title was not counted.
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{0, 0, 1, 1}));
}

// Checks the state button first and then the bar, whose width is derived from it.
TEST_F(QVRelationControlsTest, HeaderBarByState) {
  for (const auto& row : kControlRows) {
    SCOPED_TRACE(profiletest::relationName(row.relation));
    auto bar = std::make_shared<QVProfileRelationView>(ui::Rect{0, 0, 200, 25});
    bar->setUIWithPersonItem(profiletest::personWithRelation(row.relation));
    const auto& state = bar->operationButton();
    EXPECT_EQ(state->imageForState(ui::ControlState::Normal), named(row.barImage));
    EXPECT_EQ(state->titleForState(ui::ControlState::Normal), row.barTitle);
    // 16 points for an image if there is one, the text, and 16 more. In a 12-point font "关注" gives
    // 16 + 24 + 16 = 56, and the blocked title without an image gives 60 + 16 = 76.
    const double stateWidth = (row.barImage ? 16 : 0) + fixedWidth(row.barTitle, state->titleLabel()->font()) + 16;
    EXPECT_DOUBLE_EQ(UIViewTools::width(*state), stateWidth);
    // The bar shrinks from the 200 it was created with to fit its content: state button, 30 for
    // the message button and 5 between them. A state button of 56 makes the bar 91.
    EXPECT_DOUBLE_EQ(UIViewTools::width(*bar), stateWidth + 30 + 5);
    EXPECT_DOUBLE_EQ(UIViewTools::right(*bar->pmButton()), UIViewTools::width(*bar));
  }
}

TEST_F(QVRelationControlsTest, FollowStatesComeBeforeBlocked) {
  auto person = profiletest::personWithRelation(Relation::kFollowed);
  // Followed and blocked at once, a mix the table has no row for. Whichever flag a control tests
  // first decides its look, and all three have to agree.
  person->setBlocking(true);
  auto rowButton = std::make_shared<QVRelationOperationButton>(ui::Rect{0, 0, 45, 30});
  auto authorButton = std::make_shared<QVRXProfileRelationButton>(ui::Rect{0, 0, 80, 30});
  auto bar = std::make_shared<QVProfileRelationView>(ui::Rect{0, 0, 200, 25});
  rowButton->setUIWithPersonItem(person);
  authorButton->setUIWithPersonItem(person);
  bar->setUIWithPersonItem(person);
  EXPECT_EQ(rowButton->currentImage(), ui::Image::imageNamed("relation_followed"));
  EXPECT_EQ(authorButton->currentTitle(), "已关注");
  EXPECT_EQ(bar->operationButton()->currentTitle(), "已关注");
  // Followed by the person only: still the offer to follow.
  auto follower = profiletest::personWithRelation(Relation::kNone);
  // Being followed back matters only together with following: without the latter, the controls
  // checked here keep the look of no relation.
  follower->setFollowedMe(true);
  authorButton->setUIWithPersonItem(follower);
  bar->setUIWithPersonItem(follower);
  EXPECT_EQ(authorButton->currentTitle(), "关 注");
  EXPECT_EQ(bar->operationButton()->currentTitle(), "关注");
}

// Writes each callback down in order, so one list shows both which button was tapped and when.
class BarOwner : public QVProfileRelationViewDelegate {
 public:
  void qvProfileRelationViewDelegateOperationButtonPressed() override { taps.push_back("operation"); }
  void qvProfileRelationViewDelegatePMButtonPressed() override { taps.push_back("pm"); }
  std::vector<std::string> taps;
};

// Overrides nothing and so runs the delegate's default implementations, which must do nothing
// visible.
class SilentOwner : public QVProfileRelationViewDelegate {};

TEST_F(QVRelationControlsTest, HeaderBarTapsReachTheDelegate) {
  auto bar = std::make_shared<QVProfileRelationView>(ui::Rect{100, 100, 200, 25});
  bar->setUIWithPersonItem(profiletest::personWithRelation(Relation::kNone));
  screen->view()->addSubview(bar);
  host.settle();
  // Both points are worked out once, after layout has settled; changing the delegate later does
  // not move the buttons.
  auto stateCentre = bar->operationButton()->convertPointToView(ui::Point{10, 12}, nullptr);
  auto pmCentre = bar->pmButton()->convertPointToView(ui::Point{15, 12}, nullptr);
  // No delegate, then one that answers nothing: nothing happens.
  host.driver().tap(stateCentre);
  auto silent = std::make_shared<SilentOwner>();
  // Replaces having no delegate with one that stays silent, so the next tap goes through the bar's
  // delegate path without leaving a trace.
  bar->setDelegate(silent);
  host.driver().tap(pmCentre);
  auto owner = std::make_shared<BarOwner>();
  bar->setDelegate(owner);
  host.driver().tap(stateCentre);
  host.driver().tap(pmCentre);
  // 8 points above the bar still reaches the state button (its touch area).
  host.driver().tap(bar->operationButton()->convertPointToView(ui::Point{10, -8}, nullptr));
  // Three entries for five taps: the two made before this owner was set are neither kept nor
  // delivered later.
  EXPECT_EQ(owner->taps, (std::vector<std::string>{"operation", "pm", "operation"}));
}

TEST_F(QVRelationControlsTest, ControlsAsDrawn) {
  // The frames leave gaps between the controls, so each sampled point belongs to a single control
  // or to the background.
  auto rowButton = std::make_shared<QVRelationOperationButton>(ui::Rect{20, 100, 45, 30});
  auto authorButton = std::make_shared<QVRXProfileRelationButton>(ui::Rect{100, 100, 80, 30});
  auto bar = std::make_shared<QVProfileRelationView>(ui::Rect{200, 100, 200, 25});
  auto blocked = std::make_shared<QVRXProfileRelationButton>(ui::Rect{100, 150, 80, 30});
  auto none = profiletest::personWithRelation(Relation::kNone);
  rowButton->setUIWithPersonItem(none);
  authorButton->setUIWithPersonItem(none);
  bar->setUIWithPersonItem(none);
  blocked->setUIWithPersonItem(profiletest::personWithRelation(Relation::kBlocked));
  // The colour checks depend on this background: the blocked button is clear and shows it through,
  // and the bar's band is expected as the grey that results over white.
  screen->view()->setBackgroundColor(ui::Color::whiteColor());
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{rowButton, authorButton, bar, blocked})
    screen->view()->addSubview(v);
  host.settle();
  auto picture = host.render();
  picture.write("relation-controls");
  // The row's follow button and the author's button are brand red where no
  // glyph or text falls; the blocked button is clear inside its red outline.
  EXPECT_TRUE(picture.isNear({23, 103}, 0xDA372A, 12));
  // Three points in from the left and 27 down, in the lower corner and away from the centred
  // content.
  EXPECT_TRUE(picture.isNear({103, 127}, 0xDA372A, 12));
  EXPECT_TRUE(picture.isNear({103, 175}, 0xFFFFFF, 12));
  // A quarter point inside the left edge falls within the one-point outline; the tolerance is
  // wider here than for the filled areas.
  EXPECT_TRUE(picture.isNear({100.25, 165}, 0xDA372A, 40));
  // The bar's state band is dark over white, with white title pixels in it.
  const ui::Rect band = bar->operationButton()->convertRectToView(bar->operationButton()->bounds(), nullptr);
  EXPECT_TRUE(picture.isNear({band.origin.x + 1, band.origin.y + 12}, 0x8C8C8C, 8));
  // The band's own red value is 0x8C, or 140, far below 240, so the pixels counted come from the
  // title and image and not from the background of the band.
  EXPECT_GT(picture.countWhere(band, [](uint32_t p) { return testsupport::pixels::red(p) > 240; }), 20u);
}

}  // namespace
