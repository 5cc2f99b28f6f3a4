#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Strings.h"
#include "tests/support/TestSupport.h"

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
      {"12.9", 12.9, 12, true}, {"  -3.7x", -3.7, -3, true},
      {"abc", 0, 0, false},     {"yes", 0, 0, true},
      {"true", 0, 0, true},     {"no", 0, 0, false},
      {"0", 0, 0, false},       {"007", 7, 7, true},
      {"+1e3", 1000, 1, true},  {"99999999999", 99999999999.0, INT32_MAX, true},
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

// The validator checks runs of ASCII a word at a time: random texts that mix
// ASCII runs of every length, valid sequences of each width, stray and
// truncated bytes, surrogates and overlong forms, placed at every offset,
// are judged as Python's strict UTF-8 decoder judges them.
TEST(Strings, Utf8ValidityAgreesWithPython) {
  std::mt19937 rng(20261214);
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  const std::vector<std::string> pieces = {"\xc3\xa9",
                                           "\xe4\xbd\xa0",
                                           "\xf0\x9f\x98\x80",
                                           "\xef\xbf\xbd",
                                           "\x7f",
                                           std::string(1, '\0'),
                                           "\x80",
                                           "\xbf",
                                           "\xc3",
                                           "\xe4\xbd",
                                           "\xf0\x9f\x98",
                                           "\xff",
                                           "\xfe",
                                           "\xc0\xaf",
                                           "\xe0\x80\xaf",
                                           "\xed\xa0\x80",
                                           "\xf4\x90\x80\x80",
                                           "\xf8\x88\x80\x80\x80"};
  std::vector<std::string> texts;
  for (int n = 0; n < 400; ++n) {
    std::string t;
    const int parts = pick(6);
    for (int p = 0; p < parts; ++p) {
      t += std::string(static_cast<size_t>(pick(20)), static_cast<char>('a' + pick(26)));
      // Most texts stay valid; a quarter get one of the broken pieces.
      const int limit = n % 4 == 0 ? static_cast<int>(pieces.size()) : 6;
      if (pick(3)) t += pieces[static_cast<size_t>(pick(limit))];
    }
    texts.push_back(t);
  }
  testsupport::TempDir dir;
  std::string hexLines;
  for (const auto& t : texts) hexLines += fnd::hexLower(fnd::Bytes(t.begin(), t.end())) + "\n";
  fnd::FileManager::writeFile(dir.file("texts"), hexLines, false);
  fnd::FileManager::writeFile(dir.file("judge.py"),
                              "import sys\n"
                              "for line in open(sys.argv[1]):\n"
                              "    try:\n"
                              "        bytes.fromhex(line.strip()).decode('utf-8'); print(1)\n"
                              "    except UnicodeDecodeError:\n"
                              "        print(0)\n",
                              false);
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("judge.py") + " " + dir.file("texts"), &out), 0) << out;
  std::vector<bool> python;
  for (char c : out) {
    if (c == '0' || c == '1') python.push_back(c == '1');
  }
  ASSERT_EQ(python.size(), texts.size());
  int valid = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    EXPECT_EQ(fnd::isValidUtf8(texts[i]), python[i]) << fnd::hexLower(fnd::Bytes(texts[i].begin(), texts[i].end()));
    valid += python[i];
  }
  // Both kinds are well represented.
  EXPECT_GT(valid, 100);
  EXPECT_LT(valid, 380);
}
