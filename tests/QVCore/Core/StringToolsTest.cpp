// String tests and edits, HTML text, width limits and templates.
#include <gtest/gtest.h>

#include "QVCore/VyCore/Core/Categories/NSMutableString+QVTool.h"
#include "QVCore/VyCore/Core/Categories/NSString+QVFormat.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace S = NSStringTools;
namespace O = NSStringRuXiOriginTools;

// Pins down the string helpers at their edges: blank text, overlapping matches, surrogate pairs,
// mixed-width limits, HTML entities and templates. The literals are UTF-8, yet lengths and
// positions are expected in characters or UTF-16 units, so code that counts bytes fails here.
// Where a helper returns an optional, nullopt is a different answer from an empty string. The
// tests call free functions on literal input and share no state.
TEST(StringTools, EmptinessContentAndTrimming) {
  EXPECT_TRUE(S::isEmptyString("  \n"));
  EXPECT_TRUE(S::isEmptyString("\u3000\t"));  // ideographic space
  EXPECT_FALSE(S::isEmptyString(" a "));
  EXPECT_FALSE(S::hasContent(""));
  // U+FFFC at the front denies content even though text follows, while U+FFFD, the next code
  // point, does not. A lone space counts as content here, although isEmptyString treats blanks as
  // empty.
  EXPECT_FALSE(S::hasContent("\uFFFCx"));
  EXPECT_FALSE(S::hasContent("\uFFF9"));
  EXPECT_TRUE(S::hasContent("\uFFFDx"));
  EXPECT_TRUE(S::hasContent(" "));
  EXPECT_EQ(S::trim(" \n a b \t"), "a b");
  // Unlike trim, this also removes blanks inside the text, including newlines and the ideographic
  // space.
  EXPECT_EQ(S::trimAllSpace("a b\nc"), "abc");
  EXPECT_EQ(S::trimAllSpace("中 文\u3000!"), "中文!");
}

TEST(StringTools, ComparisonsAndSearches) {
  EXPECT_TRUE(S::containsSubString("hello", "ell"));
  // An empty part counts as not found, whereas std::string::find would report it at position 0.
  EXPECT_FALSE(S::containsSubString("hello", ""));
  EXPECT_TRUE(S::isEqualIgnoringCase("ABC", "abc"));
  EXPECT_FALSE(S::isEqualIgnoringCase("abc", "abd"));
  EXPECT_TRUE(S::moreThan("b", "a"));
  EXPECT_TRUE(S::lessThan("a10", "a9"));  // literal, not numeric
  EXPECT_TRUE(S::noMoreThan("a", "a"));
  EXPECT_TRUE(S::noLessThan("a", "a"));
  EXPECT_FALSE(S::noLessThan("a", "b"));
}

TEST(StringTools, OccurrencesAreCountedWithoutOverlap) {
  struct Row {
    const char* part;
    const char* text;
    size_t count;
  };
  // The search resumes after a match, so "aa" is found in "aaaa" at 0 and 2, not at 1. After a
  // failed try it must move on by one only, or "aab" in "aaab" would be missed. An empty part
  // gives 0.
  const Row rows[] = {{"aa", "aaaa", 2}, {"aab", "aaab", 1},  {"", "abc", 0},     {"ab", "ababab", 3},
                      {"x", "", 0},      {"中", "中文中", 2}, {"%@", "a%@b%@", 2}};
  for (const Row& r : rows) {
    EXPECT_EQ(S::numberOfOccurrencesOfStringInString(r.part, r.text), r.count) << r.part << " in " << r.text;
    // The two counters must agree but take their arguments in opposite order: part first above,
    // text first here.
    EXPECT_EQ(O::countOccurencesOfString(r.text, r.part), r.count) << r.part << " in " << r.text;
  }
}

TEST(StringTools, EmojiPiecesOfTheKeyboardList) {
  for (const char* e : {"😀", "😂", "❤", "☀", "🍎", "⚽", "🚗", "📱", "🇨🇳", "🇺🇸", "#⃣", "1⃣", "©"}) {
    EXPECT_TRUE(S::isEmoji(e)) << e;
  }
  // The whole string must be one emoji. A flag is a pair of regional indicators, so a third
  // indicator left over fails.
  for (const char* e : {"", "a", "中", "🇨🇳🇨", "😀x"}) EXPECT_FALSE(S::isEmoji(e)) << e;
}

TEST(StringTools, CutsAndCases) {
  EXPECT_EQ(S::firstLetterCapitalizedString("hello world"), "Hello world");
  EXPECT_EQ(S::firstLetterCapitalizedString(""), "");
  EXPECT_EQ(S::firstLetterCapitalizedString("é!"), "É!");
  // The number is how many characters to drop from the end: 10 - 4 leaves the first 6. Dropping
  // more than there are gives an empty string, not an error.
  EXPECT_EQ(S::substringByRemovingLastIndex("QVPostItem", 4), "QVPost");
  EXPECT_EQ(S::substringByRemovingLastIndex("abc", 9), "");
  EXPECT_EQ(S::substringByRemovingLastIndex("中文ab", 2), "中文");
  EXPECT_EQ(S::cString("plain ascii"), std::optional<std::string>("plain ascii"));
  EXPECT_EQ(S::cString("é"), std::nullopt);
}

TEST(StringTools, DisplayLengthCountsChineseAsOneAndOthersAsHalf) {
  struct Row {
    const char* text;
    int64_t length;
  };
  // A Chinese character counts 1 and any other UTF-16 unit a half, and the sum is rounded up:
  // "abc" is 1.5 and gives 2, "😀" is two units and gives 1.
  const Row rows[] = {{"", 0}, {"ab", 1}, {"abc", 2}, {"中文", 2}, {"中a", 2}, {"é", 1}, {"😀", 1}, {"中😀", 2}};
  for (const Row& r : rows) EXPECT_EQ(O::lengthWidthOfCHSDoubleEngSingle(r.text), r.length) << r.text;
  EXPECT_EQ(O::lengthWithoutPlaceholder("分享%@给%@"), 3);
  EXPECT_EQ(O::hiddenCharacter(), "\u200D");
  EXPECT_EQ(O::emptyCharacter(), "\u200B");
  EXPECT_EQ(O::packInArray("x"), (fnd::Array{fnd::Value("x")}));
}

TEST(StringTools, WidthLimits) {
  // The limit includes the suffix: 5 - 3 leaves room for two characters.
  EXPECT_EQ(O::limitToWidthWithSuffix("abcdefgh", 5, "..."), "ab...");
  EXPECT_EQ(O::limitToWidthWithSuffix("abcde", 5, "..."), "abcde");
  EXPECT_EQ(O::limitToWidthWithSuffix("abcdef", 2, "..."), "...");  // a limit below the suffix cuts everything
  EXPECT_EQ(O::limitToWidthWithSuffix("中文中文中文", 4, "…」"), "中文…」");
  EXPECT_EQ(O::limitToAsciiWidthWithSuffix("abcdef", 5, "..."), "ab...");
  EXPECT_EQ(O::limitToAsciiWidthWithSuffix("ab", 5, "..."), "ab");
  EXPECT_EQ(O::limitToAsciiWidthWithSuffix("abc", 5, "..."), "abc");         // fits: unchanged
  // The text is 8 wide, over the limit of 6. Taking 2 for the suffix leaves 4, which is two
  // Chinese characters.
  EXPECT_EQ(O::limitToAsciiWidthWithSuffix("中文中文", 6, "。"), "中文。");  // the suffix counts 2 per character
  // The text is 5 wide and 4 - 2 leaves room for 2. After "a" there is 1 left, and "中" is still
  // taken although it needs 2.
  EXPECT_EQ(O::limitToAsciiWidthWithSuffix("a中文", 4, ".."), "a中..");      // the kept part may be one wider
  EXPECT_EQ(O::limitToAsciiWidthWithSuffix("a😀😀b", 4, "."), "a.");           // never half a pair
}

TEST(StringTools, HtmlText) {
  // Decimal 20013 and hex 6587 are the code points of the two Chinese characters. Unknown entities
  // and a lone ampersand pass through unchanged, and nbsp becomes U+00A0, not a plain space.
  EXPECT_EQ(O::stringByUnescapingFromHTML("a &amp; b &lt;c&gt; &#20013;&#x6587; &nbsp;&quot;&apos;&bogus; &"),
            std::optional<std::string>("a & b <c> 中文 \u00A0\"'&bogus; &"));
  EXPECT_EQ(O::stringByUnescapingFromHTML(""), std::nullopt);
  // Neighbouring block ends and line breaks give a single newline: the last paragraph end and the
  // br after it add only one.
  EXPECT_EQ(O::stringByFilteringHTMLTags("<p>Hello <b>world</b></p><p>second &amp; last</p><br>"),
            std::optional<std::string>("Hello world\nsecond & last\n"));
  EXPECT_EQ(O::stringByFilteringHTMLTags("<div>x</div><div></div><br/>y"), std::optional<std::string>("x\ny"));
  EXPECT_EQ(O::stringByFilteringHTMLTags("<br><b> </b>"), std::nullopt);
  EXPECT_EQ(O::stringByFilteringHTMLTags("no tags"), std::optional<std::string>("no tags"));
  // Text before the link is kept. Here the thanks word goes too, with the space before it, while
  // the next case keeps its trailing space.
  EXPECT_EQ(O::stringByFindRepost("好听 &amp; 感谢<a href=\"u\">link</a> after"), std::optional<std::string>("好听 &"));
  EXPECT_EQ(O::stringByFindRepost("text <a href='x'>y</a>"), std::optional<std::string>("text "));
  EXPECT_EQ(O::stringByFindRepost("<a href='x'>y</a>"), std::nullopt);
}

TEST(StringTools, PositionalTemplates) {
  EXPECT_EQ(NSStringQVFormat::stringWithQVFormat("{0}-{1}", {"x", "y"}), "x-y");
  EXPECT_EQ(NSStringQVFormat::stringWithQVFormat("{0}-{1}-{0}", {"x"}), "x-{1}-x");
  // Replacements are made position after position on the growing text.
  EXPECT_EQ(NSStringQVFormat::stringWithQVFormat("{0}", {"{1}", "z"}), "z");
}

TEST(StringTools, NilSafeAppendAndInsert) {
  std::string s = "中b";
  NSMutableStringQVTool::safeAppendString(s, std::nullopt);
  NSMutableStringQVTool::safeAppendString(s, "c");
  // The index counts characters, so 1 lies between "中" and "b", not inside the bytes of "中". An
  // index past the end, as with 99 below, leaves the text alone.
  NSMutableStringQVTool::safeInsertStringAtIndex(s, "文", 1);
  NSMutableStringQVTool::safeInsertStringAtIndex(s, std::nullopt, 0);
  NSMutableStringQVTool::safeInsertStringAtIndex(s, "x", 99);
  EXPECT_EQ(s, "中文bc");
}
