// The shared pieces of the channel screens: the link filter of descriptions
// and messages (the two-page screen's table, the schemes that become links,
// both leading-space rules, UTF-16 ranges), the channel item's parse (no
// "posts" gives no list), and the suggestion and search rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVChannelAddSuggestCellItem.h"
#include "Class/Controllers/Channels/QVChannelItem.h"
#include "Class/Controllers/Channels/QVHTMLLinkFilter.h"
#include "Class/Controllers/Discovery/QVSearchTagCellItem.h"
#include "Class/Controllers/Messages/QVPrivateMessageCellItem.h"
#include "Class/RUXI-Common/Items/QVGotoPageItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Json.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "tests/support/TestSupport.h"

namespace {

struct LinkFilterRow {
  std::string text;
  std::string shown;
  std::vector<std::string> ranges;
  std::vector<std::string> links;
};

void expectFiltered(const std::vector<LinkFilterRow>& rows, QVHTMLLinkFilterOptions options) {
  for (const auto& row : rows) {
    fnd::Array links;
    EXPECT_EQ(stringByFilteringHTMLLinksWithString(row.text, &links, options), row.shown) << row.text;
    std::vector<std::string> ranges, urls;
    for (const auto& link : links) {
      ranges.push_back(link["range"].string());
      urls.push_back(link["link"].string());
    }
    EXPECT_EQ(ranges, row.ranges) << row.text;
    EXPECT_EQ(urls, row.links) << row.text;
  }
}

TEST(QVHTMLLinkFilterTest, TheTwoPageScreensTable) {
  expectFiltered(
      {
          // Five characters, a link of nine, more text.
          {"abcde<a href=\"http://h/a b\">123456789</a>fgh", "abcde123456789fgh", {"{5, 9}"}, {"http://h/a%20b"}},
          // A line break right before a link and one at the end of its text: both dropped.
          {"ab\n<a href=\"https://h/\">cd\n</a>ef", "abcdef", {"{2, 2}"}, {"https://h/"}},
          // Starting with a link.
          {"<a href=\"http://h/\">频道</a>尾", "频道尾", {"{0, 2}"}, {"http://h/"}},
          // Without links: no leading white space, one final line break less.
          {" \n\t 声音\n", "声音", {}, {}},
          {"两行\n\n", "两行\n", {}, {}},
          // Empty or white space only.
          {"", "", {}, {}},
          {" \n \n", "", {}, {}},
          {"\u3000全角", "全角", {}, {}},
          // Two links; ranges count UTF-16 units.
          {"😀<a href=\"http://a/\">é</a> 和 <a href=\"ruxizezazed://tag?tag=x\">B</a>",
           "😀é 和 B",
           {"{2, 1}", "{6, 1}"},
           {"http://a/", "ruxizezazed://tag?tag=x"}},
          // Other schemes stay plain text.
          {"1<a href=\"javascript:alert(1)\">2</a>3<a href=\"file:///etc/passwd\">4</a>5", "12345", {}, {}},
          {"<a href=\"HTTPS://H/\">x</a><a href=\"RuxiZezazed://user?uid=1\">y</a>",
           "xy",
           {"{0, 1}", "{1, 1}"},
           {"HTTPS://H/", "RuxiZezazed://user?uid=1"}},
          // An anchor left open: the rest as it is; other markup unchanged, entities kept.
          {"x<a href=\"http://h/\">open", "x<a href=\"http://h/\">open", {}, {}},
          {"<b>&amp;</b><a href='http://h/'>q</a>", "<b>&amp;</b><a href='http://h/'>q</a>", {}, {}},
      },
      {});
}

TEST(QVHTMLLinkFilterTest, TheChannelPageKeepsLeadingSpaceAndBothCallersShareTheRule) {
  expectFiltered({{"  a<a href=\"http://h/x y\">b</a>c\n", "  abc", {"{3, 1}"}, {"http://h/x%20y"}}},
                 {.skipLeadingWhitespace = false});
  const std::string text = "\n 看<a href=\"javascript:x\">这</a><a href=\"http://h/\">里</a>\n";
  fnd::Array viaMessage, viaFilter;
  EXPECT_EQ(QVPrivateMessageCellItem::stringByFilteringHTMLLinksWithString(text, &viaMessage),
            stringByFilteringHTMLLinksWithString(text, &viaFilter));
  EXPECT_EQ(viaMessage, viaFilter);
  ASSERT_EQ(viaFilter.size(), 1u);
  EXPECT_EQ(viaFilter[0]["range"].string(), "{2, 1}");
}

TEST(QVHTMLLinkFilterTest, ManyLinksInALongTextKeepTheirRanges) {
  // 100 KB of text and links: every range points at its own text.
  std::string text, expected;
  size_t units = 0;
  std::vector<size_t> starts;
  for (int i = 0; units < 50000; ++i) {
    text += "文字 ";
    expected += "文字 ";
    units += 3;
    const std::string title = "链" + std::to_string(i);
    text += "<a href=\"http://h/" + std::to_string(i) + "\">" + title + "</a>";
    expected += title;
    starts.push_back(units);
    units += 1 + std::to_string(i).size();
  }
  ASSERT_GE(text.size(), 100000u);
  fnd::Array links;
  EXPECT_EQ(stringByFilteringHTMLLinksWithString(text, &links), expected);
  ASSERT_EQ(links.size(), starts.size());
  for (size_t i = 0; i < starts.size(); i += 997) {
    EXPECT_EQ(links[i]["range"].string(),
              "{" + std::to_string(starts[i]) + ", " + std::to_string(1 + std::to_string(i).size()) + "}");
    EXPECT_EQ(links[i]["link"].string(), "http://h/" + std::to_string(i));
  }
}

struct ChannelRow {
  std::string json;
  std::string tagName;
  int64_t unread;
  int64_t posts;
  int postItems;  // -1: no list
  bool gotoPage;
};

TEST(QVChannelItemTest, ParsesEachFieldAndNoPostsGiveNoList) {
  const std::vector<ChannelRow> rows = {
      {R"({"tag":"夜","unreadCount":5,"postCount":"12","posts":[{"id":"p1"},{"id":"p2"}],"gotoPage":{"type":3}})", "夜",
       5, 12, 2, true},
      {R"({"tag":"空","posts":[]})", "空", 0, 0, 0, false},
      {R"({"tag":"无","unreadCount":null,"postCount":null})", "无", 0, 0, -1, false},
      {R"({"tag":"怪","posts":{"id":"p"},"gotoPage":"x"})", "怪", 0, 0, -1, false},
  };
  for (const auto& row : rows) {
    auto item = QVRawItem::createWithDict<QVChannelItem>(fnd::parseJson(row.json));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->tagName().value_or(""), row.tagName) << row.json;
    EXPECT_EQ(item->unreadCount(), row.unread) << row.json;
    EXPECT_EQ(item->postCount(), row.posts) << row.json;
    if (row.postItems < 0) {
      EXPECT_FALSE(item->postItems()) << row.json;
    } else {
      ASSERT_TRUE(item->postItems()) << row.json;
      EXPECT_EQ(item->postItems()->size(), static_cast<size_t>(row.postItems)) << row.json;
    }
    EXPECT_EQ(item->gotoPageItem() != nullptr, row.gotoPage) << row.json;
  }
  // The preview posts are new items, one per element.
  auto item = QVRawItem::createWithDict<QVChannelItem>(fnd::parseJson(R"({"posts":[{"id":"p9"},{"id":"p9"}]})"));
  ASSERT_TRUE(item->postItems());
  ASSERT_EQ(item->postItems()->size(), 2u);
  EXPECT_NE((*item->postItems())[0], (*item->postItems())[1]);
  EXPECT_EQ((*item->postItems())[1]->qvId(), "p9");
  // Anything but a dictionary leaves it empty.
  auto none = QVRawItem::createWithDict<QVChannelItem>(fnd::parseJson("[1]"));
  EXPECT_FALSE(none->tagName());
  EXPECT_FALSE(none->postItems());
  EXPECT_EQ(none->postCount(), 0);
}

TEST(QVChannelRowsTest, SuggestionCountTextAndWidthAndRowHeights) {
  for (int64_t count : {int64_t{0}, int64_t{7}, int64_t{1234567890123}}) {
    auto tag = std::make_shared<QVTagItem>();
    tag->setCount(count);
    QVChannelAddSuggestCellItem row;
    row.setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
    const std::string text = std::to_string(count) + "条Ruxi";
    EXPECT_EQ(row.tagCountStr(), text);
    // Measured on one line: as wide as the text without a limit, one line high.
    const auto oneLine = NSStringTheme::sizeWithThemeUITypeConstrainedWidth(text, row.kCountThemeType, 1e9);
    EXPECT_DOUBLE_EQ(row.tagCountLabWidth(), oneLine.width);
    EXPECT_GT(row.tagCountLabWidth(), 0);
    EXPECT_EQ(NSStringTheme::sizeWithThemeUITypeConstrainedWidth(text, row.kCountThemeType, 10000).height,
              NSStringTheme::sizeWithThemeUITypeConstrainedWidth("0", row.kCountThemeType, 10000).height);
    EXPECT_EQ(row.cellHeight(), 45);
    EXPECT_TRUE(row.showSeperatorLine());
    EXPECT_EQ(row.cellSelectionStyle(), 0);
    EXPECT_EQ(row.cellAccessoryType(), 0);
    // Any other raw object leaves both fields as they were.
    row.setRawObject(fnd::Value("x"));
    EXPECT_EQ(row.tagCountStr(), text);
  }
  QVSearchTagCellItem search;
  EXPECT_EQ(search.cellHeight(), 55);
  EXPECT_EQ(search.cellSelectionStyle(), 0);
  EXPECT_EQ(search.cellAccessoryType(), 0);
}

}  // namespace
