// The channels page on loopback routes: the fixed layout (search row, each
// card with its 6-point row, the load-more row) and a stored first page
// followed by one network reload; channel play (the request, a shuffled
// playlist of the page's posts with its tag and source type, the first post
// playing, exactly one further page at the second-to-last post); "当前网络不可用"
// with no request, a failed list ending the card's wait with "获取失败",
// "列表为空"; a paused channel resumed by its card without a request and ended
// when the application returns; the banner switch by online parameters and its
// default unit; the inset animation back from search; the load-more counter.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVTimelineChannelViewController.h"
#include "Class/Controllers/Discovery/QVDiscoverySearchHolderCellItem.h"
#include "Class/Controllers/Feeds/QVTimelineChannelCellItem.h"
#include "Class/Controllers/RUXI-Common/QVTabBar.h"
#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVTagRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Kits/BannerAdKit.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/Net/Reachability.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tests/support/client/ScreenTest.h"
#include "tests/support/client/DrawnToast.h"

namespace {

constexpr const char* kGeneralPath = "/api/v2/tag/recommend/general/find";
constexpr const char* kPlayPath = "/api/v2/tag/channlplay";

std::string envelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

std::string channelsPage(const std::vector<std::string>& names, bool hasMore) {
  std::string list;
  for (const auto& n : names)
    list += std::string(list.empty() ? "" : ",") + R"({"tag":")" + n + R"(","postCount":12,"subscribedCount":3})";
  return envelope(R"({"index":2,"recommends":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                  R"(,"nextCursorId":"c"}})");
}

std::string playPage(const std::string& host, const std::vector<std::string>& ids, bool hasMore) {
  std::string list;
  for (const auto& id : ids)
    list += std::string(list.empty() ? "" : ",") + R"({"type":"Post","post":{"id":")" + id +
            R"(","author":{"id":"9","name":"主播"},"audio":{"url":"http://)" + host + "/a/" + id +
            R"(.caf","length":5}}})";
  return envelope(R"({"feeds":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                  R"(,"nextCursorId":"n1"}})");
}

class ChannelsTabTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    TZAlertCenter::resetForTesting();
    api.route("GET", kGeneralPath, channelsPage({"夜听", "晨读"}, true));
    for (const char* id : {"p1", "p2", "p3", "p4", "p5", "q1", "q2"})
      api.routeFile("GET", std::string("/a/") + id + ".caf", "resources/FM.caf");
  }
  void TearDown() override { QVTFeedPlayer::getInstance()->stop(); }
  std::shared_ptr<QVTimelineChannelViewController> openPage() {
    auto page = std::make_shared<QVTimelineChannelViewController>();
    page->shuffleEngine().seed(7);
    host.open(page);
    return page;
  }
  static std::vector<std::shared_ptr<QVTimelineChannelCellItem>> cards(const QVTimelineChannelViewController& page) {
    std::vector<std::shared_ptr<QVTimelineChannelCellItem>> out;
    for (const auto& item : page.rows())
      if (auto card = std::dynamic_pointer_cast<QVTimelineChannelCellItem>(item)) out.push_back(card);
    return out;
  }
  static bool loaded(QVTimelineChannelViewController& page, size_t count = 2) {
    return cards(page).size() == count && !page.generalTagRequestModel()->inProgress();
  }
  static void press(QVTimelineChannelViewController& page, const std::shared_ptr<QVTimelineChannelCellItem>& card) {
    page.qvTimelineChannelCellPlayButtonPressedWithInfo(
        fnd::Value::dict({{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(card))}}));
  }
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<QVPostItem>>& posts) {
    std::vector<std::string> out;
    for (const auto& p : posts) out.push_back(p->qvId().value_or(""));
    return out;
  }
  // The query of the last request to the path ("" when none).
  std::string lastTarget(const std::string& path) const {
    std::string last;
    for (const auto& r : api.requests())
      if (r.target.rfind(path, 0) == 0) last = r.target;
    return last;
  }
};

TEST_F(ChannelsTabTest, SearchRowCardsWithTheirGapRowsAndAStoredPageFollowedByOneReload) {
  auto page = openPage();
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  EXPECT_EQ(api.requestsTo(kGeneralPath), 1u);
  auto check = [](QVTimelineChannelViewController& p) {
    auto rows = p.rows();
    ASSERT_EQ(rows.cellItemsCount(), 6u);
    EXPECT_TRUE(std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(rows.cellItemForRow(0)));
    for (uint64_t i : {1u, 3u}) {
      EXPECT_TRUE(std::dynamic_pointer_cast<QVTimelineChannelCellItem>(rows.cellItemForRow(i))) << i;
      auto gap = std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(i + 1));
      ASSERT_TRUE(gap) << i;
      EXPECT_EQ(gap->cellHeight(), 6);
    }
    EXPECT_TRUE(std::dynamic_pointer_cast<FWTableMoreCellItem>(rows.cellItemForRow(5)));
  };
  check(*page);
  // The load-more row (it loads as it comes into view): the next page after a 6-point row, the
  // "index" of the reply before, the counter and the timed event.
  api.route("GET", kGeneralPath, channelsPage({"午后"}, false));
  if (!page->generalTagRequestModel()->inProgress()) page->moreItemsWillLoadWithTableView(*page->tableView());
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page, 3); }));
  auto rows = page->rows();
  ASSERT_EQ(rows.cellItemsCount(), 7u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVTimelineChannelCellItem>(rows.cellItemForRow(5)));
  EXPECT_TRUE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.cellItemForRow(6)));
  EXPECT_NE(lastTarget(kGeneralPath).find("index=2"), std::string::npos) << lastTarget(kGeneralPath);
  const auto timed = kits::FirstAnalyticsKit::shared().callsNamed("beginTimedEvent");
  ASSERT_FALSE(timed.empty());
  EXPECT_EQ(timed.back().arguments.get("name").string(), "mainTabDiscoveryChannelMoreCount");
  // A second page screen shows the stored first page, then asks the service for page one once more.
  auto pageOneRequests = [&] {
    size_t n = 0;
    for (const auto& r : api.requests())
      if (r.target.rfind(kGeneralPath, 0) == 0 && r.target.find("cursor=") == std::string::npos) ++n;
    return n;
  };
  const size_t pageOnes = pageOneRequests();
  EXPECT_EQ(pageOnes, 1u);
  auto again = openPage();
  ASSERT_TRUE(host.waitFor([&] { return cards(*again).size() >= 2 && pageOneRequests() == pageOnes + 1; }));
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(pageOneRequests(), pageOnes + 1);
  EXPECT_TRUE(std::dynamic_pointer_cast<QVDiscoverySearchHolderCellItem>(again->rows().cellItemForRow(0)));
}

TEST_F(ChannelsTabTest, PlayAShuffledPageAndExactlyOneFurtherPage) {
  api.route("GET", kPlayPath, playPage(api.host(), {"p1", "p2", "p3", "p4", "p5"}, true));
  auto page = openPage();
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  auto card = cards(*page).front();
  auto player = QVTFeedPlayer::getInstance();
  press(*page, card);
  EXPECT_TRUE(card->waitting());
  ASSERT_TRUE(host.waitFor([&] { return !card->waitting(); }));
  ASSERT_EQ(api.requestsTo(kPlayPath), 1u);
  EXPECT_NE(lastTarget(kPlayPath).find("tag=%E5%A4%9C%E5%90%AC"), std::string::npos) << lastTarget(kPlayPath);
  ASSERT_TRUE(player->playlistTag());
  EXPECT_EQ(player->playlistTag()->tag(), "夜听");
  EXPECT_EQ(player->playerFromType(), 2u);
  auto order = ids(player->playlist()->playlistPostItems());
  auto sorted = order;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(sorted, (std::vector<std::string>{"p1", "p2", "p3", "p4", "p5"}));
  ASSERT_TRUE(player->lastPlayingPostItem());
  EXPECT_EQ(player->lastPlayingPostItem()->qvId(), order.front());
  EXPECT_TRUE(player->randomPlayWithTag(card->tagItem()));

  // The second-to-last post: one further page, whose first post starts at once.
  api.route("GET", kPlayPath, playPage(api.host(), {"q1", "q2"}, true));
  auto post = [&](const std::string& id) {
    for (const auto& p : player->playlist()->playlistPostItems())
      if (p->qvId() == id) {
        fnd::NotificationCenter::defaultCenter().post(kQVTFeedPlayerObjectPlaylistNext,
                                                      std::make_shared<QVFeedPlayingPlaceHolder>(p));
        return;
      }
    ADD_FAILURE() << "no " << id;
  };
  post(order[2]);
  host.settle();
  EXPECT_EQ(api.requestsTo(kPlayPath), 1u);
  post(order[3]);
  ASSERT_TRUE(host.waitFor(
      [&] { return api.requestsTo(kPlayPath) == 2 && ids(player->playlist()->playlistPostItems()).size() == 2; }));
  EXPECT_NE(lastTarget(kPlayPath).find("cursor=n1"), std::string::npos) << lastTarget(kPlayPath);
  auto second = ids(player->playlist()->playlistPostItems());
  EXPECT_EQ(player->lastPlayingPostItem()->qvId(), second.front());
  // No third page for the same start.
  post(second[0]);
  post(second[1]);
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo(kPlayPath), 2u);
}

TEST_F(ChannelsTabTest, NoNetworkFailureAndAnEmptyListEachToast) {
  auto page = openPage();
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  auto card = cards(*page).front();
  // No network: the toast and no request.
  net::Reachability::forceStatusForTesting(net::NetworkStatus::NotReachable);
  Ru_Reachability_rx::reachabilityStatusChanged();
  press(*page, card);
  EXPECT_FALSE(card->waitting());
  EXPECT_TRUE(testsupport::toastReads(host, "当前网络不可用"));
  net::Reachability::forceStatusForTesting(net::NetworkStatus::ReachableViaWiFi);
  Ru_Reachability_rx::reachabilityStatusChanged();
  // (A toast less than 1 s after the one before is dropped.)
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(api.requestsTo(kPlayPath), 0u);

  // A failed list (here the model's own refusal of a channel without a name): the card stops waiting.
  auto nameless = QVTimelineChannelCellItem::itemWithTagItem(std::make_shared<QVTagItem>());
  press(*page, nameless);
  ASSERT_TRUE(host.waitFor([&] { return !nameless->waitting(); }));
  EXPECT_EQ(api.requestsTo(kPlayPath), 0u);
  host.waitFor([] { return false; }, 2);
  EXPECT_EQ(QVTFeedPlayer::getInstance()->playlistTag(), nullptr);

  // An empty list: "列表为空", nothing plays.
  api.route("GET", kPlayPath, playPage(api.host(), {}, false));
  auto other = cards(*page).back();
  press(*page, other);
  ASSERT_TRUE(host.waitFor([&] { return !other->waitting(); }));
  EXPECT_TRUE(testsupport::anyToastReads(host, "列表为空", 6));
  EXPECT_EQ(QVTFeedPlayer::getInstance()->playlistTag(), nullptr);
}

TEST_F(ChannelsTabTest, AFailedPlayListEndsTheCardsWaitAndToasts) {
  auto page = openPage();
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  auto player = QVTFeedPlayer::getInstance();

  // The service fails: the card's wait ends, nothing plays, and the user reads the failure. The
  // request layer's own toast (the service's message) comes first, so the page's "获取失败" right
  // after it falls within the toast centre's second and is dropped.
  api.route("GET", kPlayPath, R"({"meta":{"status":500,"msg":"服务器错误"},"response":{}})", 500);
  auto card = cards(*page).front();
  press(*page, card);
  EXPECT_TRUE(card->waitting());
  ASSERT_TRUE(host.waitFor([&] { return !card->waitting(); }));
  EXPECT_EQ(api.requestsTo(kPlayPath), 1u);
  EXPECT_TRUE(testsupport::toastReads(host, "服务器错误"));
  EXPECT_EQ(player->playlistTag(), nullptr);
  EXPECT_FALSE(player->isPlayingWithPlayerLevel(kQVPlayerLevelFeed));

  // 1.3 s later the request layer still keeps quiet (it speaks at most every 1.8 s) while the
  // toast centre takes toasts again: a second failure, here the request's own refusal of a
  // channel without a name (no request sent), shows the page's "获取失败".
  host.waitFor([] { return false; }, 1.3);
  auto nameless = QVTimelineChannelCellItem::itemWithTagItem(std::make_shared<QVTagItem>());
  press(*page, nameless);
  ASSERT_TRUE(host.waitFor([&] { return !nameless->waitting(); }));
  EXPECT_TRUE(testsupport::toastReads(host, "获取失败"));
  host.waitFor([] { return false; }, 0.5);
  EXPECT_EQ(api.requestsTo(kPlayPath), 1u);
  EXPECT_TRUE(testsupport::noToastAfter()) << "one toast for the failure";
  EXPECT_EQ(player->playlistTag(), nullptr);

  // The service answers again: the same card plays.
  api.route("GET", kPlayPath, playPage(api.host(), {"p1", "p2"}, false));
  press(*page, card);
  ASSERT_TRUE(host.waitFor([&] { return !card->waitting(); }));
  ASSERT_TRUE(player->playlistTag());
  EXPECT_EQ(player->playlistTag()->tag(), "夜听");
}

TEST_F(ChannelsTabTest, APausedChannelResumesWithoutARequestAndEndsWhenTheAppReturns) {
  api.route("GET", kPlayPath, playPage(api.host(), {"p1", "p2", "p3"}, false));
  // Voices the player streams (MP3).
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  ASSERT_FALSE(voice.empty());
  for (const char* id : {"p1", "p2", "p3"})
    api.routes.add("GET", std::string("/a/") + id + ".caf", {200, voice, {{"Content-Type", "audio/mpeg"}}});
  auto page = openPage();
  ASSERT_TRUE(host.waitFor([&] { return loaded(*page); }));
  auto card = cards(*page).front();
  auto player = QVTFeedPlayer::getInstance();
  auto state = [&] { return player->audioPlayerForLevel(kQVPlayerLevelFeed)->state(); };
  press(*page, card);
  ASSERT_TRUE(host.waitFor([&] { return state() == QVTAudioPlayer::Playing; }));
  ASSERT_EQ(api.requestsTo(kPlayPath), 1u);
  const auto playing = player->lastPlayingPostItem();
  ASSERT_TRUE(playing);
  const auto order = ids(player->playlist()->playlistPostItems());

  // Paused elsewhere (another screen's button, the lock screen): the card's press resumes the
  // same post, with no request and the playlist kept.
  player->pauseWithPlayerLevelUserPause(kQVPlayerLevelFeed, true);
  ASSERT_TRUE(host.waitFor([&] { return state() == QVTAudioPlayer::Paused; }));
  EXPECT_TRUE(player->randomPlayWithTag(card->tagItem()));
  press(*page, card);
  EXPECT_FALSE(card->waitting());
  ASSERT_TRUE(host.waitFor([&] { return state() == QVTAudioPlayer::Playing; }));
  EXPECT_EQ(player->lastPlayingPostItem(), playing);
  EXPECT_EQ(ids(player->playlist()->playlistPostItems()), order);
  EXPECT_TRUE(player->randomPlayWithTag(card->tagItem()));
  host.waitFor([] { return false; }, 1);
  EXPECT_EQ(api.requestsTo(kPlayPath), 1u);

  // Paused once more and the application comes back: the channel play ends and no card shows
  // playing.
  player->pauseWithPlayerLevelUserPause(kQVPlayerLevelFeed, true);
  ASSERT_TRUE(host.waitFor([&] { return state() == QVTAudioPlayer::Paused; }));
  host.driver().enterBackground();
  host.driver().enterForeground();
  ASSERT_TRUE(host.waitFor([&] { return state() == QVTAudioPlayer::Stopped; }, 5));
  EXPECT_EQ(player->playlistTag(), nullptr);
  EXPECT_FALSE(player->randomPlayWithTag(card->tagItem()));
  // A press now starts the channel anew.
  press(*page, card);
  ASSERT_TRUE(host.waitFor([&] { return !card->waitting() && state() == QVTAudioPlayer::Playing; }));
  EXPECT_TRUE(player->randomPlayWithTag(card->tagItem()));
}

struct BannerRow {
  std::optional<std::string> show;
  std::optional<std::string> perVersion;
  std::optional<std::string> unit;
  bool shown;
};

TEST_F(ChannelsTabTest, TheBannerFollowsTheOnlineParametersAndFallsBackToTheDefaultUnit) {
  const std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  ASSERT_FALSE(version.empty());
  const std::string defaultUnit = fnd::Bundle::main().infoString("RUXIBannerAdUnitID");
  ASSERT_FALSE(defaultUnit.empty());
  const std::vector<BannerRow> rows = {
      {"1", std::nullopt, std::nullopt, true},
      {"1", "0", std::nullopt, false},
      {std::nullopt, "1", "unit/7", true},
      {"0", "1", std::nullopt, true},
      {std::nullopt, std::nullopt, std::nullopt, false},
      {"1", "x", "", true},
  };
  for (const auto& row : rows) {
    fnd::Dictionary params;
    if (row.show) params.set("showAdmob", *row.show);
    if (row.perVersion) params.set("showAdmob_" + version, *row.perVersion);
    if (row.unit) params.set("AdmobID", *row.unit);
    kits::OnlineConfigKit::shared().setParametersForTesting(params);
    kits::BannerAdKit::shared().reset();
    auto page = openPage();
    EXPECT_EQ(page->showBannerView(), row.shown);
    const auto loads = kits::BannerAdKit::shared().callsNamed("loadRequest");
    if (!row.shown) {
      EXPECT_TRUE(loads.empty());
      continue;
    }
    ASSERT_EQ(loads.size(), 1u);
    const std::string expected = row.unit && !row.unit->empty() ? *row.unit : defaultUnit;
    EXPECT_EQ(loads.front().arguments.get("adUnitID").string(), expected);
    auto banner = page->bannerView();
    EXPECT_EQ(banner->superviewPtr(), page->view().get());
    EXPECT_EQ(banner->frame().height(), 50);
    EXPECT_EQ(banner->frame().width(), host.window().bounds().width());
    EXPECT_DOUBLE_EQ(banner->frame().maxY(), page->tabBar()->frame().y());
    // Neither answer of the network changes the page.
    host.waitFor([] { return false; }, 1);
    EXPECT_EQ(banner->superviewPtr(), page->view().get());
  }
  kits::OnlineConfigKit::shared().setParametersForTesting({});
}

TEST_F(ChannelsTabTest, BackFromSearchTheTopInsetGoesFrom20To64) {
  auto page = openPage();
  ui::AnimationLog::clear();
  page->qvSearchRootViewControllerDeleagteBack();
  ASSERT_FALSE(ui::AnimationLog::records().empty());
  EXPECT_DOUBLE_EQ(ui::AnimationLog::records().back().duration, 0.25);
  EXPECT_EQ(page->defaultTableContentInset().top, 64);
  EXPECT_EQ(page->defaultTableContentInset().bottom, 50);
}

}  // namespace
