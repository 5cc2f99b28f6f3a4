/*
 * Pins down what the JSON reader accepts, which kind of value each text becomes, and what the
 * pretty writer produces or refuses. Failure is a nil value, which is distinct from the null value
 * that the text null gives; an error reference, when passed, is filled as well. Most tests walk a
 * table of texts and name the offending one in the message. One test has Python write and read the
 * same files, so python3 must be on the path.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "tests/support/TestSupport.h"

using fnd::parseJson;
using fnd::Value;

TEST(Json, FragmentsAndKinds) {
  EXPECT_EQ(parseJson("12").int64Value(), 12);
  EXPECT_TRUE(parseJson("12").isInteger());
  // The spelling decides the kind: a fraction makes a real even when its value is whole.
  EXPECT_TRUE(parseJson("12.0").isReal());
  EXPECT_TRUE(parseJson("true").isBool());
  EXPECT_TRUE(parseJson("null").isNull());
  EXPECT_EQ(parseJson("\"a\"").string(), "a");
  // 2^64 - 1 does not fit a signed 64-bit integer but must not turn into a real.
  EXPECT_TRUE(parseJson("18446744073709551615").isInteger());
}

// A real beyond the largest double has no value (the writers refuse infinities
// too); one below the smallest subnormal is a zero of its sign, as Python reads it.
TEST(Json, RealsOutOfRange) {
  // Exponent and digits only overflow together in some of these: 123456789e301 is about 1.23e309
  // and 0.001e312 is 1e309. The array shows that one such number spoils the whole text.
  for (const char* big : {"1e400", "-1e400", "[1.7976931348623159e308]", "123456789e301", "0.001e312"}) {
    fnd::ErrorRef err;
    EXPECT_TRUE(parseJson(big, &err).isNil()) << big;
    ASSERT_TRUE(err) << big;
    EXPECT_EQ(err->code(), 3840);
  }
  // The third and fourth texts lie just below and just above half of the smallest subnormal, so
  // one rounds to zero and the other up to 4.94e-324. 1.7976931348623158e308 is nearer to the
  // largest double than to the next step and rounds down to it.
  struct Case {
    const char* text;
    double value;
  } const cases[] = {{"1e-400", 0.0},
                     {"-1e-400", -0.0},
                     {"2.4703282292062327e-324", 0.0},
                     {"2.4703282292062328e-324", 4.9406564584124654e-324},
                     {"1.7976931348623158e308", 1.7976931348623157e308},
                     {"100000e-5", 1.0},
                     {"0.0000000000000000000000000000000000001e-300", 0.0}};
  for (const Case& c : cases) {
    Value v = parseJson(c.text);
    ASSERT_TRUE(v.isReal()) << c.text;
    const double got = v.doubleValue();
    // Compares the bits, since 0.0 == -0.0 is true and would hide a lost sign.
    EXPECT_EQ(std::memcmp(&got, &c.value, sizeof got), 0) << c.text << " read as " << got;
  }
}

// Every string read is valid UTF-8: an escaped surrogate without its partner,
// high or low, reads as U+FFFD; text after a byte-order mark reads as without it.
TEST(Json, LoneSurrogatesAndByteOrderMark) {
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    const char* text;
    std::string value;
  } const cases[] = {
      {R"("\udc00")", fffd},
      {R"("\ud800")", fffd},
      {R"("a\udbffb")", "a" + fffd + "b"},
      {R"("\ud800\u0041")", fffd + "A"},
      {R"("\ud800\ud800\udc00")", fffd + "\xF0\x90\x80\x80"},
      {R"("\udc00\ud800")", fffd + fffd},
      {R"("\ud83d\ude00")", "\xF0\x9F\x98\x80"},
      {R"("\ud800\\udc00")", fffd + "\\udc00"},
      {"\xEF\xBB\xBF\"x\"", "x"},
      {"\xEF\xBB\xBF [\"\xEF\xBB\xBF\"]", "\xEF\xBB\xBF"},
  };
  for (const Case& c : cases) {
    Value v = parseJson(c.text);
    // The last text wraps its string in an array: the mark before the array is dropped, the one
    // inside the string is kept.
    if (v.isArray()) v = v[0];
    ASSERT_TRUE(v.isString()) << c.text;
    EXPECT_EQ(v.string(), c.value) << c.text;
  }
  // Names of members are repaired in the same way as string values.
  Value keyed = parseJson(R"({"\udfff":1})");
  ASSERT_TRUE(keyed.isDict());
  EXPECT_EQ(keyed[fffd].int64Value(), 1);
  // A mark only counts at the very start, once.
  for (const char* bad : {"\xEF\xBB\xBF",
                          " \xEF\xBB\xBF"
                          "1",
                          "\xEF\xBB\xBF\xEF\xBB\xBF"
                          "1",
                          "\xEF\xBB"
                          "1"}) {
    // In turn: a mark with nothing after it, a mark after a space, two marks, and a mark cut
    // short.
    EXPECT_TRUE(parseJson(bad).isNil()) << bad;
  }
}

// Random strings (ASCII, control characters, other planes, surrogates paired and
// lone), written escaped and raw by Python's json, read as Python reads them with
// each lone surrogate replaced by U+FFFD.
TEST(Json, StringsReadAsPythonReadsThem) {
  testsupport::TempDir dir;
  const std::string script = dir.file("gen.py");
  // The seed is fixed, so each run tests the same strings. The expected text comes from loading
  // the files back, not from strs: a high surrogate that happens to be followed by a low one is
  // written as two escapes and reads back as one character. The raw file takes only strings
  // without surrogates, because UTF-8 cannot encode them. Output is hex, one string a line, so
  // newlines and control characters inside a string cannot upset the splitting below.
  fnd::FileManager::writeFile(script,
                              "import json, random, sys\n"
                              "rnd = random.Random(11)\n"
                              "def ch():\n"
                              "    r = rnd.random()\n"
                              "    if r < .3: return chr(rnd.randrange(0, 128))\n"
                              "    if r < .5: return chr(rnd.randrange(128, 0xD800))\n"
                              "    if r < .65: return chr(rnd.randrange(0xD800, 0xE000))\n"
                              "    if r < .8: return chr(rnd.randrange(0xE000, 0x10000))\n"
                              "    return chr(rnd.randrange(0x10000, 0x110000))\n"
                              "strs = [''.join(ch() for _ in range(rnd.randrange(0, 12))) for _ in range(800)]\n"
                              "clean = [s for s in strs if not any(0xD800 <= ord(c) < 0xE000 for c in s)]\n"
                              "open(sys.argv[1], 'w').write(json.dumps(strs, ensure_ascii=True))\n"
                              "open(sys.argv[2], 'wb').write(json.dumps(clean, ensure_ascii=False).encode('utf-8'))\n"
                              "for name in sys.argv[1:3]:\n"
                              "    for s in json.loads(open(name, 'rb').read()):\n"
                              "        fixed = ''.join('\\ufffd' if 0xD800 <= ord(c) < 0xE000 else c for c in s)\n"
                              "        print(fixed.encode('utf-8').hex())\n",
                              false);
  std::string out;
  ASSERT_EQ(
      testsupport::runCommand("python3 " + script + " " + dir.file("ascii.json") + " " + dir.file("raw.json"), &out), 0)
      << out;
  std::vector<std::string> expected;
  // print ends each line with a newline, so find succeeds on each pass; an empty string gives an
  // empty line, which must be kept or the two lists would drift apart.
  for (size_t start = 0; start < out.size();) {
    const size_t nl = out.find('\n', start);
    expected.push_back(out.substr(start, nl - start));
    start = nl + 1;
  }
  std::vector<std::string> got;
  // The same order as the script's arguments, so that got lines up with expected index by index.
  for (const char* name : {"ascii.json", "raw.json"}) {
    Value v = parseJson(*fnd::FileManager::readFile(dir.file(name)));
    ASSERT_TRUE(v.isArray()) << name;
    for (const Value& s : *v.arrayPtr()) {
      EXPECT_TRUE(fnd::isValidUtf8(s.string()));
      got.push_back(fnd::hexLower(fnd::Bytes(s.string().begin(), s.string().end())));
    }
  }
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;
}

TEST(Json, MalformedGivesNilAndAnError) {
  // The byte sequences near the end are ill-formed UTF-8: an overlong zero, an encoded surrogate,
  // a code point past U+10FFFF and a character cut short. "a\tb" holds a raw tab, which JSON only
  // allows escaped.
  for (const char* bad : {"",
                          "{",
                          "[1,]",
                          "{\"a\":1} x",
                          "\"\xff\"",
                          "nul",
                          "01",
                          "-",
                          "1.",
                          ".5",
                          "1e",
                          "+1",
                          "[1 2]",
                          "{\"a\" 1}",
                          "{1:2}",
                          "\"\\x\"",
                          "\"\\u12g4\"",
                          "\"a\tb\"",
                          "\"\xC0\x80\"",
                          "\"\xED\xA0\x80\"",
                          "\"\xF4\x90\x80\x80\"",
                          "\"\xE4\xB8\"",
                          "[true false]",
                          "nan"}) {
    fnd::ErrorRef err;
    EXPECT_TRUE(parseJson(bad, &err).isNil()) << bad;
    ASSERT_TRUE(err) << bad;
    EXPECT_EQ(err->code(), 3840);
  }
}

TEST(Json, ObjectsKeepOrderAndNulls) {
  Value v = parseJson(R"({"b":1,"a":null,"c":[1,2,{"d":"\u00e9"}]})");
  ASSERT_TRUE(v.isDict());
  // "b" comes first because it was read first; sorted names would give "a".
  EXPECT_EQ(v.dictPtr()->begin()->first, "b");
  // A null member stays in the object as a null value.
  EXPECT_TRUE(v["a"].isNull());
  EXPECT_EQ(v["c"][2]["d"].string(), "é");
  // A repeated name keeps its first place and takes its last value, small and
  // large objects alike.
  for (int extra : {0, 30}) {
    std::string text = R"({"x":1,"y":2,"x":3)";
    for (int i = 0; i < extra; ++i) text += ",\"k" + std::to_string(i) + "\":" + std::to_string(i);
    text += R"(,"y":4})";
    Value d = parseJson(text);
    ASSERT_TRUE(d.isDict());
    // x and y plus the extras, 2 or 32 in all: the repeated x counts once.
    EXPECT_EQ(d.count(), 2u + static_cast<size_t>(extra));
    EXPECT_EQ(d.dictPtr()->begin()->first, "x");
    EXPECT_EQ(d["x"].int64Value(), 3);
    EXPECT_EQ(d["y"].int64Value(), 4);
    if (extra) {
      EXPECT_EQ(d["k29"].int64Value(), 29);
    }
  }
}

TEST(Json, NestingIsCappedWithoutCrashing) {
  // 500 levels must be read and 100000 refused; the exact cap between them is not fixed here.
  std::string ok(500, '[');
  ok += std::string(500, ']');
  EXPECT_TRUE(parseJson(ok).isArray());
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  EXPECT_TRUE(parseJson(deep).isNil());
}

TEST(Json, PrettyWriter) {
  Value v = Value::dict({{"a", Value("x/y")}, {"b", Value::array({Value(1), Value(true)})}});
  // Two spaces a level, a space on both sides of the colon, and the slash escaped.
  EXPECT_EQ(*fnd::writeJsonPretty(v), "{\n  \"a\" : \"x\\/y\",\n  \"b\" : [\n    1,\n    true\n  ]\n}");
  // A bare string is refused as a root, although the reader accepts one; NaN and dates are refused
  // inside an array.
  EXPECT_FALSE(fnd::writeJsonPretty(Value("s")));
  EXPECT_FALSE(fnd::writeJsonPretty(Value::array({Value(std::nan(""))})));
  EXPECT_FALSE(fnd::writeJsonPretty(Value::array({Value::date(0)})));
}
