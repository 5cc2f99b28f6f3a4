// The channel header's description filter: the anchors' text kept and their
// ranges and escaped addresses listed, the one-line-feed rule, unclosed
// anchors, only web and own-scheme links; and the visible text equal to
// Python's html.parser extraction on random well-formed descriptions.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Class/Controllers/Channels/QVNewTagHeaderCellItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/AppHome.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

// Runs the header item's HTML filter in three ways. The first test feeds fixed rows to the static
// filter, which returns the visible text and fills an array of dictionaries with a "range" and a
// "link" string. The second goes through setRawObject and reads the same result back from the
// item, along with the height. The last compares the text alone with Python's parser, so it needs
// python3 on the path and a temporary app home.
struct FilterRow {
  std::string text;
  std::string shown;
  std::vector<std::string> ranges;
  std::vector<std::string> links;
};

TEST(QVNewTagHeaderCellItemTest, FiltersAnchorsIntoTextAndLinks) {
  // Ranges are "{location, length}" in the shown text, not the source, and count UTF-16 units: in
  // the last row the emoji takes two, so the one-letter link after it is {2, 1}. A refused address
  // keeps its text but gets no entry, which is why "4" is at {3, 1} with nothing listed for "2".
  const std::vector<FilterRow> rows = {
      {"a<a href=\"x y\">b</a>c", "abc", {}, {}},  // not a web address: plain text
      {"a<a href=\"http://h/x y\">b</a>c", "abc", {"{1, 1}"}, {"http://h/x%20y"}},
      {"plain\n", "plain", {}, {}},
      {"plain\n\n", "plain\n", {}, {}},
      {"<a href=\"https://h/\">链接\n</a>尾", "链接尾", {"{0, 2}"}, {"https://h/"}},
      {"x<a href=\"http://h/\">open", "x<a href=\"http://h/\">open", {}, {}},
      {"1<a href=\"javascript:alert(1)\">2</a>3<a href=\"ruxizezazed://tag?tag=a\">4</a>",
       "1234",
       {"{3, 1}"},
       {"ruxizezazed://tag?tag=a"}},
      {"😀<a href=\"HTTP://h/\">é</a>", "😀é", {"{2, 1}"}, {"HTTP://h/"}},
  };
  for (const auto& row : rows) {
    fnd::Array links;
    EXPECT_EQ(QVNewTagHeaderCellItem::stringByFilteringHTMLLinksWithString(row.text, &links), row.shown) << row.text;
    std::vector<std::string> ranges, urls;
    for (const auto& link : links) {
      ranges.push_back(link["range"].string());
      urls.push_back(link["link"].string());
    }
    EXPECT_EQ(ranges, row.ranges) << row.text;
    EXPECT_EQ(urls, row.links) << row.text;
  }
}

// The height is 0.703125 of the width, plus 105 for a hot tag: at width 320 that is 225 or 330. A
// fresh item has the 105 too, while an object that is not a tag loses it.
TEST(QVNewTagHeaderCellItemTest, HeightFollowsTheHotFlagAndTheRawObject) {
  QVNewTagHeaderCellItem item;
  const double w = item.cellWidth();
  EXPECT_DOUBLE_EQ(item.cellHeight(), w * 0.703125 + 105);
  auto tag = std::make_shared<QVTagItem>();
  tag->setTag(std::string("t"));
  tag->setTagDescription(std::string("a<a href=\"http://h/\">b</a>c\n"));
  item.setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  EXPECT_DOUBLE_EQ(item.cellHeight(), w * 0.703125);
  EXPECT_EQ(item.descriptionString(), "abc");
  ASSERT_EQ(item.linkRanges().size(), 1u);
  EXPECT_EQ(item.linkRanges()[0].range.location, 1u);
  tag->setHot(true);
  // The same tag is handed over again after its flag changed, and only then is the height read.
  item.setRawObject(fnd::Value(std::static_pointer_cast<fnd::Object>(tag)));
  EXPECT_DOUBLE_EQ(item.cellHeight(), w * 0.703125 + 105);
  item.setRawObject(fnd::Value(std::string("not a tag")));
  EXPECT_DOUBLE_EQ(item.cellHeight(), w * 0.703125);
}

// Random well-formed descriptions: words of several scripts, web anchors and
// line breaks inside the text; the shown text against html.parser's data.
TEST(QVNewTagHeaderCellItemTest, VisibleTextEqualsPythonsHtmlParserOnRandomDescriptions) {
  std::mt19937 rng(20261215);
  // No word holds '<', '&' or a line feed, so the anchors are the only markup and the line-feed
  // rule has nothing to remove that Python would keep.
  const std::vector<std::string> words = {"频道", "hello", "声音", "ok", "😀", "é", " ", "a.b", "路上"};
  fnd::Array cases;
  std::vector<std::string> shown;
  for (int n = 0; n < 200; ++n) {
    std::string text;
    const int parts = 1 + static_cast<int>(rng() % 6);
    for (int p = 0; p < parts; ++p) {
      text += words[rng() % words.size()];
      if (rng() % 3 == 0) {
        text += "<a href=\"http://h.example/" + std::to_string(rng() % 1000) + "\">" + words[rng() % words.size()] +
                words[rng() % words.size()] + "</a>";
      }
    }
    cases.push_back(fnd::Value(text));
    shown.push_back(QVNewTagHeaderCellItem::stringByFilteringHTMLLinksWithString(text));
  }
  const std::string script =
      "import sys, json\n"
      "from html.parser import HTMLParser\n"
      "class P(HTMLParser):\n"
      "    def __init__(self):\n"
      "        super().__init__(convert_charrefs=False)\n"
      "        self.out = []\n"
      "    def handle_data(self, d):\n"
      "        self.out.append(d)\n"
      "res = []\n"
      "for t in json.load(sys.stdin):\n"
      "    p = P(); p.feed(t); p.close(); res.append(''.join(p.out))\n"
      "print(json.dumps(res))\n";
  testsupport::TempAppHome home;
  const std::string scriptPath = fnd::AppHome::tmpPath() + "/header-reference.py";
  const std::string inputPath = fnd::AppHome::tmpPath() + "/header-cases.json";
  // Each stream is a temporary, closed at the end of its statement, so both files are complete
  // before the command reads them.
  std::ofstream(scriptPath) << script;
  // If writing the JSON fails, "[]" makes the size check below fail, as shown holds 200 texts.
  std::ofstream(inputPath) << fnd::writeJsonPretty(fnd::Value(std::move(cases))).value_or("[]");
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 '" + scriptPath + "' < '" + inputPath + "'", &out), 0) << out;
  fnd::Value expected = fnd::parseJson(out);
  ASSERT_TRUE(expected.isArray()) << out;
  ASSERT_EQ(expected.arrayPtr()->size(), shown.size());
  for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i], (*expected.arrayPtr())[i].string()) << i;
}

}  // namespace
