// Paths, versions, percent escaping (against python3's
// urllib.parse.quote) and the MD5 names of strings.
#include <gtest/gtest.h>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/FileManager.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Version.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyPath.h"
#include "tests/support/TempAppHome.h"

namespace O = NSStringRuXiOriginTools;
namespace V = NSStringVersion;
namespace N = NSStringVyNetwork;

TEST(Paths, NamedFilesInDocumentsAndCaches) {
  // The home is set up before any path is asked for, and the expected values come from AppHome
  // too, so the test does not depend on where that home lies.
  testsupport::TempAppHome home;
  EXPECT_EQ(NSStringVyPath::filePathOfCachesFolderWithFolderFileName("f", "x"), fnd::AppHome::cachesPath() + "/f/x");
  EXPECT_EQ(NSStringVyPath::filePathOfCachesFolderWithName("london"), fnd::AppHome::cachesPath() + "/london");
  EXPECT_EQ(NSStringVyPath::filePathOfDocumentFolderWithName("RUXI.sqlite"),
            fnd::AppHome::documentsPath() + "/RUXI.sqlite");
  EXPECT_EQ(NSStringVyPath::filePathOfDocumentFolderWithFolderFileName("tokyo", "42"),
            fnd::AppHome::documentsPath() + "/tokyo/42");
  EXPECT_FALSE(fnd::FileManager::fileExists(fnd::AppHome::cachesPath() + "/f"));  // nothing is made
}

TEST(Versions, NumericOrdering) {
  // Components compare as numbers: 10 is above 9, though as text "1.10" would sort before "1.9".
  EXPECT_TRUE(V::versionMoreThan("1.10", "1.9"));
  // When one version continues the other, the longer one is the greater, even if it only adds a
  // zero. The component-wise comparison tested next treats such a pair as equal.
  EXPECT_TRUE(V::versionMoreThan("5.0.0", "5.0"));
  EXPECT_TRUE(V::versionLessThan("4.0.0", "4.1.0"));
  EXPECT_TRUE(V::versionLessThan("5.9.0", "5.10.0"));
  EXPECT_TRUE(V::versionNoMoreThan("4.1.0", "4.1.0"));
  EXPECT_TRUE(V::versionNoLessThan("4.1.0", "4.1.0"));
  EXPECT_FALSE(V::versionNoLessThan("4.0", "4.1"));
}

TEST(Versions, ComponentWiseTestCountsMissingComponentsAsZero) {
  struct Row {
    const char* a;
    const char* b;
    bool larger;
    bool smaller;
  };
  const Row rows[] = {{"4.1.0", "4.0.9", true, false}, {"4.0", "4.0.0", false, false}, {"4.0.0", "4.0.0", false, false},
                      {"1.2", "1.2.1", false, true},   {"1.2.1", "1.2", true, false},  {"10.0", "9.9", true, false},
                      {"2.0", "10", false, true}};
  for (const Row& r : rows) {
    // The flag picks the question: true asks whether a is larger than b, false whether it is
    // smaller. Equal versions such as 4.0 and 4.0.0 answer false to both.
    EXPECT_EQ(V::versionCompareWithLargeAnotherString(r.a, true, r.b), r.larger) << r.a << " " << r.b;
    EXPECT_EQ(V::versionCompareWithLargeAnotherString(r.a, false, r.b), r.smaller) << r.a << " " << r.b;
  }
}

TEST(Versions, PreReleaseOrdering) {
  // A version with a letter suffix comes before the plain release, and the result is the sign of
  // the first argument against the second.
  EXPECT_EQ(O::versionStringCompare("2.3", "2.3a4"), 1);
  EXPECT_EQ(O::versionStringCompare("2.3a4", "2.3"), -1);
  // The number after the letter compares by value, so 4 comes before 10.
  EXPECT_EQ(O::versionStringCompare("2.3a4", "2.3a10"), -1);
  EXPECT_EQ(O::versionStringCompare("1.10", "1.9"), -1);  // release parts compare literally
  EXPECT_EQ(O::versionStringCompare("2.3", "2.3"), 0);
  EXPECT_EQ(O::versionStringCompare("2.3a4", "2.3a4"), 0);
}

TEST(PercentEscaping, MatchesPythonQuote) {
  const std::vector<std::string> inputs = {
      "a b&c", "0f3a-9bc1-DEAD-beef", "中",  "a+b=c/d", "!*'();:@&=+$,/?%#[]",
      "~_.-",  "\"<>\\^`{|}\t\n",     "😀 é", "100%",    "key=value&x=y z",
  };
  testsupport::TempDir dir;
  // The inputs travel as hex bytes, so quotes, backslashes and line breaks need no Python
  // escaping; 中 becomes e4b8ad.
  std::string script = "import urllib.parse\nfor s in [";
  for (const std::string& s : inputs) {
    script += "bytes.fromhex('";
    // The unsigned type is needed: a signed char of 0xE4 would be widened to ffffffe4 and lose its
    // last digits in the three-byte buffer.
    for (unsigned char c : s) {
      char hex[3];
      std::snprintf(hex, sizeof hex, "%02x", c);
      script += hex;
    }
    script += "').decode(),";
  }
  // Python prints three lines for each input, in the order the loop below builds them. quote
  // leaves the hyphen alone but urlEncode escapes it, hence the replace in the first line.
  script +=
      "]:\n"
      "  print(urllib.parse.quote(s, safe='').replace('-', '%2D'))\n"
      "  print(urllib.parse.quote(s, safe=''))\n"
      "  print(urllib.parse.quote(s, safe='/:'))\n";
  fnd::FileManager::writeFile(dir.file("q.py"), script, false);
  std::string out;
  ASSERT_EQ(testsupport::runCommand("python3 " + dir.file("q.py"), &out), 0);
  std::string ours;
  for (const std::string& s : inputs) {
    // A nil result is written as visible text, so a failure shows up as a differing line.
    ours += O::urlEncode(s).value_or("<nil>") + "\n";
    ours += N::stringByPercentEscaping(s) + "\n";
    ours += N::stringByPercentEscapingWithLeaveUnescapedString(s, "/:") + "\n";
  }
  // Line breaks inside the inputs are escaped to %0A, so the two texts stay aligned line for line.
  EXPECT_EQ(ours, out);
  EXPECT_EQ(O::urlEncode("a b&c"), std::optional<std::string>("a%20b%26c"));
  // Unlike urlEncode, this one keeps the hyphen.
  EXPECT_EQ(N::stringByPercentEscaping("a+b=c/d-e"), "a%2Bb%3Dc%2Fd-e");
  EXPECT_EQ(NSStringTools::encodeString("a b"), "a%20b");
}

TEST(PercentEscaping, OtherEncodingsAndFailures) {
  // The text is converted to the named charset before escaping, so 中 gives the two bytes D6 D0 and
  // not its three UTF-8 bytes.
  EXPECT_EQ(O::urlEncode("中", "GB18030"), std::optional<std::string>("%D6%D0"));
  // Latin-1 has no such character; the result is nil, with no substitute put in its place.
  EXPECT_EQ(O::urlEncode("中", "ISO-8859-1"), std::nullopt);
  EXPECT_EQ(O::urlEncode("x", "no-such-charset"), std::nullopt);
  EXPECT_EQ(O::urlEncode(std::string("\xFF")), std::nullopt);
}

TEST(PercentDecoding, GivesTextOrNil) {
  EXPECT_EQ(O::URLDecodedString("%E4%B8%AD"), std::optional<std::string>("中"));
  // A plus stays a plus: only percent sequences are decoded, not the form encoding in which it
  // means a space.
  EXPECT_EQ(O::URLDecodedString("a%20b+c"), std::optional<std::string>("a b+c"));
  // The escape itself is well formed, but the byte FF is not valid UTF-8, so there is no text to
  // return.
  EXPECT_EQ(O::URLDecodedString("%FF"), std::nullopt);
  EXPECT_EQ(NSStringTools::decodeString("%41"), std::optional<std::string>("A"));
}

TEST(NetworkURL, ValidStringsOnly) {
  EXPECT_TRUE(N::networkURL("http://api.example.com/api/v1/feeds?x=1"));
  // Spaces and characters beyond ASCII are refused, not escaped, so a caller has to escape them
  // first.
  EXPECT_FALSE(N::networkURL("http://a b/"));
  EXPECT_FALSE(N::networkURL("http://host/中"));
}

TEST(Md5OfStrings, BothFormsAgreeUpToTheFirstZeroByte) {
  EXPECT_EQ(N::md5String("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(O::md5Hash("abc"), "900150983cd24fb0d6963f7d28e17f72");
  EXPECT_EQ(O::md5Hash("中文"), N::md5String("中文"));
  // The explicit length keeps the zero byte and what follows it; without it the string would end
  // after "abc".
  const std::string withZero("abc\0def", 7);
  EXPECT_EQ(N::md5String(withZero), "900150983cd24fb0d6963f7d28e17f72");
  // md5String stops at the zero byte and hashes only "abc", while md5Hash takes in all seven
  // bytes.
  EXPECT_NE(O::md5Hash(withZero), N::md5String(withZero));
}
