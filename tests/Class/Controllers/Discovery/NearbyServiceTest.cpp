// The nearby screen in the running client over the local service: the
// settings row "附近" opens it at the location stand-in's position (by the lake
// of the demo people), the position is recorded for the signed-in user, the
// posts with a position fill the grid and the people who recorded one are
// listed nearest first with their distances; drawn and checked by pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Class/App/QVMainSettingsViewController.h"
#include "Class/Controllers/Discovery/QVNearByPersonCellItem.h"
#include "Class/Controllers/Discovery/QVNearByRootViewController.h"
#include "Class/Controllers/Discovery/QVNearbyFeedsViewController.h"
#include "Class/Controllers/Discovery/QVNearbyPersonsViewController.h"
#include "Class/Controllers/Feeds/QVHalfFeedCell.h"
#include "Class/Controllers/Feeds/QVHalfFeedCellItem.h"
#include "Class/Controllers/Feeds/QVHalfSizeFeedView.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVRelationItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVSearchRequestModels.h"
#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Services/Location.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

using NearbyServiceTest = feedstest::FeedsServiceTest;

// The test walks from the settings row to both pages of the nearby screen and takes its expected
// counts and coordinates from the service's database through q1, so they follow whatever data the
// service holds. The order matters: opening the posts page records the user's position, and the
// query for the people page then has to leave that record out.
TEST_F(NearbyServiceTest, TheSettingsRowOpensTheNearbyPostsAndPeopleOfTheService) {
  // Cleared first, so that finding it set after the tap proves that this opening of the screen set
  // it.
  WSQVUserSettings::getInstance()->setNearbyIntroShown(false);
  auto settings = host.open<QVMainSettingsViewController>();
  host.settle();
  long row = -1;
  auto rows = settings->rows();
  // The row is found by its title, not by a fixed index, so settings rows can be added or moved.
  // With no match, row stays -1 and the assertion below stops the test before that index is used.
  for (uint64_t i = 0; i < rows.cellItemsCount(); ++i) {
    auto item = std::dynamic_pointer_cast<QVDefaultCellItem>(rows.cellItemForRow(i));
    if (item && item->titleString() == "附近") row = static_cast<long>(i);
  }
  ASSERT_GE(row, 0);
  settings->tableView()->scrollToRowAtIndexPath({0, row}, ui::TableViewScrollPosition::Middle, false);
  host.settle();
  host.driver().tapView(*settings->tableView()->cellForRowAtIndexPath({0, row}));
  std::shared_ptr<QVNearByRootViewController> root;
  // The cast gives null while the settings screen is still on top, so polling goes on until the
  // push has happened. root is captured by reference and keeps the controller for the rest of the
  // test.
  ASSERT_TRUE(host.waitFor([&] {
    root = std::dynamic_pointer_cast<QVNearByRootViewController>(host.navigationController()->topViewController());
    return root != nullptr;
  }));
  EXPECT_TRUE(WSQVUserSettings::getInstance()->nearbyIntroShown());

  // The posts with a position, two a row after the header.
  auto posts = std::dynamic_pointer_cast<QVNearbyFeedsViewController>(root->viewControllerForIndex(0));
  ASSERT_TRUE(posts);
  auto gridRows = [&] {
    size_t n = 0;
    // Counts rows, not posts: the header and other kinds of row fail the cast, and a grid row
    // holds up to two posts.
    for (const auto& r : posts->rows())
      if (std::dynamic_pointer_cast<QVHalfFeedCellItem>(r)) ++n;
    return n;
  };
  // Both conditions are needed: an idle request alone is also true before loading starts, and rows
  // alone could be counted while a request is still running.
  ASSERT_TRUE(host.waitFor([&] { return gridRows() > 0 && !posts->requestModel()->inProgress(); })) << service_->log();
  const long located = std::stol(q1("SELECT COUNT(*) FROM posts WHERE deleted=0 AND latitude IS NOT NULL"));
  // Half of the post count rounded up, with the posts capped at 20: 7 located posts give (7 + 1) /
  // 2 = 4 rows, and 50 give (20 + 1) / 2 = 10.
  EXPECT_EQ(gridRows(), static_cast<size_t>(std::min<long>(located, 20) + 1) / 2);
  // The position was recorded for the signed-in user, as sent.
  const std::string me = WSQVAccountItem::getInstance()->uid().value_or("");
  // The record may arrive later than the posts, so it is waited for. Until then q1 gives an empty
  // string, which std::stod below would reject with an exception.
  ASSERT_TRUE(host.waitFor([&] { return !q1("SELECT latitude FROM positions WHERE user_id=" + me).empty(); }));
  const auto position = svc::LocationManager::position();
  ASSERT_TRUE(position);
  EXPECT_NEAR(std::stod(q1("SELECT latitude FROM positions WHERE user_id=" + me)), position->latitude, 1e-6);
  EXPECT_NEAR(std::stod(q1("SELECT longitude FROM positions WHERE user_id=" + me)), position->longitude, 1e-6);
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = std::dynamic_pointer_cast<QVHalfFeedCell>(posts->tableView()->cellForRowAtIndexPath({0, 1}));
    return cell && cell->leftView()->photoImageView()->image() && cell->rightView()->photoImageView()->image();
  }));
  // The condition is never true, so this simply runs the client for one second and lets the
  // pictures finish appearing before the render. The result is ignored on purpose.
  host.waitFor([] { return false; }, 1);
  auto picture = host.render();
  picture.write("nearby-posts-service");
  EXPECT_GT(picture.countWhere({10, 130, 355, 150}, feedstest::colourful), 3000u) << "the tiles' photographs";

  // The people page: the demo people who recorded a position, nearest first.
  root->setCurrentViewControllerIndex(1);
  auto people = std::dynamic_pointer_cast<QVNearbyPersonsViewController>(root->viewControllerForIndex(1));
  ASSERT_TRUE(people);
  // The people expected are all who recorded a position except the user and those who set
  // nearby_invisible, capped at 20: 23 others with 2 invisible leave 21, so 20 are expected.
  const size_t others = std::min<size_t>(
      20,
      std::stoul(q1("SELECT COUNT(*) FROM positions WHERE user_id<>" + me +
                    " AND user_id NOT IN (SELECT user_id FROM config WHERE key='nearby_invisible' AND value='true')")));
  // With nobody expected, the loop over the people would check nothing and still pass.
  ASSERT_GT(others, 0u);
  ASSERT_TRUE(host.waitFor([&] {
    return people->personSet().size() == others && !people->nearbyPersonRequestModel()->inProgress();
  })) << service_->log();
  // Starts below any real distance, so the first person passes. Equal distances pass too: 120,
  // 120, 450 is in order, while 450, 120 fails.
  long previous = -1;
  size_t shown = 0;
  for (const auto& r : people->rows()) {
    auto person = std::dynamic_pointer_cast<QVNearByPersonCellItem>(r);
    if (!person) continue;
    ++shown;
    EXPECT_NE(person->personItem()->qvId(), me) << "not the user himself";
    EXPECT_GE(person->relationItem()->distance(), previous) << "nearest first";
    previous = person->relationItem()->distance();
    // previous already holds this person's own distance here, so the text is checked against the
    // same row's number.
    EXPECT_EQ(person->distanceString(), NSStringRUXI::stringWithRXDistance(previous));
  }
  // Rows of other kinds were skipped above, so this catches a person who is in the set but has no
  // row, or who is listed twice.
  EXPECT_EQ(shown, people->personSet().size());
  ASSERT_TRUE(host.waitFor([&] {
    auto cell = std::dynamic_pointer_cast<QVNearByPersonCell>(people->tableView()->cellForRowAtIndexPath({0, 1}));
    return cell && !cell->nameLabel()->text().empty();
  }));
  host.waitFor([] { return false; }, 1);
  auto drawn = host.render();
  drawn.write("nearby-people-service");
  auto cell = std::dynamic_pointer_cast<QVNearByPersonCell>(people->tableView()->cellForRowAtIndexPath({0, 1}));
  const ui::Rect badge = cell->distanceBgimageView()->convertRectToView(cell->distanceBgimageView()->bounds(), nullptr);
  // Counts pixels with a low red value inside the badge's rectangle in window coordinates; a
  // light, empty area would give none.
  EXPECT_GT(drawn.countWhere(badge, [](uint32_t c) { return testsupport::pixels::red(c) < 150; }), 20u)
      << "the distance badge is drawn";
}

}  // namespace
