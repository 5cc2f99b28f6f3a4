// The likers strip: 30-point avatars every 38 points, the slots, arrow and more
// button following the total as likers come and go (more than the slots, fewer,
// a stale total, none), taps by slot (past the list: nothing), pictures from the
// loopback service drawn round; the heart button's count and width; the row of
// seven likers reporting to the list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/QVDetailLikeButton.h"
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/PostDetail/QVPostLikeAvatarCell.h"
#include "Class/Controllers/PostDetail/QVPostLikeAvatarCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/PostDetail/PostDetailTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Both callbacks write into one list, so a test can check the order of avatar and more presses
// together. A null person is logged as "nil" and a person without an id as an empty string, so
// neither can pass for a real liker.
class LikersOwner : public QVPostAvatarsViewDelegate {
 public:
  void postAvatarsViewPersonItemDidPressed(QVPostAvatarsView&, const std::shared_ptr<QVPersonItem>& person) override {
    pressed.push_back(person ? person->qvId().value_or("") : "nil");
  }
  void postAvatarsViewMoreButtonDidPressed(QVPostAvatarsView&, const std::shared_ptr<ui::Button>&) override {
    pressed.push_back("more");
  }
  std::vector<std::string> pressed;
};

class QVPostAvatarsViewTest : public testsupport::ScreenTest {
 protected:
  // The fallback answers any path with the same blue picture, so likers of any number need no
  // routes of their own. The strip is 375 - 87 = 288 points wide, and the frame checks below count
  // from that width.
  void SetUp() override {
    api.fallback(postdetailtest::solidPng(0x2060D0), 200, {{"Content-Type", "image/png"}});
    screen = host.open<postdetailtest::HostScreen>();
    strip = std::make_shared<QVPostAvatarsView>(ui::Rect{87, 100, 375 - 87, 70}, 6);
    // A total is set here without any people, and the slots are still expected to be hidden
    // afterwards: slots follow the people handed over, not the total alone.
    strip->setAvatarTotalCount(6);
    strip->setDelegate(owner);
    screen->view()->addSubview(strip);
    host.settle();
  }
  // Each call builds new objects but numbers them from u0 again. Two calls therefore give likers
  // with equal ids and different pointers, which matters when a test swaps one list for another.
  std::vector<std::shared_ptr<QVRelationItem>> likers(int n) {
    std::vector<std::shared_ptr<QVRelationItem>> out;
    for (int i = 0; i < n; ++i) {
      auto person = std::make_shared<QVPersonItem>();
      person->setQvId("u" + std::to_string(i));
      person->setAvatarUrlS("http://" + api.host() + "/avatar/" + std::to_string(i) + ".png");
      auto relation = std::make_shared<QVRelationItem>();
      relation->setPersonItem(person);
      out.push_back(relation);
    }
    return out;
  }
  // One flag per slot in slot order. The length comes from the strip itself, so a wrong number of
  // slots also fails the comparison with a list of six.
  std::vector<bool> shownSlots() {
    std::vector<bool> out;
    for (long i = 0; i < strip->avatarMaxCount(); ++i) out.push_back(!strip->avatarViewWithIndex(i)->isHidden());
    return out;
  }
  std::shared_ptr<postdetailtest::HostScreen> screen;
  std::shared_ptr<QVPostAvatarsView> strip;
  std::shared_ptr<LikersOwner> owner = std::make_shared<LikersOwner>();
};

TEST_F(QVPostAvatarsViewTest, SlotsEveryThirtyEightPoints) {
  for (long i = 0; i < 6; ++i) {
    auto slot = strip->avatarViewWithIndex(i);
    ASSERT_TRUE(slot);
    // Slots are 30 wide with a gap of 8, so slot 5 covers 190 to 220 and leaves 68 of the 288
    // points for the arrow.
    EXPECT_EQ(slot->frame(), (ui::Rect{38.0 * static_cast<double>(i), 20, 30, 30}));
    EXPECT_EQ(slot->tag(), 10 + i);
    EXPECT_TRUE(slot->isHidden());
  }
  // The arrow ends 10 points inside the strip's right edge, so with its width of 8 it covers 270
  // to 278.
  EXPECT_EQ(UIViewTools::right(*strip->arrowImageView()), 288 - 10);
  EXPECT_EQ(UIViewTools::width(*strip->arrowImageView()), 8);
}

TEST_F(QVPostAvatarsViewTest, SlotsArrowAndMoreFollowTheTotal) {
  // In these rows the shown count is the smaller of the list's length and six, and the arrow is
  // due when the total exceeds that count: 12 > 0 shows it with no one loaded, while 4 > 6 fails
  // for the stale total.
  struct Case {
    const char* name;
    int likers;
    int64_t total;
    int shown;
    bool arrow;
  } cases[] = {
      {"more likers than slots", 6, 40, 6, true},
      {"fewer likers", 3, 3, 3, false},
      {"a stale total below the list", 8, 4, 6, false},
      {"as many as the slots", 6, 6, 6, false},
      {"none", 0, 0, 0, false},
      {"none loaded yet of many", 0, 12, 0, true},
  };
  // One strip goes through all the cases in turn, so state left by a larger case would show up in
  // a smaller one: the step from six likers to three must hide three slots again.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    strip->setRelationItems(likers(c.likers), c.total, true);
    std::vector<bool> expected(6, false);
    for (int i = 0; i < c.shown; ++i) expected[static_cast<size_t>(i)] = true;
    EXPECT_EQ(shownSlots(), expected);
    EXPECT_EQ(!strip->arrowImageView()->isHidden(), c.arrow);
    EXPECT_EQ(strip->moreButton()->isHidden(), strip->arrowImageView()->isHidden());
    // The more button starts where the last shown avatar ends. With three shown that is 38 * 2 +
    // 30 = 106, leaving a width of 182; with none it starts at 0 and spans the whole strip. The
    // frame must hold even while the button is hidden.
    const double right = c.shown ? 38.0 * (c.shown - 1) + 30 : 0;
    EXPECT_EQ(strip->moreButton()->frame(), (ui::Rect{right, 0, 288 - right, 70}));
  }
}

TEST_F(QVPostAvatarsViewTest, TapsBySlot) {
  // A total of 40 over six slots keeps the more button visible, which the second tap relies on.
  strip->setRelationItems(likers(8), 40, true);
  host.driver().tapView(*strip->avatarViewWithIndex(2));
  host.driver().tapView(*strip->moreButton());
  // People shown directly; a slot past the stored list does nothing.
  auto people = likers(2);
  // The relations are emptied first because both lists use the ids u0 and u1. Otherwise a tap
  // reporting u1 could come from the old list and the check would not notice.
  strip->setRelationItems({}, 0, true);
  strip->setPersonItems({people[0]->personItem(), people[1]->personItem()}, 5, true);
  host.driver().tapView(*strip->avatarViewWithIndex(1));
  // Two people leave slot 4 hidden although the total is 5. Showing it by hand gives the tap
  // something to land on, so the index check against the stored people is what gets tested.
  strip->avatarViewWithIndex(4)->setHidden(false);
  host.driver().tapView(*strip->avatarViewWithIndex(4));
  // Four taps give three entries; the one on slot 4 adds neither an id nor "nil".
  EXPECT_EQ(owner->pressed, (std::vector<std::string>{"u2", "more", "u1"}));
}

TEST_F(QVPostAvatarsViewTest, PicturesFromTheServiceDrawnRound) {
  strip->setRelationItems(likers(3), 9, false);
  ASSERT_TRUE(host.waitFor([&] {
    for (long i = 0; i < 3; ++i)
      if (!strip->avatarViewWithIndex(i)->avatarImageView()->image()) return false;
    return true;
  }));
  // Three likers make three requests in total, so a picture fetched a second time would raise the
  // sum.
  EXPECT_EQ(api.requestsTo("/avatar/0.png") + api.requestsTo("/avatar/1.png") + api.requestsTo("/avatar/2.png"), 3u);
  // Rendering in the middle of an animation could blend the blue with what lies behind it and
  // upset the colour checks.
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("likers");
  for (long i = 0; i < 3; ++i) {
    const auto& slot = *strip->avatarViewWithIndex(i);
    ui::Point centre = slot.convertPointToView({15, 15}, host.windowRef().get());
    // The point (1, 1) lies about 19.8 points from the centre at (15, 15), outside the radius of
    // 15, so a round mask must leave it without the picture's colour.
    ui::Point corner = slot.convertPointToView({1, 1}, host.windowRef().get());
    EXPECT_TRUE(picture.isNear(centre, 0x2060D0, 12)) << "slot " << i;
    EXPECT_FALSE(picture.isNear(corner, 0x2060D0, 40)) << "slot " << i << ": the corner is masked off";
  }
  // The empty fourth slot and the arrow at the right end.
  ui::Point fourth = strip->convertPointToView({38 * 3 + 15, 35}, host.windowRef().get());
  // The point is the middle of slot 3: x = 38 * 3 + 15 = 129 and y = 20 + 15 = 35. It would be
  // blue if a fourth avatar were drawn.
  EXPECT_FALSE(picture.isNear(fourth, 0x2060D0, 40));
  const auto& arrow = *strip->arrowImageView();
  EXPECT_GT(picture.countWhere(arrow.convertRectToView(arrow.bounds(), host.windowRef().get()),
                               [](uint32_t p) { return testsupport::pixels::red(p) < 235; }),
            4u);
}

TEST_F(QVPostAvatarsViewTest, LikeButtonTitleAndWidth) {
  auto button = std::make_shared<QVDetailLikeButton>(ui::Rect{0, 0, 60, 28});
  // Zero is shown as a word, and 12345 is written out in full without shortening. The same button
  // takes the counts in turn, so its width must be worked out again on each change.
  for (int64_t count : {0, 7, 12345}) {
    button->setLikeCount(count);
    const std::string title = count == 0 ? "喜欢" : std::to_string(count);
    EXPECT_EQ(button->currentTitle(), title);
    auto label = button->titleLabel();
    // The expected width is the title's own width, measured with the label's font and height, plus
    // a fixed 40 points. It replaces the 60 the button was created with.
    EXPECT_EQ(
        UIViewTools::width(*button),
        NSStringVyLabelHeight::widthWithFontConstrainedheight(title, label->font(), UIViewTools::height(*label)) + 40);
  }
  button->setLiked(true);
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal), ui::Image::imageNamed("feeddetail_liked_btn"));
  // The highlighted state needs the liked picture too, or pressing a liked button would flash
  // another image.
  EXPECT_EQ(button->imageForState(ui::ControlState::Highlighted), ui::Image::imageNamed("feeddetail_liked_btn"));
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{3, 0, 0, 4}));
  button->setLiked(false);
  EXPECT_EQ(button->imageForState(ui::ControlState::Normal), ui::Image::imageNamed("feeddetail_like_btn"));
  EXPECT_EQ(button->hitTestEdgeInsets(), (ui::EdgeInsets{-10, -10, -10, -10}));
}

TEST_F(QVPostAvatarsViewTest, RowOfSevenLikers) {
  auto post = std::make_shared<QVPostItem>();
  post->setFavors(likers(9));
  post->setLikesCount(30);
  auto item = std::make_shared<QVPostLikeAvatarCellItem>();
  item->setCellWidth(375);
  // The value holds a base object pointer, so the post is cast up before it is wrapped.
  item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
  EXPECT_EQ(item->cellHeight(), 60);
  // This fails only when the item is selectable and also has a selection style other than 0;
  // either one alone is accepted.
  EXPECT_FALSE(item->selectable() && item->cellSelectionStyle() != 0);
  auto cell = std::make_shared<QVPostLikeAvatarCell>(0, "likers", item);
  cell->setItem(item);
  const auto& row = *cell->avatarsView();
  // The row starts 15 points in and runs to the cell's right edge: 375 - 15 = 360. Its seven slots
  // take 38 * 6 + 30 = 258 of that.
  EXPECT_EQ(row.frame(), (ui::Rect{15, 0, 360, 60}));
  EXPECT_EQ(row.avatarMaxCount(), 7);
  for (long i = 0; i < 7; ++i) EXPECT_FALSE(cell->avatarsView()->avatarViewWithIndex(i)->isHidden());
  // Nine likers fill the seven slots and the post counts 30 likes, so the arrow is due.
  EXPECT_FALSE(row.arrowImageView()->isHidden());
}

}  // namespace
