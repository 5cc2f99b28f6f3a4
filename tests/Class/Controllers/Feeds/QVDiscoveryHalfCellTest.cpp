// The featured page's half tiles against the loopback API: the row heights and
// the count words per entry kind as tables, each kind's tile (the play button
// only on posts with sound, the album photo 14 points narrower beside its
// frame, the channel badge, a tile without summary), a tile's play showing the
// player's state on its side and stopped on the other, again after a reload,
// and the taps reporting their side; what is drawn is checked by pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Class/Controllers/Discovery/QVDiscoveryActivityItem.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"
#include "Class/Controllers/Feeds/QVHalfDiscoveryView.h"
#include "Class/Controllers/Feeds/QVHomeTimelineServices.h"
#include "Class/Controllers/Feeds/QVTimelineFeatureViewController.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharacterButton.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "tests/support/client/ScreenTest.h"

namespace {

constexpr const char* kHalfEntriesPath = "/api/v2/timeline/channel";
constexpr const char* kHalfBannersPath = "/api/v2/tag/recommend/general/banners";

// Only the host and the key are spliced in; "{key}", "{w}" and "{h}" stay in the text as literal
// placeholders of the URL pattern. The size in the finished path is therefore open, which is why
// the fixture answers images through a fallback instead of one route per picture.
std::string halfImage(const std::string& host, const std::string& key) {
  return R"({"urlPattern":"http://)" + host + R"(/img/{key}/{w}x{h}.jpg","key":")" + key + R"("})";
}

// A post entry; with sound its voice is "/a/<id>.mp3" on the loopback API.
std::string halfPost(const std::string& id, const std::string& host, bool sound, int played = 0,
                     const std::string& summary = "简介", const std::string& title = "频道") {
  // The audio object is there in both cases, with its URL; a post without sound differs by the
  // length "0" where one with sound has "2". The three closing braces end the audio, the post and
  // the entry.
  return R"({"type":"Post","id":"e)" + id + R"(","title":")" + title + R"(","summary":")" + summary + R"(","image":)" +
         halfImage(host, id) + R"(,"post":{"id":")" + id + R"(","playedCount":)" + std::to_string(played) +
         R"(,"author":{"id":"a1","name":"作者"},"audio":{"url":"http://)" + host + "/a/" + id + R"(.mp3","length":)" +
         (sound ? "2" : "0") + "}}}";
}

// The texts are pasted in front of the image member, so a non-empty value must end with a comma,
// while the body must not. Passing a title alone yields an entry with no summary key at all, which
// is how the tests get a tile without a description.
std::string halfEntry(const std::string& type, const std::string& id, const std::string& host, const std::string& body,
                      const std::string& texts = R"("title":"频道","summary":"简介",)") {
  return R"({"type":")" + type + R"(","id":"e)" + id + R"(",)" + texts + R"("image":)" + halfImage(host, id) + "," +
         body + "}";
}

// A comma goes in front of every entry but the first, so an empty vector still gives a valid empty
// list. With hasMore false the reply announces no further page, and the rows stay those of the
// given entries.
std::string halfPage(const std::vector<std::string>& entries) {
  std::string list;
  for (const auto& e : entries) list += (list.empty() ? "" : ",") + e;
  return R"({"meta":{"status":200,"msg":"OK"},"response":{"discoveries":{"list":[)" + list +
         R"(],"hasMore":false,"nextCursorId":"c"}}})";
}

// Builds the entry straight from JSON, without a screen or a request, for the tests that look at
// row heights and count words alone.
std::shared_ptr<QVDiscoveryItem> halfItem(const std::string& json) {
  return QVDiscoveryItem::itemWithDict(fnd::parseJson(json));
}

// One flat colour, so a single sampled pixel stands for the whole photo. The blue of 220 leaves
// room to see the album frame darken it, and the red of 40 keeps photo pixels out of the count of
// brand-red ones.
std::string halfJpeg() {
  constexpr int kSide = 64;
  std::vector<uint8_t> rgba(kSide * kSide * 4);
  // Four bytes a pixel: red, green, blue and an opaque alpha.
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = 40;
    rgba[i + 1] = 90;
    rgba[i + 2] = 220;
    rgba[i + 3] = 255;
  }
  auto jpeg = ui::Image::fromRGBA(kSide, kSide, rgba.data())->jpegData(0.9);
  return std::string(jpeg.begin(), jpeg.end());
}

class QVDiscoveryHalfCellTest : public testsupport::ScreenTest {
 protected:
  QVDiscoveryHalfCellTest() {
    // Image paths vary with the size a tile asks for, so they are answered by the fallback. A test
    // that needs real sound adds its own routes for the voices.
    api.fallback(halfJpeg(), 200, {{"Content-Type", "image/jpeg"}});
    // An empty banner list answers the screen's other request with valid JSON; without this route
    // the fallback would hand it a JPEG.
    api.route("GET", kHalfBannersPath, R"({"meta":{"status":200,"msg":"OK"},"response":{"banners":{"list":[]}}})");
  }
  // The player is one shared instance, so a post left playing here would still be there when the
  // next test starts.
  ~QVDiscoveryHalfCellTest() override { QVTFeedPlayer::getInstance()->resetForTesting(); }

  // The entries' route has to be set before the screen opens, because opening starts the request.
  // The wait needs both the request and a first tile row, as the request is counted before its
  // reply has become rows. The checks here are EXPECT, since a gtest ASSERT cannot be used in a
  // function that returns a value.
  std::shared_ptr<QVTimelineFeatureViewController> openWith(const std::vector<std::string>& entries) {
    api.route("GET", kHalfEntriesPath, halfPage(entries));
    auto screen = host.open<QVTimelineFeatureViewController>();
    EXPECT_TRUE(host.waitFor([&] { return api.requestsTo(kHalfEntriesPath) >= 1 && firstTileRow(*screen) >= 0; }));
    host.settle();
    return screen;
  }
  // Tile rows need not start at row 0, so the tests count them from the first row of the tile
  // kind. The answer is -1 while there is none, which openWith uses to tell that the reply has not
  // arrived in the table yet.
  static long firstTileRow(QVTimelineFeatureViewController& screen) {
    long i = 0;
    for (const auto& row : screen.rows()) {
      if (std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(row)) return i;
      ++i;
    }
    return -1;
  }
  // The tile row is relative: with the first tile row at 2, tile row 1 is table row 3. At least
  // one tile row must exist. The result is null when the table has no cell of this kind there, so
  // callers assert it before use.
  static std::shared_ptr<QVDiscoveryHalfCell> cellAt(QVTimelineFeatureViewController& screen, long tileRow) {
    const long row = firstTileRow(screen) + tileRow;
    return std::dynamic_pointer_cast<QVDiscoveryHalfCell>(
        screen.tableView()->cellForRowAtIndexPath(ui::IndexPath::forRow(row, 0)));
  }
  // Takes the row object from the screen's list instead of the drawn cell. The play side and the
  // height are kept on this object, while the cell shows them.
  static std::shared_ptr<QVDiscoveryHalfCellItem> rowAt(QVTimelineFeatureViewController& screen, long tileRow) {
    return std::dynamic_pointer_cast<QVDiscoveryHalfCellItem>(
        screen.rows().cellItemForRow(static_cast<uint64_t>(firstTileRow(screen) + tileRow)));
  }
  // Turns the words into comparable text: the title, a space and the part of the theme type after
  // its last '|'. A theme type without '|' is kept whole, because npos + 1 wraps to 0. A missing
  // list becomes "nil", so it cannot be mistaken for a list that is present but empty.
  static std::vector<std::string> words(const std::optional<QVDiscoveryHalfCellItem::Characters>& list) {
    std::vector<std::string> out;
    if (!list) return {"nil"};
    for (const auto& w : *list) out.push_back(w->title + " " + w->themeType.substr(w->themeType.rfind('|') + 1));
    return out;
  }
};

}  // namespace

TEST_F(QVDiscoveryHalfCellTest, RowHeightsFollowTheSummariesAndTitles) {
  // The tile width plus 65: (375 - 30) / 2 + 65 = 237.5 points. The other heights are this value
  // with something taken off.
  const double base = (375 - 30) / 2.0 + 65;
  auto font = UIFontTheme::fontWithThemeUIType(QVHalfSizeView::kCaptionTheme);
  ASSERT_TRUE(font);
  // The height of one caption line, taken from the theme font so that the test follows a font
  // change: a line height of 14.3 would give 14 + 2 = 16.
  const double line = std::floor(font->lineHeight()) + 2;
  // Nothing is fetched in this test; the host just completes the image patterns of entries that
  // are never drawn.
  const std::string host = "127.0.0.1:9";
  const std::string longText(300, 'x');
  // With title false the key is left out altogether instead of being sent empty.
  auto tag = [&](const std::string& id, const std::string& summary, bool title) {
    const std::string texts = (title ? R"("title":"频道",)" : "") + std::string(R"("summary":")") + summary + R"(",)";
    return halfItem(halfEntry("Tag", id, host, R"("tag":{"tag":"t)" + id + R"("})", texts));
  };
  struct Case {
    const char* what;
    std::vector<std::shared_ptr<QVDiscoveryItem>> entries;
    double height;
  };
  // Two rules apply on their own: a line comes off when both summaries fit one line, and 16 points
  // come off when neither entry has a title. One long summary or one title is enough to keep that
  // room for both tiles. Long text without titles gives 237.5 - 16 = 221.5. A single entry is
  // exempt from both, even when short and untitled.
  const std::vector<Case> cases = {
      {"one entry keeps the creation height", {tag("1", "短", false)}, base},
      {"two one-line summaries", {tag("1", "短", true), tag("2", "短", true)}, base - line},
      {"one long summary", {tag("1", "短", true), tag("2", longText, true)}, base},
      {"one line, one title", {tag("1", "短", false), tag("2", "短", true)}, base - line},
      {"one line, no titles", {tag("1", "短", false), tag("2", "短", false)}, base - line - 16},
      {"long, no titles", {tag("1", longText, false), tag("2", "短", false)}, base - 16},
  };
  for (const auto& c : cases) {
    // A new row for each case, so no height carries over from the case before, and the height
    // before any entries are set is checked too.
    auto row = std::make_shared<QVDiscoveryHalfCellItem>();
    EXPECT_DOUBLE_EQ(row->cellHeight(), base);
    row->setEntries(c.entries);
    EXPECT_DOUBLE_EQ(row->cellHeight(), c.height) << c.what;
    EXPECT_EQ(row->playType(), QVDiscoveryHalfCellItem::kPlayTypeNone) << c.what;
  }
}

TEST_F(QVDiscoveryHalfCellTest, CountWordsByEntryKind) {
  const std::string host = "127.0.0.1:9";
  // Built through setters because an activity parsed from a reply has no count here, as a later
  // case shows. The cast to the base type lets these entries share the table with the parsed ones.
  auto activity = [](double count, uint64_t type) {
    auto a = std::make_shared<QVDiscoveryActivityItem>();
    a->setType(6);
    a->setCount(count);
    a->setCountType(type);
    return std::static_pointer_cast<QVDiscoveryItem>(a);
  };
  struct Case {
    const char* what;
    std::shared_ptr<QVDiscoveryItem> entry;
    std::vector<std::string> words;
  };
  // A count of 0 or a missing one gives no word, so the list can be empty, while a kind without
  // words gives no list. Counts may arrive as strings: "123456" is shortened to whole
  // ten-thousands, 12万, dropping the remaining 3456. Activity count types 0, 1 and 2 choose plays,
  // likes and comments; 9 shows that another value falls to followers.
  const std::vector<Case> cases = {
      {"post", halfItem(halfPost("p1", host, true, 12)), {"12 HalfPlayWhiteButton"}},
      {"post never played", halfItem(halfPost("p0", host, true, 0)), {}},
      {"album",
       halfItem(halfEntry("Album", "1", host, R"("album":{"id":"al1","likesCount":3})")),
       {"3 HalfLikeWhiteButton"}},
      {"channel",
       halfItem(halfEntry("Tag", "1", host, R"("tag":{"tag":"t","count":"123456"})")),
       {"12万 HalfRUXIWhiteButton"}},
      {"person",
       halfItem(halfEntry("User", "1", host, R"("user":{"id":"u1","totalPlayedCount":7,"followerCount":2})")),
       {"7 HalfPlayWhiteButton", "2 HalfFollowerWhiteButton"}},
      {"person with followers only",
       halfItem(halfEntry("User", "2", host, R"("user":{"id":"u2","followerCount":2})")),
       {"2 HalfFollowerWhiteButton"}},
      {"person with neither", halfItem(halfEntry("User", "3", host, R"("user":{"id":"u3"})")), {}},
      {"activity plays", activity(5, 0), {"5 HalfPlayWhiteButton"}},
      {"activity likes", activity(5, 1), {"5 HalfLikeWhiteButton"}},
      {"activity comments", activity(5, 2), {"5 HalfCommentWhiteButton"}},
      {"activity other", activity(5, 9), {"5 HalfFollowerWhiteButton"}},
      {"activity from a reply (no count)", halfItem(halfEntry("Activity", "1", host, R"("gotoPage":{"type":3})")), {}},
      {"no kind with words", halfItem(halfEntry("Users", "1", host, R"("users":[])")), {"nil"}},
  };
  for (const auto& c : cases) {
    // Stops at an entry that did not parse, before the builder is given a null one.
    ASSERT_TRUE(c.entry) << c.what;
    EXPECT_EQ(words(QVDiscoveryHalfCellItem::charactersArrayWithDiscoveryItem(c.entry)), c.words) << c.what;
  }
  // Each builder answers nil for an object of another class; the icons' sizes.
  auto post = halfItem(halfPost("p1", host, true, 12));
  // A post's base item goes to the album builder, and a plain discovery entry to the activity
  // builder; both must answer with no list instead of reading the wrong class.
  EXPECT_FALSE(QVDiscoveryHalfCellItem::charactersArrayWithAlbumItem(post->baseItem()));
  EXPECT_FALSE(QVDiscoveryHalfCellItem::charactersArrayWithDiscoveryActivityItem(post));
  // The word is copied out of the temporary list, so it stays valid after this statement.
  auto word = QVDiscoveryHalfCellItem::charactersArrayWithDiscoveryItem(post)->front();
  EXPECT_GE(word->iconWidth, 11) << "at least the 11 points asked, and the theme icon's width";
  EXPECT_TRUE(word->imageRight);
  EXPECT_EQ(word->lineMargin, 1);
  EXPECT_EQ(word->height, 15);
}

TEST_F(QVDiscoveryHalfCellTest, EachKindDrawsItsTile) {
  const std::string h = api.host();
  // Seven entries pair up in order into four rows: post and album, channel and person, silent post
  // and activity, and a last channel alone.
  auto screen = openWith({
      halfPost("p1", h, true, 12),
      halfEntry("Album", "2", h, R"("album":{"id":"al2","likesCount":3})"),
      halfEntry("Tag", "3", h, R"("tag":{"tag":"t3","count":4})"),
      halfEntry("User", "4", h, R"("user":{"id":"u4","totalPlayedCount":7,"followerCount":2})"),
      halfPost("p5", h, false, 0),
      halfEntry("Activity", "6", h, R"("gotoPage":{"type":3,"param":"x"})", R"("title":"活动",)"),
      halfEntry("Tag", "7", h, R"("tag":{"tag":"t7"})"),
  });
  const double w = (375 - 30) / 2.0;
  auto first = cellAt(*screen, 0);
  ASSERT_TRUE(first);
  // Photos arrive after the rows do. The pixel checks below read them from one picture, so both
  // must be in place before it is rendered.
  ASSERT_TRUE(host.waitFor([&] {
    return first->leftView()->photoImageView()->image() != nullptr &&
           first->rightView()->photoImageView()->image() != nullptr;
  }));
  // Anything still animating would be drawn halfway and give mixed colours.
  ASSERT_TRUE(host.finishAnimations());
  // This picture shows the table before it is scrolled, so each rectangle looked up in it must be
  // computed before the scroll further down.
  auto picture = host.render();
  picture.write("featured-tiles");

  // Post with sound beside an album: the play button only on the post; the
  // album's photo 14 points narrower under its frame.
  EXPECT_FALSE(first->leftView()->playButton()->isHidden());
  EXPECT_TRUE(first->rightView()->playButton()->isHidden());
  EXPECT_DOUBLE_EQ(first->leftView()->photoImageView()->frame().size.width, w);
  // 172.5 - 14 = 158.5 points.
  EXPECT_DOUBLE_EQ(first->rightView()->photoImageView()->frame().size.width, w - 14);
  EXPECT_FALSE(first->rightView()->albumCover()->isHidden());
  EXPECT_TRUE(first->leftView()->albumCover()->isHidden());
  for (const auto& tile : {first->leftView(), first->rightView()}) {
    EXPECT_TRUE(tile->avatarView()->isHidden());
    EXPECT_FALSE(tile->charactersView()->isHidden());
    EXPECT_EQ(tile->referTagLabel()->text(), "频道");
  }
  // A channel's badge; a person's two counts.
  auto second = cellAt(*screen, 1);
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->leftView()->tagImageView()->isHidden());
  EXPECT_TRUE(second->leftView()->tagImageView()->image());
  EXPECT_TRUE(second->rightView()->tagImageView()->isHidden());
  // Index 1 is the second word, the followers; it shows because this person has both counts, 7
  // plays and 2 followers.
  EXPECT_FALSE(second->rightView()->charactersView()->buttonWithIndex(1)->isHidden());
  for (const auto& tile : {second->leftView(), second->rightView()}) EXPECT_TRUE(tile->playButton()->isHidden());
  // A post without sound has no play button; an entry without summary puts its
  // channel line 12 points under the photo; a row of one hides its right tile.
  // Drawn: the channel names in the brand red under the photos, the album's
  // darker frame over its photo, the channel badge in the corner.
  auto rectOf = [](const std::shared_ptr<ui::View>& v) { return v->convertRectToView(v->bounds(), nullptr); };
  // The test photo (40, 90, 220) fails this on red and on blue, so photo pixels are not counted as
  // lettering or badge.
  auto red = [](uint32_t c) {
    return testsupport::pixels::red(c) > 170 && testsupport::pixels::green(c) < 110 &&
           testsupport::pixels::blue(c) < 100;
  };
  // The limits are low bounds, not exact counts: the softened edges of the letters fall outside
  // the red range and vary with the font.
  EXPECT_GT(picture.countWhere(rectOf(first->leftView()->referTagLabel()), red), 20u);
  EXPECT_GT(picture.countWhere(rectOf(second->leftView()->tagImageView()), red), 100u);
  // Samples one pixel in the middle of the view's width, 30 points below its top edge. A bare
  // photo reads close to its blue of 220, give or take the JPEG rounding, hence the limit of 200.
  auto blueAt = [&](const std::shared_ptr<ui::View>& v) {
    const ui::Rect r = rectOf(v);
    return testsupport::pixels::blue(picture.rgbaAt({r.midX(), r.origin.y + 30}));
  };
  EXPECT_GT(blueAt(first->leftView()->photoImageView()), 200);
  EXPECT_LT(blueAt(first->rightView()->photoImageView()), 190) << "the album frame darkens its photo";
  auto third = cellAt(*screen, 2);
  ASSERT_TRUE(third);
  EXPECT_TRUE(third->leftView()->playButton()->isHidden());
  EXPECT_TRUE(third->rightView()->descriptionLabel()->isHidden());
  EXPECT_DOUBLE_EQ(third->rightView()->referTagLabel()->frame().origin.y,
                   third->rightView()->photoImageView()->frame().maxY() + 12);
  // The fourth tile row lies further down, and a table hands out cells for the rows it shows, so
  // it is scrolled into view before its cell is asked for.
  screen->tableView()->scrollToRowAtIndexPath({0, firstTileRow(*screen) + 3}, ui::TableViewScrollPosition::Middle,
                                              false);
  host.settle();
  auto fourth = cellAt(*screen, 3);
  ASSERT_TRUE(fourth);
  EXPECT_TRUE(fourth->rightView()->isHidden());
  // A row with one entry keeps the full 237.5 points although its tile has a summary of one line.
  EXPECT_DOUBLE_EQ(rowAt(*screen, 3)->cellHeight(), w + 65);
}

TEST_F(QVDiscoveryHalfCellTest, PlayingTheLeftTileShowsItsStateThereAndStoppedOnTheRight) {
  // Real speech, since the player has to load and play it to reach the playing state. The paths in
  // the loop match the voice URLs that halfPost writes for these ids.
  const std::string voice = testsupport::sourceFileText("tests/fixtures/media/speech.mp3");
  for (const char* id : {"p1", "p2"})
    api.routes.add("GET", std::string("/a/") + id + ".mp3", {200, voice, {{"Content-Type", "audio/mpeg"}}});
  const std::string h = api.host();
  auto screen = openWith({halfPost("p1", h, true), halfPost("p2", h, true)});
  auto cell = cellAt(*screen, 0);
  auto row = rowAt(*screen, 0);
  ASSERT_TRUE(cell && row);
  auto player = QVTFeedPlayer::getInstance();

  host.driver().tapView(*cell->leftView()->playButton());
  // The play type is a set of flags, so each side is tested by its own bit instead of comparing
  // the whole value.
  EXPECT_TRUE(row->playType() & QVDiscoveryHalfCellItem::kPlayTypeLeft);
  EXPECT_FALSE(row->playType() & QVDiscoveryHalfCellItem::kPlayTypeRight);
  EXPECT_TRUE(row->isPlayingLeft());
  EXPECT_EQ(row->playerPostItem()->qvId(), "p1");
  // Right after the tap the button may be at 1 or already at 2, so both pass; the wait below then
  // insists on 2.
  EXPECT_TRUE(cell->leftView()->playButton()->playerState() == 1 || cell->leftView()->playButton()->playerState() == 2);
  EXPECT_EQ(cell->rightView()->playButton()->playerState(), 0u);
  // The cell is looked up again on every poll, because the table may show another cell object for
  // the row by then.
  ASSERT_TRUE(host.waitFor([&] { return cellAt(*screen, 0)->leftView()->playButton()->playerState() == 2; }));
  EXPECT_EQ(cellAt(*screen, 0)->rightView()->playButton()->playerState(), 0u);
  EXPECT_EQ(player->playlist()->playlistPostItems().size(), 2u);

  // A reload while it plays finds the playing side from the player again.
  row->setPlayType(QVDiscoveryHalfCellItem::kPlayTypeNone);
  // The row's side was cleared just before, so a left flag seen after this reload has been worked
  // out anew from the player.
  screen->tableView()->reloadData();
  host.settle();
  cell = cellAt(*screen, 0);
  EXPECT_TRUE(row->playType() & QVDiscoveryHalfCellItem::kPlayTypeLeft);
  EXPECT_EQ(cell->leftView()->playButton()->playerState(), 2u);
  EXPECT_EQ(cell->rightView()->playButton()->playerState(), 0u);
  auto picture = host.render();
  picture.write("featured-tile-playing");

  // The right tile takes over: it plays, the left one shows stopped.
  host.driver().tapView(*cell->rightView()->playButton());
  // Taking over must move the flag: the right bit is set and the left one cleared, or both tiles
  // would show as playing.
  EXPECT_TRUE(row->playType() & QVDiscoveryHalfCellItem::kPlayTypeRight);
  EXPECT_FALSE(row->playType() & QVDiscoveryHalfCellItem::kPlayTypeLeft);
  EXPECT_FALSE(row->isPlayingLeft());
  ASSERT_TRUE(host.waitFor([&] { return cellAt(*screen, 0)->rightView()->playButton()->playerState() == 2; }));
  EXPECT_EQ(cellAt(*screen, 0)->leftView()->playButton()->playerState(), 0u);
  // With no last post the comparison is made against an empty optional, so the test fails with a
  // message instead of following a null pointer.
  EXPECT_EQ(player->lastPlayingPostItem() ? player->lastPlayingPostItem()->qvId() : std::nullopt, "p2");
}

TEST_F(QVDiscoveryHalfCellTest, TapsReportTheirSide) {
  std::vector<std::string> opened;
  auto& services = QVHomeTimelineServices::shared();
  // Stands in for the navigation and records what would have been opened. A null album is noted as
  // "?", one without an id as an empty name.
  services.pushAlbumScreen = [&](const auto&, const auto& album) {
    opened.push_back("album " + (album ? album->qvId().value_or("") : std::string("?")));
  };
  services.pushTagScreen = [&](const auto&, const auto& tag) {
    opened.push_back("tag " + (tag ? tag->tag().value_or("") : std::string("?")));
  };
  const std::string h = api.host();
  // The two entries have different titles, so the recorded channel name tells which side reported
  // the tap.
  auto screen =
      openWith({halfPost("p1", h, true, 0, "简介", "左频道"),
                halfEntry("Album", "2", h, R"("album":{"id":"al2"})", R"("title":"右频道","summary":"简介",)")});
  auto cell = cellAt(*screen, 0);
  ASSERT_TRUE(cell);
  // The views carry tags of their own; these are the values on the right side's photo, description
  // and play button.
  EXPECT_EQ(cell->rightView()->photoImageView()->tag(), 11);
  EXPECT_EQ(cell->rightView()->descriptionLabel()->tag(), 1001);
  EXPECT_EQ(cell->rightView()->playButton()->tag(), 101);
  host.driver().tapView(*cell->rightView()->photoImageView());
  host.driver().tapView(*cell->rightView()->referTagLabel());
  host.driver().tapView(*cell->leftView()->referTagLabel());
  // Comparing the whole list checks the order too, and that each of the three taps opened exactly
  // one screen. Neither entry is a channel, so the names opened are the titles of the entries.
  EXPECT_EQ(opened, (std::vector<std::string>{"album al2", "tag 右频道", "tag 左频道"}));
}
