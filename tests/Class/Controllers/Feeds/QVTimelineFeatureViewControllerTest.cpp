// The featured timeline against the loopback API: the banner carousel and the
// tiles two a row, ids shown once until the next first page, entries of other
// types dropped, native ads at every tenth row from the seventh when the online
// parameters allow and enough ads loaded ("[推广] " before the ad's text), the
// per-version switch, taps by entry type, and a tile's play queuing the featured
// playlist without ads; what is drawn is checked by pixels.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHeadlineCellItem.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableMoreCellItem.h"
#include "Class/RUXI-Common/Lists/FWTablePlaceholderCellItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Kits/NativeAdKit.h"
#include "Platform/Kits/OnlineConfigKit.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/IndexPathObject.h"
#include "tests/support/client/ScreenTest.h"

namespace {

// Banners and entries come from separate requests. The tests replace the entries route between
// loads to play the next page or a reload, while the banners route stays as the fixture set it.
constexpr const char* kBannersPath = "/api/v2/tag/recommend/general/banners";
constexpr const char* kEntriesPath = "/api/v2/timeline/channel";

// The response is pasted in as it is, so it must already be valid JSON.
std::string featureEnvelope(const std::string& response) {
  return R"({"meta":{"status":200,"msg":"OK"},"response":)" + response + "}";
}

// The braces around key, w and h are literal text in the reply, a pattern for the client to fill
// in. The host is the test service, so the resulting image requests reach the fixture's fallback
// picture.
std::string featureImage(const std::string& host, const std::string& key) {
  return R"({"urlPattern":"http://)" + host + R"(/img/{key}/{w}x{h}.jpg","key":")" + key + R"("})";
}

// An entry: "P<n>" a post, "A<n>" an album, "T<n>" a tag, "U<n>" a person, "G<n>" a go-to page,
// "X<n>" a people group (never tiled); ids "d<n>".
std::string featureEntry(const std::string& code, const std::string& host) {
  // Everything after the letter is the number, so "P12" gives entry id "d12", image key "k12" and
  // post id "p12".
  const std::string n = code.substr(1);
  // A run of fields without the enclosing braces: each case below puts the type before it and its
  // own payload after it.
  const std::string id = R"("id":"d)" + n + R"(","title":"标题)" + n + R"(","summary":"简介)" + n + R"(","image":)" +
                         featureImage(host, "k" + n);
  switch (code[0]) {
    // The entry id "d<n>" and the post id "p<n>" differ on purpose: tile checks compare the first,
    // playlist and tap checks the second.
    case 'P':
      return R"({"type":"Post",)" + id + R"(,"post":{"id":"p)" + n +
             R"(","author":{"id":"a1","name":"作者"},"audio":{"url":"http://127.0.0.1:9/a.mp3","length":2}}})";
    case 'A': return R"({"type":"Album",)" + id + R"(,"album":{"id":"al)" + n + R"(","title":"专辑"}})";
    case 'T': return R"({"type":"Tag",)" + id + R"(,"tag":{"tag":"频道)" + n + R"("}})";
    case 'U': return R"({"type":"User",)" + id + R"(,"user":{"id":"u)" + n + R"(","name":"人"}})";
    case 'G': return R"({"type":"Activity",)" + id + R"(,"gotoPage":{"type":3,"param":"x"}})";
    // Any other letter lands here, not only X.
    default: return R"({"type":"Users",)" + id + R"(,"users":[]})";
  }
}

// The cursor is the same on each page, so a test tells pages apart by the route it sets and not by
// what the client sends back.
std::string entriesPage(const std::vector<std::string>& codes, bool hasMore, const std::string& host) {
  std::string list;
  // The comma is chosen before the entry is appended, so the first entry gets none and an empty
  // list of codes stays a valid empty array.
  for (const auto& code : codes) list += (list.empty() ? "" : ",") + featureEntry(code, host);
  return featureEnvelope(R"({"discoveries":{"list":[)" + list + R"(],"hasMore":)" + (hasMore ? "true" : "false") +
                         R"(,"nextCursorId":"c"}})");
}

// The second argument is a count and not the last number: posts(1, 2) gives P1 and P2.
std::vector<std::string> posts(int first, int count) {
  std::vector<std::string> codes;
  for (int i = first; i < first + count; ++i) codes.push_back("P" + std::to_string(i));
  return codes;
}

std::string bannersReply(int count, const std::string& host) {
  std::string list;
  for (int i = 0; i < count; ++i)
    list += std::string(list.empty() ? "" : ",") + R"({"id":"b)" + std::to_string(i) + R"(","image":)" +
            featureImage(host, "b" + std::to_string(i)) + R"(,"gotoPage":{"type":3,"param":"b"}})";
  return featureEnvelope(R"({"banners":{"list":[)" + list + "]}}");
}

// One flat blue, so a pixel test can tell a loaded picture from the page around it. The colour
// checks leave some room around 40, 90, 220 because JPEG does not keep colours exactly.
std::string featureJpeg() {
  constexpr int kSide = 64;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 40;
    rgba[i + 1] = 90;
    rgba[i + 2] = 220;
    rgba[i + 3] = 255;
  }
  auto jpeg = ui::Image::fromRGBA(kSide, kSide, rgba.data())->jpegData(0.9);
  return std::string(jpeg.begin(), jpeg.end());
}

// Runs the real screen against routed replies, with helpers that read the tiles back from its rows
// and imitate what a tile sends when pressed.
class QVTimelineFeatureViewControllerTest : public testsupport::ScreenTest {
 protected:
  QVTimelineFeatureViewControllerTest() {
    // Each request without a route gets the picture, which covers every image url the replies
    // contain.
    api.fallback(featureJpeg(), 200, {{"Content-Type", "image/jpeg"}});
    api.route("GET", kBannersPath, bannersReply(2, api.host()));
  }
  // The player is shared by the whole process, so a playlist queued by one test would otherwise
  // still be there in the next.
  ~QVTimelineFeatureViewControllerTest() override { QVTFeedPlayer::getInstance()->resetForTesting(); }

  // The route must be in place before the screen opens, as opening starts the load. The codes need
  // at least one entry that can be tiled, or the wait for a tile row runs out and the test fails.
  std::shared_ptr<QVTimelineFeatureViewController> openWith(const std::vector<std::string>& codes,
                                                            bool hasMore = false) {
    api.route("GET", kEntriesPath, entriesPage(codes, hasMore, api.host()));
    auto screen = host.open<QVTimelineFeatureViewController>();
    // A request that has arrived does not mean its reply has become rows, so both are awaited.
    EXPECT_TRUE(host.waitFor([&] { return api.requestsTo(kEntriesPath) >= 1 && tileRows(*screen) > 0; }));
    host.settle();
    return screen;
  }
  // Counts rows and not tiles: five entries make three rows, the last with its right side open.
  static size_t tileRows(QVTimelineFeatureViewController& screen) {
    size_t n = 0;
    for (const auto& row : screen.rows())
      if (std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row)) ++n;
    return n;
  }
  // Reads left to right, row by row. An ad has no id and appears as "ad", so it still counts in
  // the size.
  static std::vector<std::string> tileIds(QVTimelineFeatureViewController& screen) {
    std::vector<std::string> ids;
    for (const auto& row : screen.rows())
      if (auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row))
        for (const auto& entry : tiles->entries()) ids.push_back(entry->qvId().value_or("ad"));
    return ids;
  }
  // Builds the dictionary a tile row sends with a press. The control's tag picks the tile, 10 for
  // the left and 11 for the right, and the user value carries the play type for a press on the
  // play button.
  static fnd::Value tileInfo(const FWTableCellItemRef& row, int tag, const fnd::Value& user = {}) {
    auto control = std::make_shared<ui::Button>(ui::Rect{});
    control->setTag(tag);
    return fnd::Value(fnd::Dictionary{{"FWTableCellItem", fnd::Value(std::static_pointer_cast<fnd::Object>(row))},
                                      {"FWTableControl", fnd::Value(std::static_pointer_cast<fnd::Object>(control))},
                                      {"FWTableUserInfo", user}});
  }
  // Must run before the load or check that is meant to see it. With no perVersion the key is left
  // out altogether, which is a different case from a value of "0".
  void allowAds(const std::string& showFeed, std::optional<std::string> perVersion, size_t ads) {
    fnd::Dictionary params{{"showFeed", fnd::Value(showFeed)},
                           {"GDT_Info", fnd::Value(R"({"appkey":"k1","placementId":"p1"})")}};
    // The key ends in the running bundle's short version, so it is built here and not written out.
    if (perVersion)
      params.set(fnd::format("showFeed_%@", fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey)),
                 fnd::Value(*perVersion));
    kits::OnlineConfigKit::shared().setParametersForTesting(params);
    std::vector<fnd::Dictionary> list;
    for (size_t i = 0; i < ads; ++i)
      list.push_back(fnd::Dictionary{{"icon", fnd::Value("http://" + api.host() + "/ad" + std::to_string(i) + ".jpg")},
                                     {"desc", fnd::Value("广告" + std::to_string(i))},
                                     {"title", fnd::Value("推广" + std::to_string(i))}});
    kits::NativeAdKit::shared().setAdsForTesting(list);
  }
};

}  // namespace

TEST_F(QVTimelineFeatureViewControllerTest, BannersAndTilesBuildTwoARowAndAreDrawn) {
  auto screen = openWith({"P1", "A2", "T3", "U4", "G5", "X6"});
  // openWith waits only for the entries; the banners have their own request and may arrive later.
  ASSERT_TRUE(host.waitFor([&] { return screen->headlineCellItem()->banners().size() == 2; }));
  host.settle();
  auto rows = screen->rows();
  EXPECT_EQ(rows.cellItemForRow(0), screen->headlineCellItem());
  EXPECT_EQ(screen->headlineCellItem()->cellHeight(), 375 * 0.46875);
  // Six entries arrive and five are tiled, which gives the rows d1 d2, d3 d4 and d5 alone.
  EXPECT_EQ(tileIds(*screen), (std::vector<std::string>{"d1", "d2", "d3", "d4", "d5"})) << "a people group never tiles";
  EXPECT_EQ(tileRows(*screen), 3u);
  EXPECT_NE(std::dynamic_pointer_cast<FWTablePlaceholderCellItem>(rows.lastCellItem()), nullptr);

  auto headline = std::dynamic_pointer_cast<QVDiscoveryHeadlineCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(0, 0)));
  auto tiles = std::dynamic_pointer_cast<QVDiscoveryHalfCell>(
      screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(1, 0)));
  ASSERT_NE(headline, nullptr);
  ASSERT_NE(tiles, nullptr);
  // The pictures load after the rows are built, so the pixel checks below would fail on an early
  // render.
  ASSERT_TRUE(host.waitFor([&] {
    return headline->scrollView()->imageViews()[0]->image() && tiles->leftView()->photoImageView()->image() &&
           tiles->rightView()->photoImageView()->image();
  }));
  // A picture still being animated in would have blended colours and miss the limits below.
  ASSERT_TRUE(host.finishAnimations());
  auto picture = host.render();
  picture.write("featured");
  auto blue = [](uint32_t rgba) {
    return testsupport::pixels::blue(rgba) > 180 && testsupport::pixels::red(rgba) < 90 &&
           testsupport::pixels::green(rgba) < 130;
  };
  const double bannerHeight = 375 * 0.46875;
  // The factor 4 is pixels per point of area at double scale. The banner covers 375 * 175.78
  // points, about 263,700 pixels, of which nine tenths must be blue.
  EXPECT_GT(picture.countWhere({0, 64, 375, bannerHeight}, blue), 0.9 * 375 * bannerHeight * 4);
  const ui::Rect left =
      tiles->leftView()->photoImageView()->convertRectToView(tiles->leftView()->photoImageView()->bounds(), nullptr);
  const ui::Rect right =
      tiles->rightView()->photoImageView()->convertRectToView(tiles->rightView()->photoImageView()->bounds(), nullptr);
  // The photos under their overlays (the post's shadow and play button, the album's frame).
  auto bluish = [](uint32_t rgba) {
    // The blue limit drops from 180 to 120 because the overlays darken the photo. For the same
    // reason only 85 percent of the area is asked for.
    return testsupport::pixels::blue(rgba) > 120 && testsupport::pixels::red(rgba) < 90 &&
           testsupport::pixels::green(rgba) < 130;
  };
  EXPECT_GT(picture.countWhere(left, bluish), 0.85 * left.width() * left.height() * 4);
  EXPECT_GT(picture.countWhere(right, bluish), 0.85 * right.width() * right.height() * 4);
  // The probe sits at x = 187.5, the middle of the screen, where blue would mean the two tiles
  // touch.
  EXPECT_FALSE(blue(picture.rgbaAt({375 / 2.0, left.midY()}))) << "a gap between the tiles";
}

TEST_F(QVTimelineFeatureViewControllerTest, AnIdIsShownOnceUntilTheNextFirstPage) {
  auto screen = openWith({"P1", "P2", "P3"}, true);
  // Two of the three ids are already on screen and in another order, so only d4 may be added and
  // the earlier tiles must not move.
  api.route("GET", kEntriesPath, entriesPage({"P2", "P4", "P1"}, false, api.host()));
  screen->moreItemsWillLoadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return api.requestsTo(kEntriesPath) >= 2 && tileIds(*screen).size() == 4; }));
  host.settle();
  EXPECT_EQ(tileIds(*screen), (std::vector<std::string>{"d1", "d2", "d3", "d4"}));
  // The first page left d3 alone in the second row, so d4 has to fill that row and not start a
  // third.
  EXPECT_EQ(tileRows(*screen), 2u) << "the new entry became the right tile of the open row";

  // Both ids were shown before. They appear again, in the new order, only if a first page clears
  // the memory of shown ids.
  api.route("GET", kEntriesPath, entriesPage({"P2", "P1"}, false, api.host()));
  screen->itemsWillReloadWithTableView(*screen->tableView());
  ASSERT_TRUE(host.waitFor([&] { return tileIds(*screen) == std::vector<std::string>{"d2", "d1"}; }));
}

TEST_F(QVTimelineFeatureViewControllerTest, AdsStartEveryTenthRowFromTheSeventhWhileEnoughLoaded) {
  allowAds("1", std::nullopt, 1);
  auto screen = openWith(posts(1, 2));
  // The ad has to be there before the reload, because the rows are laid out with the ads loaded at
  // that moment.
  ASSERT_TRUE(host.waitFor([&] { return screen->nativeAdDataArray() && screen->nativeAdDataArray()->size() == 1; }));
  // Carousel + 5 full rows (N = 6), then 2 more entries; later N = 16 wants a second ad.
  api.route("GET", kEntriesPath, entriesPage(posts(1, 12 + 20), false, api.host()));
  screen->itemsWillReloadWithTableView(*screen->tableView());
  // 33 tiles are the 32 posts and one ad.
  ASSERT_TRUE(host.waitFor([&] { return tileIds(*screen).size() >= 33; }));
  host.settle();
  auto rows = screen->rows();
  // Row 0 is the carousel and rows 1 to 5 hold d1 to d10, so the ad opens row 6 and pushes d11 to
  // its right side.
  auto adRow = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(rows.cellItemForRow(6));
  ASSERT_NE(adRow, nullptr);
  ASSERT_EQ(adRow->entries().size(), 2u);
  EXPECT_EQ(adRow->entries()[0]->type(), 9u);
  EXPECT_EQ(adRow->entries()[0]->summary(), "[推广] 广告0");
  EXPECT_EQ(adRow->entries()[0]->title(), "推广0");
  EXPECT_EQ(adRow->entries()[1]->qvId(), "d11");
  // The next ad place is 6 + 10 = 16. With one ad already used, the row simply continues with d30
  // and d31.
  auto later = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(rows.cellItemForRow(16));
  ASSERT_NE(later, nullptr);
  EXPECT_NE(later->entries()[0]->type(), 9u) << "one ad loaded: no second ad tile";
  EXPECT_EQ(kits::NativeAdKit::shared().callsNamed("attachAd").size(), 1u);

  // The ad is never queued; a tap on its tile is the kit's click.
  for (const auto& post : screen->playlistPostItems()) EXPECT_TRUE(post->qvId().has_value());
  // All 32 posts are queued though there are 33 tiles.
  EXPECT_EQ(screen->playlistPostItems().size(), 32u);
  // Tag 10 is the left tile, which is where the ad sits in this row.
  screen->discoveryHalfCellPostPressedWithInfo(tileInfo(adRow, 10));
  EXPECT_EQ(kits::NativeAdKit::shared().callsNamed("clickAd").size(), 1u);
}

TEST_F(QVTimelineFeatureViewControllerTest, ThePerVersionSwitchDecidesAndTheFlagStaysUntilItSaysNo) {
  // Reads the running total of recorded loads, so the steps below compare it before and after each
  // check.
  auto loads = [] { return kits::NativeAdKit::shared().callsNamed("loadAd").size(); };
  allowAds("0", std::nullopt, 2);
  auto screen = openWith(posts(1, 2));
  EXPECT_FALSE(screen->showGDTFeedAd());
  EXPECT_EQ(loads(), 0u);
  struct Step {
    const char* showFeed;
    std::optional<std::string> perVersion;
    bool on;
  };
  // The steps share one screen and depend on their order. "1" turns ads on against showFeed "0"; a
  // missing value and "x" then leave them on; "0" turns them off against showFeed "1". Moved to
  // the front, the second and third steps would start from a flag that is off.
  const Step steps[] = {{"0", "1", true}, {"0", std::nullopt, true}, {"0", "x", true}, {"1", "0", false}};
  for (const auto& step : steps) {
    allowAds(step.showFeed, step.perVersion, 2);
    const size_t before = loads();
    screen->checkShouldShowGDTNativeAd();
    EXPECT_EQ(screen->showGDTFeedAd(), step.on);
    // Each check that ends with ads on loads again, even if the flag was already on.
    EXPECT_EQ(loads(), before + (step.on ? 1 : 0));
  }
  // GDT_Info that is no object with both strings loads nothing.
  kits::OnlineConfigKit::shared().setParametersForTesting(
      fnd::Dictionary{{"showFeed", fnd::Value("1")}, {"GDT_Info", fnd::Value(R"({"appkey":7})")}});
  // showFeed "1" without a per-version value is enough for ads in the test above, so here the
  // missing load is due to GDT_Info: its appkey is a number and its placementId is absent.
  const size_t before = loads();
  screen->checkShouldShowGDTNativeAd();
  EXPECT_EQ(loads(), before);
}

TEST_F(QVTimelineFeatureViewControllerTest, TileTapsOpenByTypeAndPlayQueuesTheFeaturedPlaylist) {
  std::vector<std::string> opened;
  auto& services = QVHomeTimelineServices::shared();
  services.pushPostScreen = [&](const auto&, const auto& post, const auto& playlist, const auto& referTag) {
    // The record holds the post id, the size of the playlist passed along and the refer tag, so
    // one string comparison covers all three.
    opened.push_back("post " + post->qvId().value_or("") + " " + std::to_string(playlist.size()) + " " +
                     referTag.value_or(""));
  };
  // The question mark records a call that came without its object, so such a call fails the
  // comparison instead of passing as an opened screen.
  services.pushAlbumScreen = [&](const auto&, const auto& album) { opened.push_back(album ? "album" : "album?"); };
  services.pushTagScreen = [&](const auto&, const auto& tag) { opened.push_back(tag ? "tag" : "tag?"); };
  services.pushProfileScreen = [&](const auto&, const auto& person) {
    opened.push_back(person ? "person" : "person?");
  };
  services.handlePushWithItem = [&](const auto& target, bool, bool) { opened.push_back(target ? "goto" : "goto?"); };
  auto screen = openWith({"P1", "A2", "T3", "U4", "G5", "P6"});
  auto rows = screen->rows();
  std::vector<std::shared_ptr<QVDiscoveryHalfCellItem>> tiles;
  for (const auto& row : rows)
    if (auto t = std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row)) tiles.push_back(t);
  ASSERT_EQ(tiles.size(), 3u);
  // Nine presses give six screens: tags 10 and 11 open the left and right tile, and 12 matches no
  // tile and opens nothing. Both posts carry a playlist of 2, since only P1 and P6 are posts, and
  // their title as the refer tag.
  for (const auto& row : tiles)
    for (int tag : {10, 11, 12}) screen->discoveryHalfCellPostPressedWithInfo(tileInfo(row, tag));
  EXPECT_EQ(opened, (std::vector<std::string>{"post p1 2 标题1", "album", "tag", "person", "goto", "post p6 2 标题6"}));

  // The right tile of the last row plays p6 with the whole featured playlist.
  screen->discoveryHalfCellPlayButtonPressedWithInfo(tileInfo(tiles[2], 11, fnd::Value(int64_t{4})));
  EXPECT_FALSE(tiles[2]->isPlayingLeft());
  EXPECT_EQ(tiles[2]->playType(), 4);
  // The queue keeps the page order and leaves out the album, tag, person and go-to tiles. It
  // starts with p1 although p6 was pressed; the pressed post shows only in the row's player item.
  auto queued = QVTFeedPlayer::getInstance()->playlist()->playlistPostItems();
  ASSERT_EQ(queued.size(), 2u);
  EXPECT_EQ(queued[0]->qvId(), "p1");
  EXPECT_EQ(queued[1]->qvId(), "p6");
  EXPECT_EQ(tiles[2]->playerPostItem()->qvId(), "p6");
}
