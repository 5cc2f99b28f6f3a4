// Profile pieces no screen shows yet, each in a window and drawn: the profile
// navigation bar's two looks (two reversals give the solid look back; a left
// item set from outside keeps the back button); the segmented row's gift icon;
// the likers row (a post without likes hides the avatars and keeps the like
// button with its count); the gift givers grid's separators for an odd count;
// the own account row (signed out: no name, no avatar load).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Gifts/QVGiftUserHalfSizeView.h"
#include "Class/Controllers/Gifts/QVGiftUserIndexItem.h"
#include "Class/Controllers/Gifts/QVProfileGiftUserListCell.h"
#include "Class/Controllers/Gifts/QVProfileGiftUserListCellItem.h"
#include "Class/Controllers/PostDetail/QVDetailLikeButton.h"
#include "Class/Controllers/PostDetail/QVPostAvatarsView.h"
#include "Class/Controllers/Profile/QVMyProfileSettingCell.h"
#include "Class/Controllers/Profile/QVMyProfileSettingCellItem.h"
#include "Class/Controllers/Profile/QVPersonFavorsCell.h"
#include "Class/Controllers/Profile/QVPersonFavorsCellItem.h"
#include "Class/Controllers/Profile/QVProfileNavigationView.h"
#include "Class/Controllers/Profile/QVProfileSegmentedControlCell.h"
#include "Class/Controllers/Profile/QVProfileSegmentedControlCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Puts single profile views on an otherwise plain host screen, feeds them hand-built items and
// checks their state, their frames and the pixels they draw. The cell tests share one path: build
// the item, give it its raw object, hand it to a cell, then read the cell's views. Where several
// cases are drawn in one test, the cell is removed at the end of its pass, since all of them use
// the same screen. The navigation bar test is one sequence instead, in which later steps depend on
// the look the earlier ones left.
class QVProfilePeripheryTest : public testsupport::ScreenTest {
 protected:
  // The account outlives a single test, so signing out belongs in the destructor: it also runs
  // when a failed assertion leaves the test body early.
  ~QVProfilePeripheryTest() override { profiletest::signOut(); }
  void SetUp() override { screen = host.open<profiletest::HostScreen>(); }
  std::shared_ptr<profiletest::HostScreen> screen;
};

TEST_F(QVProfilePeripheryTest, NavigationBarSwitchesLooksAndKeepsItsBackButton) {
  int backs = 0;
  auto bar =
      std::make_shared<QVProfileNavigationView>(screen, "backButtonPressed:", [&](const fnd::ObjectRef&) { ++backs; });
  bar->setTitle("小一的主页");
  // This blue is 0x2878C8. Its red value of 40 is far from the white bar's 255, and the checks
  // below use that to tell the two looks apart.
  screen->view()->setBackgroundColor(ui::Color::rgb(40 / 255.0, 120 / 255.0, 200 / 255.0));
  // Below the host's own bar.
  bar->setFrame({0, 150, bar->frame().width(), bar->frame().height()});
  screen->view()->addSubview(bar);
  // Points are given in the bar's own coordinates and converted at each call, so the checks stay
  // right although the bar is moved down to 150.
  const auto at = [&](double x, double y) { return bar->convertPointToView({x, y}, nullptr); };
  const auto band = [&] { return bar->convertRectToView({100, 25, 175, 35}, nullptr); };
  ASSERT_TRUE(bar->solidApperence());
  const auto solidBack = bar->leftBarButtonView();
  ASSERT_TRUE(solidBack);
  EXPECT_EQ(solidBack, bar->solidBackButtonItem()->customView());
  host.settle();
  auto solid = host.render();
  solid.write("navigation-solid");
  // Solid: the translucent white bar over the blue screen, the title drawn.
  EXPECT_TRUE(solid.isNear(at(300, 40), 0xFFFFFF, 16));
  // The bar's white has a red value near 255 even with the blue shining through, so pixels below
  // 120 in this band can be counted as the title's letters.
  EXPECT_GT(solid.countWhere(band(), [](uint32_t p) { return testsupport::pixels::red(p) < 120; }), 20u);

  bar->reverseApperence();
  // The alphas and pixels are read only after this pause, which gives the switch of looks time to
  // finish.
  host.waitFor([] { return false; }, 0.3);
  EXPECT_FALSE(bar->solidApperence());
  // The status bar style belongs to the whole application, not to the bar, so the reversal back to
  // the solid look has to restore it as well.
  EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_EQ(bar->leftBarButtonView(), bar->transparentBackButtonItem()->customView());
  EXPECT_DOUBLE_EQ(bar->titleLabel()->alpha(), 0);
  EXPECT_DOUBLE_EQ(bar->shadowImageView()->alpha(), 0);
  auto clear = host.render();
  clear.write("navigation-transparent");
  // Transparent: the blue screen shows through, no title.
  EXPECT_TRUE(clear.isNear(at(300, 40), 0x2878C8, 8));
  // The limit is 20 here and not 120, because the blue background itself has a red value of 40 and
  // would be counted under the higher limit. Below 20 only dark title letters could remain, and
  // there must be none.
  EXPECT_EQ(clear.countWhere(band(), [](uint32_t p) { return testsupport::pixels::red(p) < 20; }), 0u);
  // The icon back button works.
  host.driver().tap(bar->leftBarButtonView()->convertPointToView(
      {UIViewTools::width(*bar->leftBarButtonView()) / 2, UIViewTools::height(*bar->leftBarButtonView()) / 2},
      nullptr));
  // The tap goes through the driver to the icon's centre, so it shows that the transparent look's
  // button is reachable on the screen and calls the same action as the one given at construction.
  EXPECT_EQ(backs, 1);

  // A left item from outside changes nothing.
  bar->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 30})));
  EXPECT_EQ(bar->leftBarButtonView(), bar->transparentBackButtonItem()->customView());

  bar->reverseApperence();
  host.waitFor([] { return false; }, 0.3);
  EXPECT_TRUE(bar->solidApperence());
  EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::Default);
  // Compared by identity: the bar brings back the very button it showed first, not a new one, and
  // the foreign item has not slipped in on the way.
  EXPECT_EQ(bar->leftBarButtonView(), solidBack);
  EXPECT_DOUBLE_EQ(bar->titleLabel()->alpha(), 1);
  EXPECT_EQ(bar->titleLabel()->text(), "小一的主页");
  EXPECT_TRUE(host.render().isNear(at(300, 40), 0xFFFFFF, 16));
}

TEST_F(QVProfilePeripheryTest, SegmentedRowShowsTheGiftIconWhenAsked) {
  // The hidden pass is the counter-check for the shown one: it proves that the colour searched for
  // does not come from another part of the row.
  for (bool hidden : {true, false}) {
    SCOPED_TRACE(hidden);
    auto item = std::make_shared<QVProfileSegmentedControlCellItem>();
    // Read before anything is set, so this pins the default: the icon stays hidden unless it is
    // asked for.
    EXPECT_TRUE(item->giftIconHidden());
    EXPECT_DOUBLE_EQ(item->cellHeight(), 60);
    item->setRawObject(fnd::Value(fnd::Array{fnd::Value(std::string("作品")), fnd::Value(std::string("礼物"))}));
    item->setGiftIconHidden(hidden);
    item->setCurrentIndex(1);
    auto cell = std::make_shared<QVProfileSegmentedControlCell>(0, "segments", item);
    cell->setItem(item);
    cell->setFrame({0, 100, 320, 60});
    screen->view()->addSubview(cell);
    // The frame is the same in both passes, so hiding does not move the icon. 295 + 20 leaves 5
    // points to the right edge of the 320 wide cell.
    EXPECT_EQ(cell->giftIconImageView()->frame(), (ui::Rect{295, 6, 20, 23}));
    EXPECT_EQ(cell->giftIconImageView()->isHidden(), hidden);
    host.settle();
    auto picture = host.render();
    if (!hidden) picture.write("segmented-gift-icon");
    const ui::Rect icon = cell->giftIconImageView()->convertRectToView({0, 0, 20, 23}, nullptr);
    // The ribbon's yellow.
    const auto ribbon = [](uint32_t p) {
      return testsupport::pixels::red(p) > 220 && testsupport::pixels::green(p) > 180 &&
             testsupport::pixels::blue(p) < 130;
    };
    // Compares two truth values, so one line covers both passes: at least one ribbon pixel when
    // the icon is shown, none when it is hidden.
    EXPECT_EQ(picture.countWhere(icon, ribbon) > 0, !hidden);
    // The next pass puts its cell at the same place, so this one has to leave the screen first.
    cell->removeFromSuperview();
  }
}

TEST_F(QVProfilePeripheryTest, LikersRowShowsTheButtonAndTheLikers) {
  struct Case {
    int likers;
    int64_t count;
    bool favored;
    std::string title;
  };
  // The count and the list of likers are independent: the first case has 12 likes but no likers to
  // show, and the button must still read 12. A count of zero gives the word instead of a number.
  for (const auto& c : {Case{0, 12, true, "12"}, Case{0, 0, false, "喜欢"}, Case{3, 3, false, "3"}}) {
    SCOPED_TRACE(c.title);
    auto post = std::make_shared<QVPostItem>();
    post->setLikesCount(c.count);
    post->setFavored(c.favored);
    std::vector<std::shared_ptr<QVRelationItem>> favors;
    for (int i = 0; i < c.likers; ++i) {
      auto person = std::make_shared<QVPersonItem>();
      person->setQvId("l" + std::to_string(i));
      auto relation = std::make_shared<QVRelationItem>();
      relation->setPersonItem(person);
      favors.push_back(relation);
    }
    post->setFavors(favors);
    auto likes = std::make_shared<QVLikeFeedItem>();
    // The cell item is not given the likers directly. They sit in the post's favors, the post sits
    // in a like feed item, and that item is the raw object.
    likes->setPostItems(std::vector<fnd::ObjectRef>{post});
    auto item = std::make_shared<QVPersonFavorsCellItem>();
    item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(likes)));
    item->setCellWidth(320);
    EXPECT_DOUBLE_EQ(item->cellHeight(), 60);
    auto cell = std::make_shared<QVPersonFavorsCell>(0, "likers", item);
    cell->setFrame({0, 100, 320, 60});
    screen->view()->addSubview(cell);
    cell->setItem(item);
    const auto& button = cell->likeButton();
    EXPECT_EQ(button->titleForState(ui::ControlState::Normal), c.title);
    EXPECT_EQ(button->liked(), c.favored);
    EXPECT_FALSE(button->isHidden());
    EXPECT_DOUBLE_EQ(UIViewTools::left(*button), 15);
    EXPECT_EQ(cell->postAvatarsView()->isHidden(), c.likers == 0);
    // The avatars take what the button leaves: with a button ending at 75 they would start at 90
    // and be 230 wide, which reaches the right edge at 320. The place is the same when they are
    // hidden.
    EXPECT_DOUBLE_EQ(UIViewTools::left(*cell->postAvatarsView()), UIViewTools::right(*button) + 15);
    EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->postAvatarsView()), 320 - UIViewTools::right(*button) - 15);
    EXPECT_EQ(cell->postAvatarsView()->relationItems().size(), static_cast<size_t>(c.likers));
    host.settle();
    auto picture = host.render();
    picture.write("likers-row-" + std::to_string(c.likers) + "-" + std::to_string(c.count));
    // The count is drawn beside the heart (grey, or red once liked).
    const ui::Rect title = button->convertRectToView(button->bounds(), nullptr);
    // One limit serves both colours of the title, since grey and red both have a green value under
    // 200 while a white background does not.
    EXPECT_GT(picture.countWhere(title, [](uint32_t p) { return testsupport::pixels::green(p) < 200; }), 10u);
    cell->removeFromSuperview();
  }
}

TEST_F(QVProfilePeripheryTest, GiverGridEndsOddCountsWithASeparator) {
  struct Case {
    int givers;
    size_t views;
    std::vector<double> lines;
  };
  // A row holds two givers and is 75 high, with a line at the end of each row, a half-filled one
  // included: three givers give lines at 75 and 150, just as four do. Seven givers are cut to six
  // views, so the third line at 225 is the last.
  for (const auto& c : {Case{3, 3, {75, 150}}, Case{4, 4, {75, 150}}, Case{7, 6, {75, 150, 225}}}) {
    SCOPED_TRACE(c.givers);
    fnd::Array list;
    for (int i = 1; i <= c.givers; ++i) {
      auto giver = std::make_shared<QVGiftUserIndexItem>();
      auto person = std::make_shared<QVPersonItem>();
      person->setName("送礼人" + std::to_string(i));
      giver->setPersonItem(person);
      giver->setPrice(100 * i);
      list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(giver)));
    }
    auto item = std::make_shared<QVProfileGiftUserListCellItem>();
    item->setCellWidth(320);
    item->setRawObject(fnd::Value(list));
    auto cell = std::make_shared<QVProfileGiftUserListCell>(0, "givers", item);
    cell->setItem(item);
    EXPECT_EQ(cell->giftUserViews().size(), c.views);
    // The separators are found by their shape, an image view 1 high starting at 20. Giver views
    // are left out by type, and tops are gathered in subview order, so the comparison also needs
    // the lines to be added from top to bottom.
    std::vector<double> lines;
    for (const auto& v : cell->contentView()->subviews())
      if (std::dynamic_pointer_cast<ui::ImageView>(v) && !std::dynamic_pointer_cast<QVGiftUserHalfSizeView>(v) &&
          UIViewTools::height(*v) == 1 && UIViewTools::left(*v) == 20)
        lines.push_back(UIViewTools::top(*v));
    EXPECT_EQ(lines, c.lines);
    // The last giver of an odd count sits alone in its row, the line under it.
    const auto& last = cell->giftUserViews().back();
    // The integer division turns the last view's index into its row: for three views (3 - 1) / 2
    // is row 1 and the top is 75 + 15 = 90; for six views 5 / 2 is row 2 and the top is 165.
    EXPECT_DOUBLE_EQ(UIViewTools::top(*last), static_cast<double>((c.views - 1) / 2) * 75 + 15);
  }
}

TEST_F(QVProfilePeripheryTest, OwnAccountRowShowsTheSignedInUser) {
  // Signed out: no person, an empty name, nothing loads.
  profiletest::signOut();
  auto empty = std::make_shared<QVMyProfileSettingCellItem>();
  EXPECT_FALSE(empty->personItem());
  EXPECT_DOUBLE_EQ(empty->cellHeight(), 85);
  EXPECT_TRUE(empty->selectable());
  auto emptyCell = std::make_shared<QVMyProfileSettingCell>(0, "own", empty);
  emptyCell->setItem(empty);
  EXPECT_EQ(emptyCell->nameLabel()->text(), "");
  // Without a person the image view must have no URL at all, which is how the test sees that no
  // load was started.
  EXPECT_FALSE(emptyCell->avatarView()->avatarImageView()->imageUrl());

  auto me = profiletest::signIn("me");
  me->setName("我自己");
  // Only the URL handed to the image view is compared. The test does not wait for a picture, so
  // nothing here depends on a load succeeding.
  me->setAvatarUrlM(std::string("http://127.0.0.1:9/a/me_m.jpg"));
  auto item = std::make_shared<QVMyProfileSettingCellItem>();
  EXPECT_EQ(item->personItem(), me);
  auto cell = std::make_shared<QVMyProfileSettingCell>(0, "own", item);
  cell->setItem(item);
  cell->setFrame({0, 100, 320, 85});
  screen->view()->addSubview(cell);
  EXPECT_EQ(cell->avatarView()->frame(), (ui::Rect{15, 25, 45, 45}));
  // The name begins 10 points after the avatar, at 15 + 45 + 10 = 70.
  EXPECT_EQ(cell->nameLabel()->frame(), (ui::Rect{70, 28, 154, 40}));
  EXPECT_EQ(cell->nameLabel()->text(), "我自己");
  EXPECT_EQ(cell->avatarView()->avatarImageView()->imageUrl(), "http://127.0.0.1:9/a/me_m.jpg");
  host.settle();
  auto picture = host.render();
  picture.write("own-account-row");
  // The profile's white name with its shadow.
  const ui::Rect name = cell->nameLabel()->convertRectToView(cell->nameLabel()->bounds(), nullptr);
  // White letters have a red value of 255 and fall outside this count, so it is the darker pixels
  // around them, the shadow, that must be found.
  EXPECT_GT(picture.countWhere(name, [](uint32_t p) { return testsupport::pixels::red(p) < 200; }), 20u);
}

}  // namespace
