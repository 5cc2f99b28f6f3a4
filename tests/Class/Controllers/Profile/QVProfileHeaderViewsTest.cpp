// The header views: the marks row for none, one and all three marks (places and
// widths), the touch area around the own mark, and the centre block placing
// the marks under the signature, centred, with the avatar loaded and drawn
// round.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Profile/QVProfileInfoView.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Feeds hand-built persons to the profile header's views and compares the resulting frames, hidden
// flags and drawn pixels with numbers worked out beside them. The marks row is first measured
// outside a window, where updateWithPersonItem alone has to place the icons. The tap and drawing
// tests add their view to the screen opened in SetUp, because taps and pictures go through the
// host. There the order counts: the person is set first, the view is added next, and points are
// converted to window coordinates last.
class QVProfileHeaderViewsTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override { screen = host.open<profiletest::HostScreen>(); }
  std::shared_ptr<profiletest::HostScreen> screen;
};

struct MarksRow {
  bool verified, weibo, qq;
};

TEST_F(QVProfileHeaderViewsTest, MarksSideBySide) {
  const std::vector<MarksRow> rows = {{false, false, false}, {false, false, true}, {false, true, false},
                                      {true, false, false},  {true, true, true},   {true, false, true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.verified << row.weibo << row.qq);
    // The row starts with no width, so the width compared below has to come from the update
    // itself. A new row for each combination keeps one case's places out of the next.
    auto marks = std::make_shared<QVProfileVerifyView>(ui::Rect{0, 0, 0, 20});
    auto person = profiletest::personWithRelation(profiletest::Relation::kNone);
    person->setVerified(row.verified);
    person->setVerifiedByWeibo(row.weibo);
    person->setVerifiedByQQWeibo(row.qq);
    marks->updateWithPersonItem(person);
    EXPECT_EQ(marks->ruxiVerifyButton()->isHidden(), !row.verified);
    EXPECT_EQ(marks->sinaVerifyImageView()->isHidden(), !row.weibo);
    EXPECT_EQ(marks->qqWeiboVerifyImageView()->isHidden(), !row.qq);
    const double button = UIViewTools::width(*marks->ruxiVerifyButton());
    const double weibo = UIViewTools::width(*marks->sinaVerifyImageView());
    const double qq = UIViewTools::width(*marks->qqWeiboVerifyImageView());
    // x walks along the row as the layout should: a shown mark takes its width plus 5, a hidden
    // one takes no room. For the last combination the QQ mark begins at button + 5 and the row
    // ends at button + 5 + qq + 5; with no marks the row is still 5 wide.
    double x = row.verified ? button + 5 : 5;
    if (row.weibo) {
      EXPECT_DOUBLE_EQ(UIViewTools::left(*marks->sinaVerifyImageView()), x);
      x += weibo + 5;
    }
    if (row.qq) {
      EXPECT_DOUBLE_EQ(UIViewTools::left(*marks->qqWeiboVerifyImageView()), x);
      x += qq + 5;
    }
    EXPECT_DOUBLE_EQ(UIViewTools::width(*marks), x);
    // The own mark stays at the left edge even when hidden, and its centre at 10 is half of the
    // row's height of 20.
    EXPECT_DOUBLE_EQ(UIViewTools::left(*marks->ruxiVerifyButton()), 0);
    EXPECT_DOUBLE_EQ(marks->ruxiVerifyButton()->center().y, 10);
  }
  // Only the QQ mark: at 5, the row 5 + icon + 5 wide.
  auto marks = std::make_shared<QVProfileVerifyView>(ui::Rect{0, 0, 0, 20});
  auto person = profiletest::personWithRelation(profiletest::Relation::kNone);
  person->setVerifiedByQQWeibo(true);
  marks->updateWithPersonItem(person);
  EXPECT_DOUBLE_EQ(UIViewTools::left(*marks->qqWeiboVerifyImageView()), 5);
  // With the 16 wide icon the row comes to 26, checked here with plain numbers instead of widths
  // read back from the views.
  EXPECT_DOUBLE_EQ(UIViewTools::width(*marks), 5 + 16 + 5);
}

TEST_F(QVProfileHeaderViewsTest, OwnMarkTakesTapsTenPointsAround) {
  auto marks = std::make_shared<QVProfileVerifyView>(ui::Rect{100, 200, 0, 20});
  auto person = profiletest::personWithRelation(profiletest::Relation::kNone);
  person->setVerified(true);
  // The update must come before the row is shown and tapped: it widens the row from 0 to the
  // mark's width plus 5, and the tap points below are measured from that width.
  marks->updateWithPersonItem(person);
  int taps = 0;
  marks->addTargetRuxiVerifyAction(nullptr, [&](const fnd::ObjectRef&) { ++taps; });
  screen->view()->addSubview(marks);
  host.settle();
  // Inside the row, beside and below the mark: taps on it; outside the row: none.
  const auto& mark = *marks->ruxiVerifyButton();
  host.driver().tap(mark.convertPointToView({UIViewTools::width(mark) + 4, 5}, nullptr));
  host.driver().tap(mark.convertPointToView({5, UIViewTools::height(mark) + 2}, nullptr));
  // This point is 7 points right of the mark, 5 for the gap and 2 more, so it would still lie in
  // the ten-point margin. It misses because it lies outside the row that holds the mark, which
  // leaves two taps counted.
  host.driver().tap(marks->convertPointToView({UIViewTools::width(*marks) + 2, 10}, nullptr));
  EXPECT_EQ(taps, 2);
}

TEST_F(QVProfileHeaderViewsTest, CentreBlockShowsThePerson) {
  // The avatar is one flat colour, so the drawn picture can be recognised by comparing single
  // pixels with 0x2060D0.
  api.fallback(profiletest::solidPng(0x2060D0), 200, {{"Content-Type", "image/png"}});
  auto info = std::make_shared<QVProfileInfoView>(ui::Rect{0, 65, 375, 178});
  auto person = profiletest::personWithRelation(profiletest::Relation::kNone);
  person->setName("小明");
  person->setSignature("签名一行");
  person->setAvatarUrlL("http://" + api.host() + "/avatar/l.png");
  person->setVerified(true);
  person->setVerifiedByWeibo(true);
  // The signature label's height is set before the update, which keeps it and places the marks by
  // it: 113 + 18 + 5 puts the marks row at 136.
  UIViewTools::setHeight(*info->signatureLabel(), 18);
  info->updateWithPersonItem(person);
  screen->view()->setBackgroundColor(ui::Color::blackColor());
  screen->view()->addSubview(info);
  // Layout of the block.
  EXPECT_EQ(info->avatarView()->frame(), (ui::Rect{(375 - 70) / 2.0, 0, 75, 78}));
  // The rows follow from one another: the avatar ends at 78, the name starts 5 lower at 83 and is
  // 30 high, and the signature starts at 113. The signature's 345 is the full 375 less 15 on both
  // sides.
  EXPECT_EQ(info->nameLabel()->frame(), (ui::Rect{0, 83, 375, 30}));
  EXPECT_EQ(info->signatureLabel()->frame(), (ui::Rect{15, 113, 345, 18}));
  EXPECT_DOUBLE_EQ(UIViewTools::top(*info->verifyView()), 113 + 18 + 5);
  EXPECT_DOUBLE_EQ(info->verifyView()->center().x, 375 / 2.0);
  EXPECT_EQ(info->nameLabel()->text(), "小明");
  // The avatar loads asynchronously, so the pixel checks have no meaning before this; the
  // assertion ends the test if the picture never arrives.
  ASSERT_TRUE(host.waitFor([&] { return info->avatarView()->avatarImageView()->imageDidLoad(); }));
  // A condition that is never true turns the wait into a plain pause in which the host keeps
  // running, so the loaded picture can reach the screen before the render.
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("profile-info");
  // The avatar is round: blue at its centre, none at the corner of its square.
  const auto avatar = info->avatarView()->avatarImageView()->convertRectToView(
      info->avatarView()->avatarImageView()->bounds(), nullptr);
  // The avatar has a radius of 35. The point (2, 2) is about 46.7 from the centre at (35, 35),
  // outside the circle but inside the square, so blue there would mean that the corners were not
  // cut.
  EXPECT_TRUE(picture.isNear({avatar.origin.x + 35, avatar.origin.y + 35}, 0x2060D0, 8));
  EXPECT_FALSE(picture.isNear({avatar.origin.x + 2, avatar.origin.y + 2}, 0x2060D0, 40));
  // White name text over black, centred around the middle.
  const ui::Rect name{150, 65 + 83, 75, 30};
  // The block sits at 65 and the name at 83 inside it, so the band starts at 148 on the screen.
  // Green above 200 picks out white letters: the black background has none and the avatar's blue
  // has only 96.
  EXPECT_GT(picture.countWhere(name, [](uint32_t p) { return testsupport::pixels::green(p) > 200; }), 30u);
}

}  // namespace
