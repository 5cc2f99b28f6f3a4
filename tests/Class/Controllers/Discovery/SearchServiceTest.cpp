// The search screen over the local service, as the running client reaches it:
// the channels page's search row, a demo person's family name typed and
// searched, the people and channels the service finds listed and drawn.
#include <gtest/gtest.h>

#include <string>

#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"
#include "Class/Controllers/Discovery/QVSearchPersonCell.h"
#include "Class/Controllers/Discovery/QVSearchPersonCellItem.h"
#include "Class/Controllers/RUXI-Common/QVSearchBar.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/Controllers/Discovery/QVSearchPersonsResultViewController.h"
#include "Class/Controllers/Discovery/QVSearchResultRootViewController.h"
#include "Class/Controllers/Discovery/QVSearchResultRootResetSegmentedTitleProtocol.h"
#include "Class/Controllers/Discovery/QVSearchRootViewController.h"
#include "Class/Controllers/Discovery/QVSearchSuggestViewController.h"
#include "Class/Controllers/Discovery/QVSearchTagCellItem.h"
#include "Class/Controllers/Discovery/QVSearchTagsResultViewController.h"
#include "Class/Controllers/RUXI-Common/QVViewPager.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/NavigationController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/TestDriver.h"
#include "tests/Class/Controllers/Feeds/FeedsServiceTest.h"

namespace {

using SearchServiceTest = feedstest::FeedsServiceTest;

// Expected values are read from the service's own database before the screen opens, so the test
// follows whatever demo data is seeded. Two searches then run on one screen: a family name checked
// against the people page, and a channel name against the channels page.
TEST_F(SearchServiceTest, TheChannelsSearchRowFindsTheServicesPeopleAndChannels) {
  const std::string name = q1("SELECT name FROM users ORDER BY id LIMIT 1 OFFSET 1");
  ASSERT_FALSE(name.empty());
  // The cut counts bytes, so the second user's name has to begin with a three-byte character; the
  // piece is the typed query and the SQL needle alike.
  const std::string family = name.substr(0, 3);  // one CJK character in UTF-8
  const std::string channel = q1("SELECT name FROM tags ORDER BY id LIMIT 1");
  // Counts names holding the character at any position, not just in front, and leaves out those
  // beginning with 已注销用户. The total is compared with the people tab's title further down.
  const long people =
      std::stol(q1("SELECT COUNT(*) FROM users WHERE instr(name,'" + family + "')>0 AND name NOT LIKE '已注销用户%'"));

  auto page = std::make_shared<QVTimelineChannelViewController>();
  host.open(page);
  // Row 0 is tapped next, so the wait ends only when the search row is on top and at least one
  // more row has followed it.
  ASSERT_TRUE(host.waitFor([&] {
    return page->rows().cellItemsCount() > 1 &&
           std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(page->rows().topCellItem());
  }));
  host.settle();
  host.driver().tapView(*page->tableView()->cellForRowAtIndexPath({0, 0}));
  std::shared_ptr<QVSearchRootViewController> screen;
  // The cast gives null while another controller is on top. No field is tapped before the typing
  // below, so the screen has to be past its first display by then.
  ASSERT_TRUE(host.waitFor([&] {
    screen = std::dynamic_pointer_cast<QVSearchRootViewController>(host.navigationController()->topViewController());
    return screen && !screen->isFirstDisplay();
  }));

  // Suggestions for the family name come from the service.
  host.driver().typeText(family);
  auto suggest = screen->searchSuggestViewController();
  ASSERT_TRUE(host.waitFor([&] { return suggest->rows().cellItemsCount() > 0; })) << service_->log();
  EXPECT_EQ(screen->currentViewControllerIndex(), 1);

  host.driver().pressReturn();
  // The same pager serves both searches: page 0 lists people and page 1 channels.
  auto pager = screen->searchResultRootViewController();
  auto persons = std::dynamic_pointer_cast<QVSearchPersonsResultViewController>(pager->viewControllerForIndex(0));
  ASSERT_TRUE(persons);
  // Without this wait the loop below could run over an empty list and check nothing.
  ASSERT_TRUE(host.waitFor([&] { return !persons->rows().objectsOfClass<QVPersonItem>().empty(); }));
  // A person without a name fails as well, since the search in an empty string gives npos.
  for (const auto& person : persons->rows().objectsOfClass<QVPersonItem>())
    EXPECT_NE(person->name().value_or("").find(family), std::string::npos) << person->name().value_or("");
  const std::string expected = QVSearchResultRootResetSegmentedTitleProtocol::segmentTitle(people, "用户");
  // The title is polled separately from the rows, as their arrival does not prove that the tab
  // already shows the total.
  ASSERT_TRUE(host.waitFor([&] { return pager->viewPager()->tabItems().front() == expected; }))
      << pager->viewPager()->tabItems().front();
  // The photos come once the list asks the visible rows for them.
  ASSERT_TRUE(host.waitFor([&] {
    // The cell is fetched anew on each poll, and a null one just means waiting on.
    auto cell = std::dynamic_pointer_cast<QVSearchPersonCell>(persons->tableView()->cellForRowAtIndexPath({0, 0}));
    return cell && cell->photoImageView()->image();
  }));
  // Rendering waits for animations to end, so the pixel count is not taken halfway through a
  // transition.
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("search_service_people");
  // Rows of names and photos below the strip.
  EXPECT_GT(picture.countWhere({0, 110, 375, 200}, feedstest::colourful), 100u);

  // A channel's name searched again from the bar.
  screen->searchBar()->becomeFirstResponder();
  // The family name is removed first, leaving the channel's name as the whole query.
  screen->searchBar()->setText("");
  host.driver().typeText(channel);
  host.driver().pressReturn();
  auto channels = std::dynamic_pointer_cast<QVSearchTagsResultViewController>(pager->viewControllerForIndex(1));
  // Channel rows may remain from the first search, so a filled list is not enough: the first one
  // must carry exactly the searched name.
  ASSERT_TRUE(host.waitFor([&] {
    auto tags = channels->rows().objectsOfClass<QVTagItem>();
    return !tags.empty() && tags.front()->tag() == channel;
  })) << service_->log();
}

}  // namespace
