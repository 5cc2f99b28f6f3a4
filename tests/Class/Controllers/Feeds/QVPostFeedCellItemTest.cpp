// The feed rows' items: caption text and mention links (the examples, and
// random captions with astral emoji against a Python reference), blanks and
// the four-line cap, the card's layout values at 320, 375 and 414 points, the
// styles' flags, the heart, badge and operation bar texts and gaps, and the
// heights of like activities.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Class/Controllers/Feeds/QVLikeFeedCellItem.h"
#include "Class/Controllers/Feeds/QVPostFeedCell.h"
#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/Feeds/QVSimplePostFeedCell.h"
#include "Class/Controllers/PostDetail/QVPostOperationView.h"
#include "Class/RUXI-Common/Items/QVLikeFeedItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using Caption = QVPostFeedCellItem::CaptionResult;
using Link = QVPostFeedCellItem::CaptionLink;

// Without names no mention can be resolved, so each group stays in the text as written. The emoji
// table relies on that default.
Caption feedCaption(const std::string& text, std::map<std::string, std::string> names = {}) {
  return QVPostFeedCellItem::captionWithInput({text, std::move(names)});
}

// Builds feed items by hand, with no service behind them. Tests set the screen width first and
// build cards or bars afterwards, because the expected sizes depend on that width.
class FeedItemsTest : public ::testing::Test {
 protected:
  // Replaces the whole set of current device facts; everything but the width takes its default
  // value.
  void useScreenWidth(double width) {
    fnd::DeviceFacts facts;
    facts.screenWidth = width;
    fnd::Device::setCurrentForTesting(facts);
  }
  // The device facts outlive a single test, so they are put back here. A destructor also runs when
  // an ASSERT leaves the test early.
  ~FeedItemsTest() override { fnd::Device::resetForTesting(); }

  // A post entry with the given parts (nil parts left out).
  static std::shared_ptr<QVPostFeedItem> entry(std::optional<std::string> title, std::optional<std::string> tag,
                                               std::string authorName, std::optional<std::string> captionEx = {}) {
    auto post = std::make_shared<QVPostItem>();
    post->setQvId("p1");
    post->setTitle(std::move(title));
    post->setCaptionEx(std::move(captionEx));
    // Without a tag the tag list is never set, which is how the tests reach an empty refer tag of
    // width 0.
    if (tag) {
      auto t = std::make_shared<QVTagItem>();
      t->setTag(*tag);
      post->setTagItems(std::vector<std::shared_ptr<QVTagItem>>{t});
    }
    auto author = std::make_shared<QVPersonItem>();
    author->setName(std::move(authorName));
    post->setAuthor(author);
    auto feed = std::make_shared<QVPostFeedItem>();
    // Entries carrying a post are type 1 here; the like activities further down use type 2.
    feed->setType(1);
    feed->setPostItem(post);
    return feed;
  }
  // Gives a style 0 item whose caption is not yet measured: captionHeight() stays 0 until
  // calculateCaptionAttributedString() and then calculateCellHeight() are called.
  static std::shared_ptr<QVPostFeedCellItem> card(const std::shared_ptr<QVPostFeedItem>& feed) {
    auto item = std::make_shared<QVPostFeedCellItem>();
    item->setPostFeedCellStyle(0);
    item->setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(feed)));
    return item;
  }

  testsupport::TempAppHome home;
};

}  // namespace

// ---- Captions --------------------------------------------------------------------------------

TEST(FeedCaption, MentionsBecomeNamesAndUnknownGroupsStayAsWritten) {
  struct Row {
    std::string captionEx;
    std::map<std::string, std::string> names;
    std::string shown;
    std::vector<Link> links;
  };
  // A link is {id, start, length}, counted in UTF-16 units with the @ included: in "Hi @Ann" it
  // starts at 3 and is 4 long. Groups of _s, _t and _r are replaced by names too, but only _h
  // yields a link. A group left open at the end of the text still counts, and leading whitespace
  // is dropped while inner line breaks stay.
  const std::vector<Row> table = {
      {"Hi {@_h:12} and {@_s:7}!", {{"12", "Ann"}}, "Hi @Ann and {@_s:7}!", {{"12", 3, 4}}},
      {"Hi {@_h:12} and {@_s:7}!", {{"12", "Ann"}, {"7", "Bo"}}, "Hi @Ann and @Bo!", {{"12", 3, 4}}},
      {"{@_h:12}", {{"12", "Ann"}}, "@Ann", {{"12", 0, 4}}},
      {"a{b}c", {}, "a{b}c", {}},
      {"open {@_h:12", {{"12", "Ann"}}, "open @Ann", {{"12", 5, 4}}},
      {"{@_t:9}{@_r:8}{@_h:5}", {{"9", "T"}, {"8", "R"}, {"5", "五"}}, "@T@R@五", {{"5", 4, 2}}},
      {" \n\t 前面有空白", {}, "前面有空白", {}},
      {"\nline one\nline two", {}, "line one\nline two", {}},
      {"   ", {}, "", {}},
      {"", {}, "", {}},
  };
  for (const auto& row : table) {
    Caption c = feedCaption(row.captionEx, row.names);
    EXPECT_EQ(c.text, row.shown) << row.captionEx;
    EXPECT_EQ(c.links, row.links) << row.captionEx;
  }
}

TEST(FeedCaption, EmojiGetABlankBeforeWhatIsNotEmoji) {
  // The blank goes only between an emoji and a following non-emoji: none between two emoji, none
  // at the end, none before an emoji. Digits, # and * must count as plain text, although Unicode
  // gives them the Emoji property. The ids have no names here, so the groups stay as written.
  const std::vector<std::pair<std::string, std::string>> table = {
      {"a😀b", "a😀 b"},           {"😀😀", "😀😀"},       {"a😀", "a😀"},
      {"2015年", "2015年"},      {"#1 *2", "#1 *2"}, {"给 {@_h:1} 唱🎂", "给 {@_h:1} 唱🎂"},
      {"🎂{@_h:1}", "🎂 {@_h:1}"},
  };
  for (const auto& [in, out] : table) EXPECT_EQ(feedCaption(in).text, out) << in;
  // The link after an emoji counts the blank and both surrogate halves.
  Caption c = feedCaption("🎂{@_h:1}", {{"1", "Ann"}});
  EXPECT_EQ(c.text, "🎂 @Ann");
  // The cake takes units 0 and 1 and the blank unit 2, so the link starts at 3; "@Ann" is 4 long.
  EXPECT_EQ(c.links, (std::vector<Link>{{"1", 3, 4}}));
}

TEST(FeedCaption, RandomCaptionsMatchTheReference) {
  // The standard fixes the output of mt19937 for a given seed, so each run tests the same captions
  // and a failing index can be reproduced. Plain % is used below because the results of the
  // standard distributions may differ between libraries.
  std::mt19937 random(47);
  // The loose "{", "}" and "{@_h:" can join their neighbours into new groups: "{@_h:", "7", "}" in
  // a row make {@_h:7}. The ids 22 and 99 have no name below, so both known and unknown mentions
  // occur.
  const std::vector<std::string> pieces = {"a",        "Z",          "7",       "2015",     " ",   "\n", "年",
                                           "声音",     "😀",          "🎂",       "👍",        "🐱",   "🇨🇳", "{@_h:1}",
                                           "{@_h:22}", "{@_s:wb_3}", "{@_t:4}", "{@_r:99}", "{x}", "{",  "}",
                                           "{@_h:",    "#话题#",     "é",       "\t"};
  // One name has an emoji in its middle, so the reference and the code must also agree on blanks
  // around emoji that come from a name.
  const std::map<std::string, std::string> names = {{"1", "Ann"}, {"wb_3", "微博😀好友"}, {"4", "Tom"}};
  fnd::Array cases;
  std::vector<Caption> ours;
  for (int n = 0; n < 300; ++n) {
    std::string text;
    // From 0 to 39 pieces, so an empty caption is possible.
    const int count = static_cast<int>(random() % 40);
    for (int i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    ours.push_back(feedCaption(text, names));
    fnd::Dictionary namesJson;
    for (const auto& [id, name] : names) namesJson.set(id, fnd::Value(name));
    cases.push_back(fnd::Value(fnd::Dictionary{{"captionEx", fnd::Value(text)}, {"names", fnd::Value(namesJson)}}));
  }
  testsupport::TempDir dir;
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("cases.json"), *fnd::writeJsonPretty(fnd::Value(cases)), false));
  std::string out;
  std::string source = testsupport::buildSourceDir();
  // The script reads the cases and is also handed the path of the emoji list's source file; moving
  // that file or the script breaks this test.
  ASSERT_EQ(testsupport::runCommand("python3 " + source + "/tests/Class/Controllers/Feeds/caption_reference.py " +
                                        dir.file("cases.json") + " '" + source +
                                        "/QVCore/VyCore/Core/Categories/NSString+ToolsEmojiList.cpp'",
                                    &out),
            0)
      << out;
  fnd::Value expected = fnd::parseJson(out);
  ASSERT_TRUE(expected.isArray()) << out.substr(0, 400);
  // Results are matched to captions by position alone, so the counts must agree before the loop
  // indexes both.
  ASSERT_EQ(expected.count(), ours.size());
  for (size_t i = 0; i < ours.size(); ++i) {
    const fnd::Value& e = expected[i];
    EXPECT_EQ(ours[i].text, e["text"].string()) << i;
    std::vector<Link> links;
    for (size_t l = 0; l < e["links"].count(); ++l) {
      // The reference writes each link as an array: id, start, length.
      const fnd::Value& link = e["links"][l];
      links.push_back(
          Link{link[0].string(), static_cast<size_t>(link[1].int64Value()), static_cast<size_t>(link[2].int64Value())});
    }
    EXPECT_EQ(ours[i].links, links) << i;
  }
}

// ---- The card's item ---------------------------------------------------------------------------

TEST_F(FeedItemsTest, CardLayoutValuesFollowTheScreenWidth) {
  // Expected text sizes come from the current measurer and fonts instead of fixed numbers, so the
  // test doesn't depend on one font's metrics.
  const double nameWidth =
      ui::TextMeasurer::current().lineWidth("木子30", *UIFontTheme::fontWithThemeUIType("|Root|Feeds|AuthorNameLabel"));
  const double tagWidth = ui::TextMeasurer::current().lineWidth("原创", *ui::Font::systemFont(12)) + 10;
  const double titleHeight = ui::Font::systemFont(17)->lineHeight();
  for (double width : {320.0, 375.0, 414.0}) {
    useScreenWidth(width);
    auto bare = card(entry(std::nullopt, std::nullopt, "木子30"));
    // With no title, tag or caption the height is the screen width plus 115, of which 55 is the
    // author row: 435 at 320 points, 490 at 375 and 529 at 414.
    EXPECT_EQ(bare->cellHeight(), width + 55 + 40 + 10 + 10) << width;
    EXPECT_EQ(bare->referTag(), "");
    EXPECT_EQ(bare->referTagWidth(), 0);
    EXPECT_EQ(bare->authorInfoHeight(), 55);
    EXPECT_DOUBLE_EQ(bare->nameLabelWidth(), nameWidth);

    auto titled = card(entry(std::string("一个很长很长的标题，长过屏幕的宽度也只量一行而已啊啊啊啊啊啊啊啊啊"),
                             std::string("原创"), "木子30"));
    EXPECT_NEAR(titled->titleLabelHeight(), titleHeight, 1) << "one line, however long";
    EXPECT_EQ(titled->referTag(), "原创");
    EXPECT_DOUBLE_EQ(titled->referTagWidth(), tagWidth);
    // A title adds exactly its own height with no further gap, and the tag adds nothing.
    EXPECT_DOUBLE_EQ(titled->cellHeight(), width + 55 + 40 + titled->titleLabelHeight() + 10 + 10);

    // A long name stops where the refer tag begins.
    auto crowded = card(entry(std::nullopt, std::string("原创"), "名字名字名字名字名字名字名字名字名字名字"));
    // Name, a gap of 5 and tag share 258 points, the same at all three screen widths.
    EXPECT_DOUBLE_EQ(crowded->nameLabelWidth(), 258 - tagWidth - 5);
  }
}

TEST_F(FeedItemsTest, CaptionHeightIsMeasuredOnceAndCappedAtFourLines) {
  useScreenWidth(375);
  std::string longText;
  // Makes 360 characters, far more than four lines can hold at 375 points.
  for (int i = 0; i < 40; ++i) longText += "很长的一段说明文字";
  auto item = card(entry(std::nullopt, std::nullopt, "a", longText));
  EXPECT_EQ(item->captionHeight(), 0);
  // The order matters: this call prepares the caption text, and the next one measures it and adds
  // it to the cell's height.
  item->calculateCaptionAttributedString();
  item->calculateCellHeight();
  auto font = UIFontTheme::fontWithThemeUIType("|Root|Feeds|PostFeedCaptionShortLabel");
  EXPECT_EQ(item->captionHeight(), std::ceil(font->lineHeight() * 4));
  // A caption adds its height and one more gap of 10 to the bare 490.
  EXPECT_DOUBLE_EQ(item->cellHeight(), 375 + 55 + 40 + 10 + item->captionHeight() + 10 + 10);
  // Reloading the entry keeps the measured caption.
  item->reloadRawObject();
  EXPECT_EQ(item->captionHeight(), std::ceil(font->lineHeight() * 4));

  // Whitespace alone is trimmed to nothing, so the caption's extra gap must vanish too and the
  // height falls back to 490.
  auto blank = card(entry(std::nullopt, std::nullopt, "a", std::string("  \n ")));
  blank->calculateCaptionAttributedString();
  blank->calculateCellHeight();
  EXPECT_EQ(blank->captionLabelText(), "");
  EXPECT_EQ(blank->captionHeight(), 0);
  EXPECT_EQ(blank->cellHeight(), 375 + 55 + 40 + 10 + 10);
}

TEST_F(FeedItemsTest, LinkInfosCarryTheRangeAsText) {
  auto feed = entry(std::nullopt, std::nullopt, "a", std::string("给 {@_h:1015} 唱的生日歌🎂"));
  auto person = std::make_shared<QVPersonItem>();
  person->setQvId("1015");
  person->setName("小明");
  // The mentioned persons supply the names for the caption's ids, so they are set before the
  // caption is calculated.
  feed->postItem()->setAtPersonItems(std::vector<std::shared_ptr<QVPersonItem>>{person});
  auto item = card(feed);
  item->calculateCaptionAttributedString();
  EXPECT_EQ(item->captionLabelText(), "给 @小明 唱的生日歌🎂");
  ASSERT_EQ(item->linkInfos().size(), 1u);
  EXPECT_EQ(item->linkInfos()[0]["userId"].string(), "1015");
  // The first character and the blank are units 0 and 1, so the mention starts at 2; @ and the two
  // characters of the name make 3.
  EXPECT_EQ(item->linkInfos()[0]["range"].string(), "{2, 3}");
}

TEST_F(FeedItemsTest, StylesPickTheRowAndItsFlags) {
  struct Row {
    unsigned long style;
    const char* cell;
    bool cacheHidden, titleHidden, unread, noSwipe;
    double containerWidth;
  };
  // Style 9 stands for an unknown style and must behave like 0, the full card. Style 5 alone does
  // not close the swipe menu, yet the play history expects its style 5 rows to have it closed, so
  // that flag does not come from the style there.
  const std::vector<Row> table = {
      {0, "QVPostFeedCell", false, false, false, false, 440},
      {1, "QVSimplePostFeedCell", true, true, false, false, 440},
      {2, "QVSimplePostFeedCell", false, true, true, false, 440},
      {4, "QVSimplePostFeedCell", false, true, false, true, 440},
      {5, "QVSimplePostFeedCell", true, false, false, false, 440},
      {6, "QVSimplePostFeedCell", false, true, false, false, 440},
      {9, "QVPostFeedCell", false, false, false, false, 440},
  };
  for (const auto& row : table) {
    QVPostFeedCellItem item;
    item.setPostFeedCellStyle(row.style);
    EXPECT_EQ(item.cellClass().name, row.cell) << row.style;
    EXPECT_EQ(item.cacheButtonHidden(), row.cacheHidden) << row.style;
    EXPECT_EQ(item.titleHidden(), row.titleHidden) << row.style;
    EXPECT_EQ(item.unreadSupport(), row.unread) << row.style;
    EXPECT_EQ(item.closeSwipeAction(), row.noSwipe) << row.style;
    EXPECT_EQ(item.containerWidth(), row.containerWidth) << row.style;
    // No raw object has been set, so the height is still the starting 100, whichever style is
    // chosen.
    EXPECT_EQ(item.cellHeight(), 100) << row.style;
  }
}

// ---- Texts of the card and its bar ------------------------------------------------------------------

TEST(FeedCardTexts, HeartBadgeAndBarCounts) {
  EXPECT_EQ(QVPostFeedCell::likeButtonTitle(99), "99");
  EXPECT_EQ(QVPostFeedCell::likeButtonTitle(100), "99+");
  // This text keeps all digits up to 99999, whereas the bar's counts below already shorten from
  // 10000.
  EXPECT_EQ(NSStringRUXI::stringLessThanSixDigitsWithCount(99999), "99999");
  EXPECT_EQ(NSStringRUXI::stringLessThanSixDigitsWithCount(100000), "10万");
  EXPECT_EQ(NSStringRUXI::stringLessThanSixDigitsWithCount(123456), "12万");
  // From 10000 on the count is divided by 10000 and cut, never rounded up: 19999 gives 1 and
  // 123456 gives 12. The largest int64 checks that the division holds without overflow.
  const std::vector<std::pair<int64_t, std::string>> bar = {
      {0, "0"},       {9999, "9999"},   {10000, "1万"},
      {19999, "1万"}, {123456, "12万"}, {9223372036854775807LL, "922337203685477万"}};
  for (const auto& [count, text] : bar) EXPECT_EQ(QVPostOperationView::titleWithCount(count), text) << count;
}

TEST_F(FeedItemsTest, TheBarsGapsFollowTheScreenWidth) {
  // A font size of 0 means that the size is not checked at that width.
  for (auto [width, buttonGap, labelGap, fontSize] :
       {std::tuple{320.0, 19.0, 3.0, 11.0}, std::tuple{375.0, 25.0, 5.0, 0.0}, std::tuple{414.0, 25.0, 5.0, 0.0}}) {
    useScreenWidth(width);
    auto bar = std::make_shared<QVPostOperationView>(ui::Rect{0, 0, width, 40});
    auto post = std::make_shared<QVPostItem>();
    post->setPlayedCount(0);
    post->setLikesCount(10000);
    post->setCommentsCount(123456);
    // The labels follow one another from the left at x 8, so the gaps are taken between the edges
    // of their frames and hold for any length of count.
    bar->updateWithPostItem(*post);
    EXPECT_EQ(bar->playCountLabel()->text(), "播放:0");
    EXPECT_EQ(bar->likeCountLabel()->text(), "喜欢:1万");
    EXPECT_EQ(bar->commentCountLabel()->text(), "评论:12万");
    EXPECT_EQ(bar->playCountLabel()->frame().x(), 8);
    EXPECT_NEAR(bar->likeCountLabel()->frame().x() - bar->playCountLabel()->frame().maxX(), labelGap, 1e-9) << width;
    EXPECT_NEAR(bar->commentCountLabel()->frame().x() - bar->likeCountLabel()->frame().maxX(), labelGap, 1e-9);
    // The buttons are checked from the right edge inwards: more, album, comment, share.
    EXPECT_DOUBLE_EQ(bar->moreButton()->frame().maxX(), width - 15);
    EXPECT_DOUBLE_EQ(bar->moreButton()->frame().x() - bar->albumButton()->frame().maxX(), buttonGap) << width;
    EXPECT_DOUBLE_EQ(bar->albumButton()->frame().x() - bar->commontButton()->frame().maxX(), buttonGap);
    // This gap is one point wider than the other two: 20 at 320 points, 26 at 375 and 414.
    EXPECT_DOUBLE_EQ(bar->commontButton()->frame().x() - bar->shareButton()->frame().maxX(), buttonGap + 1);
    if (fontSize > 0) {
      EXPECT_EQ(bar->playCountLabel()->font()->pointSize(), fontSize);
    }
    EXPECT_FALSE(bar->likeButton()) << "the bar has no like button";
  }
}

// ---- Like activities ------------------------------------------------------------------------------

TEST_F(FeedItemsTest, LikeActivityHeightsFollowTheTiles) {
  useScreenWidth(320);
  // Three tiles and four gaps of 2.5 fill the 320 points: (320 - 10) / 3 = 103.33. The pitch is a
  // tile plus one gap, 105.83.
  EXPECT_NEAR(QVLikeFeedCellItem::tileSide(), 103.33, 0.01);
  EXPECT_NEAR(QVLikeFeedCellItem::tilePitch(), 105.83, 0.01);
  // The posts are left blank, since the height depends on how many there are and on the like type.
  auto heightFor = [](uint64_t likeType, size_t posts) {
    auto entry = std::make_shared<QVLikeFeedItem>();
    entry->setType(2);
    entry->setLikeType(likeType);
    std::vector<fnd::ObjectRef> items;
    for (size_t i = 0; i < posts; ++i) items.push_back(std::make_shared<QVPostItem>());
    entry->setPostItems(items);
    QVLikeFeedCellItem item;
    item.setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
    return std::pair{item.cellHeight(), item.cellClass().name};
  };
  // 70 is the height without tiles, and each row of up to three tiles adds one pitch: 1 to 3 posts
  // give 70 + 105.83 = 175.83, and 4 posts give 70 + 2 * 105.83 = 281.67.
  EXPECT_EQ(heightFor(1, 0).first, 70);
  EXPECT_NEAR(heightFor(1, 1).first, 175.83, 0.01);
  EXPECT_NEAR(heightFor(1, 3).first, 175.83, 0.01);
  EXPECT_NEAR(heightFor(1, 4).first, 281.67, 0.01);
  // Seven posts would need three rows, but the height stops at two.
  EXPECT_NEAR(heightFor(1, 7).first, 281.67, 0.01);
  EXPECT_EQ(heightFor(1, 2).second, "QVLikePostCell");
  // Like type 2 stays at one row even with five posts, where type 1 would take two.
  EXPECT_NEAR(heightFor(2, 5).first, 175.83, 0.01);
  EXPECT_EQ(heightFor(3, 1).second, "QVLikeAlbumCell");
}
