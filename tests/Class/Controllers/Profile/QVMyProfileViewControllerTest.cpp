// The own profile tab over the loopback API: five tiles, six with the offline
// cache switched on by the server ("缓存" fourth); counts in the tile texts; the
// followed channels' dot until that tile is opened; the follower badge; the
// info view's height cap; the login placeholder signed out; a stored reply
// followed by the network's, only the network's posting "MessageCountUpdated";
// the liked posts reloading when a post is unliked. Then the tab against the
// local service: the demo user's header and counters, the followers counter
// opening the followers; three posts cached offline counted on the cache tile.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/Account/QVNeedLoginIntroductionView.h"
#include "Class/Controllers/Profile/QVMyLikeFeedsViewController.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCell.h"
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"
#include "Class/Controllers/Profile/QVMyProfileHeaderCollectionReusableView.h"
#include "Class/Controllers/Profile/QVMyProfileInfoView.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Profile/QVPersonCellItem.h"
#include "Class/Controllers/Profile/QVProfileFollowersViewController.h"
#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"
#include "tests/Class/Controllers/Profile/ProfileTestSupport.h"
#include "tests/Class/WebServicesCore/ApiTestSupport.h"
#include "tests/DevServer/DevServerFixture.h"
#include "tests/support/HttpTestServer.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/ServiceScreenTest.h"

namespace {

// Builds the user reply from the values the tests vary and fixed counters: 4 posts, 3 following, 7
// followers, 99 plays. The signature goes into the JSON unescaped, so it must hold no quote or
// backslash.
std::string ownReply(int64_t likes, int64_t followerMessages, const std::string& signature = "我的签名") {
  return profiletest::envelope(
      R"({"user":{"id":"me","name":"我自己","signature":")" + signature +
      R"(","followerCount":7,"followingCount":3,"totalPlayedCount":99},"postCount":4,"favCount":)" +
      std::to_string(likes) + R"(,"followerMessageCount":)" + std::to_string(followerMessages) + "}");
}

class QVMyProfileViewControllerTest : public testsupport::ScreenTest {
 protected:
  // The account is a singleton, so signing out here keeps one test's user from reaching the next.
  ~QVMyProfileViewControllerTest() override { profiletest::signOut(); }
  std::shared_ptr<QVMyProfileViewController> openTab() {
    auto tab = std::make_shared<QVMyProfileViewController>();
    host.open(tab);
    return tab;
  }
  static std::vector<std::string> tileTexts(const std::shared_ptr<QVMyProfileViewController>& tab) {
    std::vector<std::string> texts;
    // An item without text adds an empty string, so positions in the result match those in the
    // data source.
    for (const auto& item : tab->dataSource()) texts.push_back(item->text().value_or(""));
    return texts;
  }
  std::shared_ptr<QVMyProfileFounctionCollectionCell> tileCell(const std::shared_ptr<QVMyProfileViewController>& tab,
                                                               long index) {
    // The result is null while the collection has no cell at that index or the cell is of another
    // class, which is why the tests poll for it.
    return std::dynamic_pointer_cast<QVMyProfileFounctionCollectionCell>(
        tab->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(index, 0)));
  }
};

// Each case signs in, sets the switch and the reply, and only then opens a fresh tab, so the tiles
// are built with everything in place. Comparing the whole list checks the order and the number of
// tiles as well as their texts.
TEST_F(QVMyProfileViewControllerTest, TilesFollowTheOfflineSwitchAndShowTheirCounts) {
  struct Case {
    bool offline;
    std::vector<std::string> texts;
  };
  for (const auto& c : {Case{false, {"我喜欢(12)", "关注的频道", "个人专辑", "历史播放", "我的草稿"}},
                        Case{true, {"我喜欢(12)", "关注的频道", "个人专辑", "缓存", "历史播放", "我的草稿"}}}) {
    SCOPED_TRACE(c.offline);
    profiletest::signIn("me");
    // The settings are a shared instance, so the value outlives this case; a test that relies on
    // tile positions sets the switch itself.
    WSQVUserSettings::getInstance()->constantItem()->setIos_cache_offline(c.offline);
    api.route("GET", "/api/v1/user", ownReply(12, 0));
    auto tab = openTab();
    ASSERT_TRUE(host.waitFor([&] { return tileTexts(tab) == c.texts; })) << ::testing::PrintToString(tileTexts(tab));
    EXPECT_EQ(tab->title(), "我的");
    if (c.offline) {
      // The cache tile opens the offline area.
      ASSERT_TRUE(host.waitFor([&] { return tileCell(tab, 3) != nullptr; }));
      // The point is given in the cell's own coordinates and converted with a null target, as for
      // the other taps here, to get the position the driver taps.
      host.driver().tap(tileCell(tab, 3)->convertPointToView({35, 35}, nullptr));
      ASSERT_TRUE(host.waitFor([&] {
        return host.navigationController()->topViewController()->className() == "QVOfflineRootViewController";
      }));
    }
  }
  // No likes: the title alone.
  api.route("GET", "/api/v1/user", ownReply(0, 0));
  // The switch is still on from the second case, so only the first tile is compared. The check for
  // an empty list comes first because front() on an empty vector is undefined.
  auto tab = openTab();
  ASSERT_TRUE(host.waitFor([&] { return !tileTexts(tab).empty() && tileTexts(tab).front() == "我喜欢"; }));
}

TEST_F(QVMyProfileViewControllerTest, TheChannelsDotShowsUntilTheTileIsOpened) {
  profiletest::signIn("me");
  // The dot depends on this stored flag, so it is cleared before the tab builds its tiles.
  WSQVUserSettings::getInstance()->setChannelIntroShown(false);
  WSQVUserSettings::getInstance()->constantItem()->setIos_cache_offline(false);
  api.route("GET", "/api/v1/user", ownReply(0, 0));
  auto tab = openTab();
  ASSERT_TRUE(host.waitFor([&] { return tileCell(tab, 1) != nullptr; }));
  // A condition that never holds makes the wait run its full half second, giving the reply time to
  // be handled. The cell is looked up again afterwards, since a reload may have put another one in
  // its place.
  host.waitFor([] { return false; }, 0.5);
  auto cell = tileCell(tab, 1);
  EXPECT_TRUE(tab->followTagCellItem()->showBadage());
  EXPECT_FALSE(cell->badgeView()->isHidden());
  EXPECT_DOUBLE_EQ(UIViewTools::width(*cell->badgeView()), 8);
  // The dot sits centred on the picture's right edge, half of it outside.
  EXPECT_DOUBLE_EQ(UIViewTools::middleX(*cell->badgeView()), UIViewTools::right(*cell->imageView()));
  EXPECT_TRUE(tileCell(tab, 0)->badgeView()->isHidden());
  auto picture = host.render();
  picture.write("own-tab");
  // Half of the 8 point width checked above is 4, so the colour is sampled in the middle of the
  // dot rather than on its rounded edge.
  auto dot = cell->badgeView()->convertPointToView({4, 4}, nullptr);
  EXPECT_TRUE(picture.isNear(dot, 0xDA372A, 40)) << std::hex << picture.rgbaAt(dot);
  // Opening the tile (no screen of channels yet) sets the flag; the next rebuild drops the dot.
  host.driver().tap(cell->convertPointToView({35, 35}, nullptr));
  host.settle();
  EXPECT_TRUE(WSQVUserSettings::getInstance()->channelIntroShown());
  // The tiles are rebuilt by hand here, and the item is then read from the tab again, because the
  // flag is looked at when the item is made.
  tab->initDefaultCellItem();
  EXPECT_FALSE(tab->followTagCellItem()->showBadage());
}

// Runs the same tab with 5 new followers and with none, to see the badge appear and stay away. The
// counters stand in the order posts, following, followers, plays, matching the 4, 3, 7 and 99 of
// ownReply.
TEST_F(QVMyProfileViewControllerTest, TheFollowersCounterCarriesTheNewFollowerBadge) {
  for (int64_t messages : {5, 0}) {
    SCOPED_TRACE(messages);
    profiletest::signIn("me");
    api.route("GET", "/api/v1/user", ownReply(0, messages));
    auto tab = openTab();
    // With no messages the count could match before the reply has arrived, so the wait also asks
    // for the following counter to read "3", which comes from the reply.
    ASSERT_TRUE(host.waitFor([&] {
      auto header = tab->headerView();
      return header && header->bottomView()->items().size() == 4 && header->followerMessageCount() == messages &&
             header->bottomView()->items()[1]->firstTitle == "3";
    }));
    auto items = tab->headerView()->bottomView()->items();
    EXPECT_EQ(items[0]->firstTitle, "4");
    EXPECT_EQ(items[2]->firstTitle, "7");
    EXPECT_EQ(items[3]->firstTitle, "99");
    // Zero messages must give an empty badge text, not "0".
    EXPECT_EQ(items[2]->badageString, messages ? "5" : "");
  }
}

TEST_F(QVMyProfileViewControllerTest, TheInfoViewTakesAtMostSixLinesOfSignature) {
  profiletest::signIn("me");
  std::string longSignature;
  // Forty times five characters make a signature of 200 characters, meant to run past the six
  // lines allowed.
  for (int i = 0; i < 40; ++i) longSignature += "很长的签名";
  api.route("GET", "/api/v1/user", ownReply(0, 0, longSignature));
  auto tab = openTab();
  ASSERT_TRUE(host.waitFor([&] {
    auto header = tab->headerView();
    return header && header->profileInfoView()->signatureLabel()->text() == longSignature;
  }));
  auto font = FWThemeCenter::getInstance()->fontOfThemeType("|Root|Profile|SignatureLabel");
  // The line height is rounded up before it is multiplied, and 113 is the part of the height that
  // does not depend on the signature. A line height of 16.2 would give 6 * 17 + 113 = 215.
  const double cap = 6 * std::ceil(font->lineHeight()) + 113;
  const double height = UIViewTools::height(*tab->headerView()->profileInfoView());
  EXPECT_LE(height, cap);
  // The upper bound alone would also pass for a view that left the signature out, so the height
  // must reach about one line above 113 too.
  EXPECT_GT(height, 113 + std::ceil(font->lineHeight()) - 1) << "at least a line of signature";
}

// Signs out before opening the tab, so the placeholder has to come from the account state alone.
// The test settles the screen instead of waiting for a reply, because none is expected.
TEST_F(QVMyProfileViewControllerTest, SignedOutTheLoginPlaceholderCoversTheTab) {
  profiletest::signOut();
  auto tab = openTab();
  host.settle();
  ASSERT_TRUE(tab->needLoginIntrolView());
  // The placeholder leaves 50 points of the tab's height uncovered.
  EXPECT_DOUBLE_EQ(UIViewTools::height(*tab->needLoginIntrolView()), UIViewTools::height(*tab->view()) - 50);
  EXPECT_EQ(tab->needLoginIntrolView()->title(), "我的");
  // A signed-out tab must not ask for the user at all.
  EXPECT_EQ(api.requestsTo("/api/v1/user"), 0u);
  host.render().write("own-tab-signed-out");
}

// The first load fills the store, so the later call has a stored reply to deliver ahead of the
// network's. Both go through the tab, yet a single posting is allowed.
TEST_F(QVMyProfileViewControllerTest, OnlyTheNetworkReplyPostsTheCountUpdate) {
  profiletest::signIn("me");
  api.route("GET", "/api/v1/user", ownReply(2, 0));
  auto tab = openTab();
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/user") == 1; }));
  // The request counter rises when the request reaches the server, not when the tab has handled
  // the answer. The extra second lets the first reply be processed before the observer is added.
  host.waitFor([] { return false; }, 1);
  int posted = 0;
  // Observing starts after the opening load, so the posting that load may cause is not counted.
  auto token = fnd::NotificationCenter::defaultCenter().observe("MessageCountUpdated",
                                                                [&](const fnd::Notification&) { ++posted; });
  // The stored reply first, then the network's.
  tab->updateMyprofileInfoWithLocal(true);
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v1/user") == 2; }));
  // A posting too many would come late, so the count is read a second after the request instead of
  // at once.
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(posted, 1);
}

// Opens the liked posts on an empty list and posts the notification by hand, so no post has to be
// unliked through the screen. The reload is seen as one more request to the same path.
TEST_F(QVMyProfileViewControllerTest, LikedPostsReloadWhenAPostIsUnliked) {
  auto me = profiletest::signIn("me");
  api.route("GET", "/api/v2/timeline/profile/fav", profiletest::envelope(R"({"feeds":{"list":[],"hasMore":false}})"));
  auto likes = std::make_shared<QVMyLikeFeedsViewController>();
  host.open(likes);
  EXPECT_EQ(likes->title(), "我的喜欢");
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/fav") >= 1; }));
  host.waitFor([] { return false; }, 1);
  // The count is taken after a quiet second, so a late request of the opening cannot pass for the
  // reload. Opening may have made more than one, hence the comparison with this number and not
  // with 2.
  const size_t before = api.requestsTo("/api/v2/timeline/profile/fav");
  // The newest request must name the signed-in user.
  EXPECT_NE(api.requests().back().target.find("user=me"), std::string::npos);
  fnd::NotificationCenter::defaultCenter().post("kN_Post_UnFavor");
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo("/api/v2/timeline/profile/fav") == before + 1; }));
}

// ---- Against the local service -----------------------------------------------------------------

class OwnTabOnTheService : public testsupport::ServiceScreenTest<8, 20, 110> {
 protected:
  // Leaves no demo user in the shared account for the tests that follow.
  ~OwnTabOnTheService() override { profiletest::signOut(); }
};

// The expected name and follower count are read from the service's own database, so the test
// follows whatever data the service was set up with. The same count later decides what the opened
// list must show.
TEST_F(OwnTabOnTheService, ShowsTheDemoUserAndOpensTheFollowers) {
  const std::string me = signInDemo("13800000001");
  ASSERT_FALSE(me.empty());
  const auto name = service_->query("SELECT name FROM users WHERE id=" + me);
  // A COUNT query answers one row even when nothing matches, so this result has a first element;
  // the name query can come back empty and is checked.
  const auto followers = service_->query("SELECT COUNT(*) FROM follows WHERE followee=" + me);
  ASSERT_FALSE(name.empty());
  auto tab = std::make_shared<QVMyProfileViewController>();
  host.open(tab);
  ASSERT_TRUE(host.waitFor(
      [&] {
        auto header = tab->headerView();
        return header && header->profileInfoView()->nameLabel()->text() == name.front() &&
               header->bottomView()->items().size() == 4;
      },
      60));
  // The wait above ends as soon as the name and four counters are there; another second passes
  // before the count is compared and the picture taken.
  host.waitFor([] { return false; }, 1);
  auto header = tab->headerView();
  EXPECT_EQ(header->bottomView()->items()[2]->firstTitle, followers.front());
  auto picture = host.render();
  picture.write("own-tab-demo");
  // The tiles are drawn: the red likes tile in the first row.
  auto likes = std::dynamic_pointer_cast<QVMyProfileFounctionCollectionCell>(
      tab->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(0, 0)));
  ASSERT_TRUE(likes);
  auto centre = likes->imageView()->convertPointToView({22, 30}, nullptr);
  EXPECT_TRUE(picture.isNear(centre, 0xDA372A, 40)) << std::hex << picture.rgbaAt(centre);
  // The followers counter (third of four) opens the user's followers.
  const double quarter = 375 / 4.0;
  // The bar is split into four columns of 93.75 points, so the middle of the third lies at 187.5 +
  // 46.875 = 234.375.
  host.driver().tap(header->bottomView()->convertPointToView({quarter * 2 + quarter / 2, 25}, nullptr));
  std::shared_ptr<QVProfileFollowersViewController> list;
  ASSERT_TRUE(host.waitFor([&] {
    list =
        std::dynamic_pointer_cast<QVProfileFollowersViewController>(host.navigationController()->topViewController());
    // A person row is demanded only if the database has followers; with a count of "0" the right
    // screen on top is enough, since no row would ever come.
    return list && (followers.front() == "0" || list->rows().firstCellItemForClass<QVPersonCellItem>());
  })) << "top: "
      << (host.navigationController()->topViewController()
              ? host.navigationController()->topViewController()->className()
              : "none")
      << " followers " << followers.front();
  EXPECT_EQ(list->personItem()->qvId(), me);
  host.waitFor([] { return false; }, 1);
  host.render().write("own-followers");
}

// Three posts of the service cached for offline listening the way a person
// does (their files downloaded into the user's offline folder, their rows in
// the store): the cache tile reads "缓存(3)", drawn wider than "缓存" alone.
TEST_F(OwnTabOnTheService, TheCacheTileCountsTheStoredOfflinePosts) {
  const std::string me = signInDemo("13800000001");
  ASSERT_FALSE(me.empty());
  // Set before the tab is made, because without the switch there is no cache tile to carry the
  // count.
  WSQVUserSettings::getInstance()->constantItem()->setIos_cache_offline(true);
  // The order makes the choice of posts repeatable, and the size check stops the test when the
  // service has fewer than three.
  const auto ids = service_->query("SELECT id FROM posts WHERE deleted=0 ORDER BY id LIMIT 3");
  ASSERT_EQ(ids.size(), 3u);
  auto offline = QVOfflineFileManager::getInstance();
  auto caller = std::make_shared<apitest::RecordingCaller>();
  for (const auto& id : ids) {
    auto info = std::make_shared<WSQVPostInfoRequestModel>();
    info->setPostId(id);
    info->setDelegate(caller);
    // One caller receives the answers for all three posts, so the number of reports is noted
    // before each load and the wait ends on a new one.
    const size_t before = caller->reports();
    info->load();
    ASSERT_TRUE(host.waitFor([&] { return caller->reports() > before; }));
    ASSERT_TRUE(caller->failures.empty()) << caller->lastText();
    ASSERT_TRUE(info->postItem());
    // Caching is started here and not waited for; the wait after the loop covers the three posts
    // together.
    offline->cachedFileAction(info->postItem());
  }
  ASSERT_TRUE(host.waitFor(
      [&] {
        for (const auto& id : ids)
          if (!offline->audioAlreadyCachedWithPostId(id)) return false;
        return true;
      },
      120))
      << [&] {
           // Evaluated only when the wait has failed: lists each post with its download state, or
           // "none" where the store has no row, such as "12:3 15:none ".
           std::string out;
           for (const auto& id : ids) {
             auto row = offline->__cachedPostWithPostId(id);
             out += id + ":" + (row ? std::to_string(row->downloadState().int64Value()) : "none") + " ";
           }
           return out;
         }();
  // Each row's whole file is in the user's offline folder.
  for (const auto& id : ids) {
    auto row = offline->__cachedPostWithPostId(id);
    auto local = offline->localPathForCachedPost(row);
    ASSERT_TRUE(local);
    auto attributes = fnd::FileManager::attributes(*local);
    ASSERT_TRUE(attributes) << *local;
    // The first check rules out an empty or tiny file, the second one cut short, as the size on
    // disk must equal the total the row recorded.
    EXPECT_GT(attributes->size, 1000u) << *local;
    EXPECT_EQ(attributes->size, row->totalSize().uint64Value()) << *local;
  }
  // The rows as the store holds them, read by sqlite3.
  std::string stored;
  // The command-line tool opens the database file itself, so the rows must have been written to
  // disk and not just be held in memory. The count is limited to this user's rows with a
  // downloadState of 3.
  testsupport::runCommand("sqlite3 '" + fnd::AppHome::documentsPath() +
                              "/RUXI.sqlite' \"SELECT COUNT(*) FROM CachedPost WHERE personId='" + me +
                              "' AND downloadState=3\"",
                          &stored);
  // The tool ends its output with a newline, which is part of the captured text.
  EXPECT_EQ(stored, "3\n");

  auto tab = std::make_shared<QVMyProfileViewController>();
  host.open(tab);
  auto texts = [&] {
    std::vector<std::string> out;
    for (const auto& item : tab->dataSource()) out.push_back(item->text().value_or(""));
    return out;
  };
  // The size is tested before the index, so texts()[3] is not read from a shorter list.
  ASSERT_TRUE(host.waitFor([&] { return texts().size() == 6 && texts()[3] == "缓存(3)"; }))
      << ::testing::PrintToString(texts());
  std::shared_ptr<QVMyProfileFounctionCollectionCell> cache, history;
  // The data source can be ahead of the cells, so the wait goes on until the cell itself carries
  // the counted title.
  ASSERT_TRUE(host.waitFor([&] {
    cache = std::dynamic_pointer_cast<QVMyProfileFounctionCollectionCell>(
        tab->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(3, 0)));
    return cache && cache->titleLabel()->text() == "缓存(3)";
  }));
  auto picture = host.render();
  picture.write("own-tab-offline-count");
  // The width of the title's ink: two characters and "(3)" at 12 points.
  const ui::Rect label = cache->titleLabel()->convertRectToView(cache->titleLabel()->bounds(), nullptr);
  // A pixel counts as ink when all three channels are dark; the red 0xDA372A does not, as its red
  // channel is 218.
  auto ink = [](uint32_t p) {
    using namespace testsupport::pixels;
    return red(p) < 150 && green(p) < 150 && blue(p) < 150;
  };
  double left = -1, right = -1;
  // Walks the label in columns one point wide. The first column with ink fixes the left end and
  // the last one seen becomes the right end; gaps between characters are skipped. If left stays at
  // -1, nothing was drawn.
  for (double x = label.x(); x < label.x() + label.width(); x += 1) {
    if (picture.countWhere({x, label.y(), 1, label.height()}, ink) == 0) continue;
    if (left < 0) left = x;
    right = x;
  }
  ASSERT_GE(left, 0) << "the title is drawn";
  // Two characters at 12 points span about 24, so more than 30 needs the "(3)" to be drawn as
  // well.
  EXPECT_GT(right - left, 30) << "wider than two characters alone";
  EXPECT_LT(right - left, 50);
}

}  // namespace
