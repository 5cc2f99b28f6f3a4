#include <gtest/gtest.h>

#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Strings.h"

TEST(Strings, Utf16Units) {
  EXPECT_EQ(fnd::utf16Length("abc"), 3u);
  EXPECT_EQ(fnd::utf16Length("长张"), 2u);
  EXPECT_EQ(fnd::utf16Length("😀a"), 3u);
  EXPECT_EQ(fnd::utf16Substring("a😀b", 1, 2), "😀");
  EXPECT_EQ(fnd::utf16Substring("a😀b", 1, 1), "");  // half a pair is dropped
  EXPECT_EQ(fnd::utf16Substring("你好世界", 2, 10), "世界");
  EXPECT_EQ(fnd::utf16Substring("abc", 5, 1), "");
  EXPECT_EQ(fnd::fromUtf16(fnd::toUtf16("日本語 😀")), "日本語 😀");
  EXPECT_FALSE(fnd::isValidUtf8("\xff"));
  EXPECT_TRUE(fnd::isValidUtf8("\xef\xbf\xbd"));
  EXPECT_EQ(*fnd::utf16Find("😀ab", "b"), 3u);
}

TEST(Strings, NumberReadingFollowsThePlatform) {
  struct Case {
    const char* text;
    double d;
    int32_t i;
    bool b;
  } cases[] = {
      {"12.9", 12.9, 12, true},   {"  -3.7x", -3.7, -3, true}, {"abc", 0, 0, false},
      {"yes", 0, 0, true},        {"true", 0, 0, true},         {"no", 0, 0, false},
      {"0", 0, 0, false},         {"007", 7, 7, true},          {"+1e3", 1000, 1, true},
      {"99999999999", 99999999999.0, INT32_MAX, true},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(fnd::stringDoubleValue(c.text), c.d) << c.text;
    EXPECT_EQ(fnd::stringIntValue(c.text), c.i) << c.text;
    EXPECT_EQ(fnd::stringBoolValue(c.text), c.b) << c.text;
  }
}

TEST(Strings, ComparisonsAndTrimming) {
  EXPECT_EQ(fnd::numericCompare("5.10.0", "5.9.0"), 1);
  EXPECT_EQ(fnd::numericCompare("7.0", "7.0"), 0);
  EXPECT_EQ(fnd::numericCompare("1.02", "1.2"), 0);
  EXPECT_EQ(fnd::caseInsensitiveCompare("ABC", "abc"), 0);
  EXPECT_EQ(fnd::caseInsensitiveCompare("Straße", "STRASSE"), 0);
  EXPECT_LT(fnd::localizedCaseInsensitiveCompare("apple", "Banana"), 0);
  EXPECT_EQ(fnd::trimWhitespaceAndNewlines("\u3000 hi \n"), "hi");
  EXPECT_EQ(fnd::trimWhitespace(" hi\n"), "hi\n");
  EXPECT_EQ(fnd::toUpper("abcé"), "ABCÉ");
}

TEST(Strings, Paths) {
  EXPECT_EQ(fnd::appendPathComponent("/a/", "b"), "/a/b");
  EXPECT_EQ(fnd::lastPathComponent("/a/b.txt"), "b.txt");
  EXPECT_EQ(fnd::pathExtension("/a/b.tar.gz"), "gz");
  EXPECT_EQ(fnd::deletingPathExtension("/a/b.txt"), "/a/b");
  EXPECT_EQ(fnd::deletingLastPathComponent("/a/b"), "/a");
  EXPECT_EQ(fnd::pathExtension("/a/.hidden"), "");
  for (const char* bad : {"", ".", "..", "a/b", "a\\b"}) EXPECT_FALSE(fnd::isSafePathComponent(bad)) << bad;
  EXPECT_TRUE(fnd::isSafePathComponent("12345"));
}
