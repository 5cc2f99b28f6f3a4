// The pinyin table and the all-readings expansion.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>

#include <unistd.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Pinyin/pinyin.h"
#include "tests/support/TestSupport.h"

namespace {

std::vector<std::string> readings(int unit) {
  // The vector starts with a leftover entry, so a function that appended instead of replacing
  // would return a count that differs from the size.
  std::vector<const char*> out{"stale"};
  const int n = pinyin_readings_for_char(unit, out);
  EXPECT_EQ(static_cast<size_t>(n), out.size());
  // Copying into strings makes later comparisons go by text and not by pointer.
  return std::vector<std::string>(out.begin(), out.end());
}

std::set<std::string> alternatives(const std::string& joined) {
  std::set<std::string> out;
  // A set ignores order and repeats, so a test that cares about repeats has to count the split
  // list itself.
  for (const std::string& s : fnd::split(joined, "|")) out.insert(s);
  return out;
}

}  // namespace

TEST(PinyinTable, TellingRows) {
  using V = std::vector<std::string>;
  EXPECT_EQ(readings(0x4E00), V{"yi"});
  // The extra parentheses are needed because the macro would otherwise split its arguments at the
  // comma inside the braces.
  EXPECT_EQ(readings(0x4E01), (V{"ding", "zheng"}));
  EXPECT_EQ(readings(0x4E0A), (V{"shang", "shang"}));  // two tones, one syllable twice
  EXPECT_EQ(readings(0x7684), (V{"di", "di", "de"}));
  EXPECT_EQ(readings(0x548C), (V{"he", "he", "huo", "huo", "hu"}));
  EXPECT_EQ(readings(0x957F), (V{"chang", "zhang"}));
  EXPECT_EQ(readings(0x5F20), V{"zhang"});
  EXPECT_EQ(readings(0x4E09), V{"san"});
  EXPECT_EQ(readings(0x5415), V{"lv"});  // 吕: u-umlaut written v
  // Syllabic nasals are plain letters of the inventory.
  for (const std::string& r : readings(0x55EF)) EXPECT_TRUE(r == "n" || r == "en") << r;
}

// Characters whose standard reading only the kMandarin field gives, or which the
// six-reading cap used to cut.
TEST(PinyinTable, StandardReadingIsAlwaysAmongTheReadings) {
  struct Case {
    const char* character;
    const char* reading;
  };
  const Case cases[] = {
      {"叱", "chi"}, {"叽", "ji"},    {"拎", "lin"}, {"湮", "yan"}, {"薄", "bao"}, {"削", "xue"},
      {"荨", "xun"}, {"裳", "shang"}, {"蹒", "man"}, {"隗", "kui"}, {"亙", "gen"}, {"剖", "pou"},
  };
  for (const Case& c : cases) {
    // One UTF-16 unit is enough here, as each of these characters lies in the range that takes a
    // single unit.
    const std::vector<std::string> rs = readings(fnd::utf16CharAt(c.character, 0));
    EXPECT_LE(rs.size(), 6u) << c.character;
    EXPECT_NE(std::find(rs.begin(), rs.end(), c.reading), rs.end()) << c.character << " " << c.reading;
  }
}

// Every kMandarin reading of the Unihan data, read by Python and stripped of its
// tone marks independently of the generator, is among the character's readings.
TEST(PinyinTable, EveryKMandarinReadingOfUnihanIsPresent) {
  const std::string source = "/usr/share/unicode/Unihan_Readings.txt.bz2";
  // The data file is optional on a machine, so the test is skipped without it.
  if (::access(source.c_str(), R_OK) != 0) GTEST_SKIP() << "no Unihan data at " << source;
  testsupport::TempDir dir;
  // NFD splits ü into u and a combining mark, and that pair must become v before the marks are
  // stripped, or lü would end up as lu. The small map at the end turns the syllabic nasals into
  // the spellings the table uses.
  const std::string script =
      "import bz2,sys,unicodedata\n"
      "for line in bz2.open(sys.argv[1],'rt',encoding='utf-8'):\n"
      "  p=line.rstrip('\\n').split('\\t')\n"
      "  if len(p)!=3 or p[1]!='kMandarin': continue\n"
      "  cp=int(p[0][2:],16)\n"
      "  if not 0x4E00<=cp<=0x9FA5: continue\n"
      "  for r in p[2].split():\n"
      "    t=''.join(c for c in unicodedata.normalize('NFD',r.lower()).replace('u\\u0308','v') if not "
      "unicodedata.combining(c))\n"
      "    print(cp,{'ng':'n','hng':'heng','hm':'m'}.get(t,t))\n";
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("m.py"), script, false));
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("m.py") + " " + source, &out), 0) << out;
  int checked = 0;
  std::istringstream in(out);
  int cp = 0;
  std::string reading;
  // Python prints the code point in decimal, which is what the stream reads by default.
  while (in >> cp >> reading) {
    const std::vector<std::string> rs = readings(cp);
    EXPECT_NE(std::find(rs.begin(), rs.end(), reading), rs.end())
        << "U+" << std::hex << cp << std::dec << " " << reading;
    ++checked;
  }
  // Without this floor the test would pass on a script that matched no line at all.
  EXPECT_GT(checked, 20000);
}

TEST(PinyinTable, OutsideTheRangeGivesNothing) {
  // 0x4DFF and 0x9FA6 lie just outside the table at either end, 0xD83D is half of a surrogate
  // pair, and -1 shows that a negative unit is turned away too.
  for (int unit : {0x41, 0x4DFF, 0x9FA6, 0xD83D, 0xFFFF, -1}) {
    EXPECT_TRUE(readings(unit).empty()) << unit;
  }
}

TEST(PinyinTable, EveryReadingIsALowerCaseSyllableOfTheInventory) {
  std::set<std::string> syllables;
  int withReadings = 0;
  std::vector<const char*> out;
  // The same vector serves the whole loop, relying on each call to replace its contents.
  for (int unit = 0x4E00; unit <= 0x9FA5; ++unit) {
    const int n = pinyin_readings_for_char(unit, out);
    ASSERT_LE(n, 6);
    withReadings += n > 0;
    for (const char* r : out) {
      const std::string s(r);
      ASSERT_TRUE(!s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << s;
      syllables.insert(s);
    }
  }
  // The range holds 20902 units, so no more than 101 of them may lack a reading.
  EXPECT_GT(withReadings, 20800);
  // The narrow band catches misspelled syllables, which would push the count up, as well as lost
  // ones.
  EXPECT_GE(syllables.size(), 400u);
  EXPECT_LE(syllables.size(), 420u);
  EXPECT_TRUE(syllables.count("lv") && syllables.count("nv") && syllables.count("m") && syllables.count("n"));
  EXPECT_TRUE(syllables.count("a") && syllables.count("zuo"));
}

TEST(StringInPinyin, AlternativesOfEveryReading) {
  EXPECT_EQ(alternatives(NSStringTools::stringInPinyin("长")), (std::set<std::string>{"chang", "zhang"}));
  // Two characters with two readings each give 2 x 2 = 4 combinations.
  EXPECT_EQ(alternatives(NSStringTools::stringInPinyin("长长")),
            (std::set<std::string>{"changchang", "changzhang", "zhangchang", "zhangzhang"}));
  // Characters without a reading pass through unchanged, spaces and emoji included.
  EXPECT_EQ(NSStringTools::stringInPinyin("a1"), "a1");
  EXPECT_EQ(NSStringTools::stringInPinyin(""), "");
  EXPECT_EQ(NSStringTools::stringInPinyin("张 😀"), "zhang 😀");
}

TEST(StringInPinyin, CapitalsAreInitials) {
  EXPECT_EQ(NSStringTools::stringInPinyinCapital("张三"), "zs");
  // Both readings of 上 are shang, so only one alternative is left and no bar appears.
  EXPECT_EQ(NSStringTools::stringInPinyinCapital("上"), "s");
  EXPECT_EQ(alternatives(NSStringTools::stringInPinyinCapital("长")), (std::set<std::string>{"c", "z"}));
  // zhang and zhao both give z: one alternative.
  EXPECT_EQ(NSStringTools::stringInPinyinCapital("张赵"), "zz");
}

TEST(StringInPinyin, AtMostFiftyAlternatives) {
  std::string twelve;
  // Twelve characters with two readings each would give 2^12 = 4096 alternatives.
  for (int i = 0; i < 12; ++i) twelve += "长";
  const std::vector<std::string> all = fnd::split(NSStringTools::stringInPinyin(twelve), "|");
  EXPECT_EQ(all.size(), 50u);
  // The cap has to leave fifty different alternatives, not fifty entries with repeats.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()).size(), 50u);
  // chang and zhang both have five letters, so a syllable cut short would break the multiple of
  // five.
  for (const std::string& a : all) EXPECT_EQ(fnd::utf16Length(a) % 5, 0u) << a;  // 12 whole syllables
  std::string twenty;
  // 和 has three distinct syllables, and 3^20 is about 3.5 billion, so the limit has to act while
  // the combinations are being built and not only on the finished list.
  for (int i = 0; i < 20; ++i) twenty += "和";
  EXPECT_LE(fnd::split(NSStringTools::stringInPinyin(twenty), "|").size(), 50u);
}
