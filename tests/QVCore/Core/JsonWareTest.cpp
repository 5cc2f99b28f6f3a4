// JSON reading and the two writers, checked against python3's json module.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <sstream>

#include "Platform/Foundation/FileManager.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"
#include "tests/support/TestSupport.h"

using fnd::Value;

namespace {

// Runs python3 on a script with the file as argv[1]; returns its output.
std::string python(const std::string& script, const std::string& file, int* status = nullptr) {
  // The script gets a directory of its own, apart from the one the caller keeps its data file in.
  testsupport::TempDir dir;
  const std::string py = dir.file("check.py");
  fnd::FileManager::writeFile(py, script, false);
  std::string out;
  // Standard error joins the output, so a Python traceback or failed assert lands in the returned
  // text and breaks the caller's comparison even when no status is asked for. The paths go in
  // unquoted and must hold no spaces or shell characters.
  int rc = testsupport::runCommand("python3 " + py + " " + file + " 2>&1", &out);
  if (status) *status = rc;
  return out;
}

uint64_t bitsOf(double d) {
  // Comparing bits is stricter than ==: 0.0 and -0.0 are equal as doubles, but give
  // 0000000000000000 and 8000000000000000 here.
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// "i <bits>" or "r <bits>" per number, as python prints them below.
std::vector<std::string> numberLines(const fnd::Array& numbers) {
  std::vector<std::string> lines;
  for (const Value& n : numbers) {
    // A letter, a space and 16 hex digits take 18 characters and the terminator, so 40 bytes are
    // ample.
    char line[40];
    // An integer is widened to double first, as float(v) does in the Python script, so 1 gives "i
    // 3ff0000000000000" and 1.0 gives "r 3ff0000000000000". The zero padding keeps the width at 16
    // digits, which a line-by-line comparison needs.
    std::snprintf(line, sizeof line, "%c %016llx", n.isReal() ? 'r' : 'i',
                  static_cast<unsigned long long>(bitsOf(n.doubleValue())));
    lines.emplace_back(line);
  }
  return lines;
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops the line end and adds no empty entry after the last one, so the number of
  // entries equals the number of lines Python printed.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// '>d' packs the most significant byte first, which makes the hex digits come out in the order
// %016llx prints them. Passing several files would run their numbers together into one list.
constexpr const char* kPrintNumbers =
    "import json, struct, sys\n"
    "for name in sys.argv[1:]:\n"
    "    for v in json.loads(open(name, 'rb').read()):\n"
    "        print('r' if isinstance(v, float) else 'i', struct.pack('>d', float(v)).hex())\n";

Value sample() {
  // The numbers sit where a reader or writer could lose them: 9007199254740993 is 2^53+1, which no
  // double holds, and 18446744073709551615 is 2^64-1, beyond a signed 64-bit integer. The space
  // after \x1f in the caption matters, because a hex escape swallows every hex digit that follows
  // and the d of "del" is one.
  fnd::Dictionary post{
      {"id", Value("1234567890")},
      {"caption", Value("中文 a/b \"q\" back\\slash\ttab\nnl \x01\x1f del\x7f 😀")},
      {"count", Value(42)},
      {"big", Value(9007199254740993LL)},
      {"huge", Value(18446744073709551615ULL)},
      {"neg", Value(-7)},
      {"real", Value(0.1)},
      {"tiny", Value(1e-300)},
      {"flag", Value(true)},
      {"off", Value(false)},
      {"none", Value::null()},
      {"list", Value(fnd::Array{Value(1), Value("x"), Value(fnd::Array{}), Value(fnd::Dictionary{})})}};
  // The second element covers the control characters with short JSON escapes that the caption
  // lacks.
  return Value(fnd::Array{Value(post), Value("\b\f\r")});
}

}  // namespace

TEST(JSONWare, ParsesFragmentsAndFailsOnMalformedInput) {
  // Reading accepts a bare value at the top level; the writers tested below want an array or
  // dictionary there.
  EXPECT_EQ(QVJSONWare::objectFromJSONString("12"), Value(12));
  EXPECT_EQ(QVJSONWare::objectFromJSONString("\"s\""), Value("s"));
  // JSON null is a value of its own and must stay distinct from nil, which stands for a failed
  // parse in the next lines.
  EXPECT_TRUE(QVJSONWare::objectFromJSONString("null").isNull());
  EXPECT_TRUE(QVJSONWare::objectFromJSONString("").isNil());
  EXPECT_TRUE(QVJSONWare::objectFromJSONString("{\"a\":[1,2}").isNil());
  EXPECT_TRUE(QVJSONWare::objectFromJSONData(Value()).isNil());
  EXPECT_EQ(QVJSONWare::objectFromJSONData(Value::data(fnd::Bytes{'[', '1', ']'})), Value(fnd::Array{Value(1)}));

  fnd::ErrorRef error;
  // Malformed bytes give nil and also fill in the error.
  EXPECT_TRUE(QVJSONWare::objectFromJSONDataWithError(fnd::Bytes{'{'}, &error).isNil());
  ASSERT_TRUE(error);
  // Nil input is not a parse error: the result is nil, but an error the caller already holds must
  // stay as it was. Starting from a filled one shows that it is neither cleared nor replaced.
  fnd::ErrorRef untouched = fnd::Error::make("x", 1);
  EXPECT_TRUE(QVJSONWare::objectFromJSONDataWithError(Value(), &untouched).isNil());
  EXPECT_EQ(untouched->domain(), "x");
}

TEST(JSONWare, CompactWriterWritesTheExactForm) {
  // The slash is written as it stands, without the backslash that JSON permits before it.
  EXPECT_EQ(NSDictionaryQVJSONWareSerializing::QVJSONString(fnd::Dictionary{{"a", Value("a/b")}}),
            std::optional<std::string>("{\"a\":\"a/b\"}"));
  EXPECT_EQ(NSArrayQVJSONWareSerializing::QVJSONString(
                fnd::Array{Value("é"), Value("\x01"), Value(true), Value::null(), Value(0.5), Value(-3)}),
            std::optional<std::string>("[\"é\",\"\\u0001\",true,null,0.5,-3]"));
  // Members in the dictionary's own order, not sorted.
  EXPECT_EQ(NSDictionaryQVJSONWareSerializing::QVJSONString(fnd::Dictionary{{"z", Value(1)}, {"a", Value(2)}}),
            std::optional<std::string>("{\"z\":1,\"a\":2}"));
  // Reals carry up to 17 significant digits, enough to restore any double exactly. For 0.1 that
  // shows the tail 0.10000000000000001, while 0.5 above stays short because its trailing zeros are
  // dropped.
  EXPECT_EQ(NSArrayQVJSONWareSerializing::QVJSONString(fnd::Array{Value(0.1)}),
            std::optional<std::string>("[0.10000000000000001]"));
}

TEST(JSONWare, CompactWriterRefusesWhatJSONCannotCarry) {
  // JSON has no spelling for NaN, infinity, raw bytes, dates or arbitrary objects, and the two
  // strings are not valid UTF-8.
  const Value refused[] = {Value(std::numeric_limits<double>::quiet_NaN()),
                           Value(std::numeric_limits<double>::infinity()),
                           Value(std::string("\xED\xA0\x80")),  // an unpaired surrogate
                           Value(std::string("\xFF")),
                           Value::data(fnd::Bytes{1}),
                           Value::date(0),
                           Value(std::make_shared<fnd::Object>())};
  // Each value is tried as an array element and as a dictionary member, since one bad value must
  // refuse the whole text and not just be left out.
  for (const Value& v : refused) {
    SCOPED_TRACE(v.description());
    EXPECT_EQ(NSArrayQVJSONWareSerializing::QVJSONString(fnd::Array{v}), std::nullopt);
    EXPECT_EQ(NSDictionaryQVJSONWareSerializing::QVJSONString(fnd::Dictionary{{"k", v}}), std::nullopt);
  }
  // A plain string could be written as JSON, but the compact writer takes only a container at the
  // top.
  EXPECT_EQ(QVJSONWare::compactJSONString(Value("bare")), std::nullopt);
  EXPECT_EQ(NSStringQVJSONWareSerializing::QVJSONString("any"), std::nullopt);
  EXPECT_EQ(NSStringQVJSONWareSerializing::QVJSONData("any"), std::nullopt);
}

TEST(JSONWare, CompactOutputMatchesPythonAndRoundTrips) {
  const Value v = sample();
  std::optional<std::string> compact = QVJSONWare::compactJSONString(v);
  // The text is dereferenced from here on, so a refusal has to end the test now.
  ASSERT_TRUE(compact);
  testsupport::TempDir dir;
  fnd::FileManager::writeFile(dir.file("c.json"), *compact, false);
  // Python parses it to the same value; its own compact dump of that value agrees
  // with ours everywhere but in the spelling of reals (%.17g).
  const std::string out = python(
      "import json,sys\n"
      "t=open(sys.argv[1],encoding='utf-8').read()\n"
      "v=json.loads(t)\n"
      "p=v[0]\n"
      "assert p['caption']=='中文 a/b \"q\" back\\\\slash\\ttab\\nnl \\x01\\x1f del\\x7f 😀', repr(p['caption'])\n"
      "assert p['big']==9007199254740993 and p['huge']==18446744073709551615 and p['none'] is None\n"
      "assert p['real']==0.1 and p['tiny']==1e-300 and p['flag'] is True and v[1]=='\\b\\f\\r'\n"
      "for k in ('real','tiny'): p[k]=repr(p[k])\n"
      "print(json.dumps(v, ensure_ascii=False, separators=(',',':')))\n",
      dir.file("c.json"));
  // The deep copy keeps v intact for the round-trip check at the end. The [0] applies to the
  // returned pointer, so it yields the whole array and not its first element, and that array is
  // copied out before the temporary is gone.
  fnd::Array expectedArray = v.deepCopy().arrayPtr()[0];
  fnd::Dictionary& post = *expectedArray[0].mutableDict();
  // The script replaced the same two reals by their repr, so both sides now hold the strings "0.1"
  // and "1e-300" and the differing digits of %.17g no longer matter. Replacing a member must keep
  // its place, because the texts are compared with their order.
  post.set("real", Value("0.1"));
  post.set("tiny", Value("1e-300"));
  std::optional<std::string> expected = QVJSONWare::compactJSONString(Value(expectedArray));
  ASSERT_TRUE(expected);
  // The extra newline is the one Python's print adds.
  EXPECT_EQ(out, *expected + "\n");
  // And our reader takes it back unchanged.
  EXPECT_EQ(QVJSONWare::objectFromJSONString(*compact), v);
}

TEST(JSONWare, PythonOutputParsesToTheSameValues) {
  testsupport::TempDir dir;
  const std::string out = python(
      "import json\n"
      "print(json.dumps([{'k':'中\\u2028\\ud83d\\ude00','n':-0.0,'e':1.5e300,'i':-9223372036854775808},"
      "'\\u0000',[],{},True,None], ensure_ascii=True, indent=2))\n",
      dir.file("unused"));
  Value v = QVJSONWare::objectFromJSONString(out);
  ASSERT_TRUE(v.isArray()) << out;
  const Value& d = v[0];
  EXPECT_EQ(d["k"], Value("中\u2028😀"));
  // A minus zero has to be read as a real, since an integer zero has no sign.
  EXPECT_TRUE(d["n"].isReal());
  EXPECT_EQ(d["e"].doubleValue(), 1.5e300);
  // This is the lowest signed 64-bit value; its magnitude alone, 9223372036854775808, would not
  // fit the type.
  EXPECT_EQ(d["i"].int64Value(), std::numeric_limits<int64_t>::min());
  // The string is built with a length because a literal "\0" would be taken as empty.
  EXPECT_EQ(v[1], Value(std::string(1, '\0')));
  EXPECT_TRUE(v[4].isBool());
  EXPECT_TRUE(v[5].isNull());
}

TEST(JSONWare, PrettyWriterAcceptsOnlyContainersOfJSONValues) {
  const Value v = sample();
  std::optional<std::string> pretty = QVJSONWare::JSONString(v);
  ASSERT_TRUE(pretty);
  // A line break tells this form from the compact one, which writes none between its members.
  EXPECT_NE(pretty->find('\n'), std::string::npos);
  EXPECT_EQ(QVJSONWare::objectFromJSONString(*pretty), v);
  std::optional<fnd::Bytes> data = NSDictionaryQVJSONWareSerializing::QVJSONData(*v[0].dictPtr());
  ASSERT_TRUE(data);
  // The dictionary's own data form must read back to the same element it was taken from.
  EXPECT_EQ(NSDataQVJSONWareDeserializing::objectFromJSONData(*data), v[0]);
  EXPECT_EQ(QVJSONWare::JSONString(Value(12)), std::nullopt);
  // Even an empty data value, with no bytes to lose, makes the pretty writer refuse.
  EXPECT_EQ(QVJSONWare::JSONDataFromObject(Value(fnd::Array{Value::data(fnd::Bytes{})})), std::nullopt);
}

TEST(JSONWare, WithoutTaggedPointerStringDropsShortStringsAndNulls) {
  fnd::Array a{Value("short"), Value("a longer text"), Value(3)};
  // "short" is dropped, while the longer text and the number keep their order.
  EXPECT_EQ(QVJSONWare::objectFromJSONString(*NSArrayQVJSONWareSerializing::QVJSONStringWithoutTaggedPointerString(a)),
            Value(fnd::Array{Value("a longer text"), Value(3)}));
  // Length alone does not decide: "abc" goes, but the two-character 中文 stays. The null member goes
  // together with its key.
  fnd::Dictionary d{{"s", Value("abc")}, {"n", Value::null()}, {"l", Value("中文")}, {"k", Value(1)}};
  EXPECT_EQ(
      QVJSONWare::objectFromJSONString(*NSDictionaryQVJSONWareSerializing::QVJSONStringWithoutTaggedPointerString(d)),
      Value(fnd::Dictionary{{"l", Value("中文")}, {"k", Value(1)}}));
}

// Random reals in many spellings (shortest, 15 to 21 digits, long random digit
// strings, the subnormal range and the ends of the range) read bit for bit as
// Python's json reads them; both writers' output reads back bit for bit, in
// Python and in our reader.
TEST(JSONWare, RealsReadAndWriteExactlyAsPythonDoes) {
  testsupport::TempDir dir;
  const std::string numbers = dir.file("numbers.json");
  // The fixed seed makes a run repeatable, so a failing index can be looked up again. In the
  // random digit strings, str(int(digits)) strips leading zeros, which JSON forbids: 007 becomes
  // 7. The last isfinite filter is needed because a shortened spelling may round past the largest
  // double, as 1.79769313486232e+308 does.
  const std::string generated = python(
      "import json, math, random, struct, sys\n"
      "rnd = random.Random(5)\n"
      "xs = []\n"
      "while len(xs) < 1500:\n"
      "    x = struct.unpack('<d', rnd.getrandbits(64).to_bytes(8, 'little'))[0]\n"
      "    if math.isfinite(x): xs.append(x)\n"
      "xs += [rnd.random() * 10.0 ** rnd.randrange(-320, 308) for _ in range(1500)]\n"
      "texts = ['2.2250738585072011e-308', '2.2250738585072012e-308', '4.9406564584124654e-324',\n"
      "         '1.7976931348623157e308', '9007199254740993.0', '0.1', '1e-300', '1e23', '-0.0', '0.5e-323',\n"
      "         '8.988465674311579e+307', '2.4703282292062328e-324', '1.00000000000000011102230246251565404e0']\n"
      "for x in xs:\n"
      "    texts += [repr(x), '%.17g' % x, '%.16g' % x, '%.15g' % x, '%.20e' % x]\n"
      "for _ in range(1500):\n"
      "    digits = ''.join(rnd.choice('0123456789') for _ in range(rnd.randrange(1, 40)))\n"
      "    t = str(int(digits)) + '.' + digits[::-1] + 'e' + str(rnd.randrange(-350, 320))\n"
      "    if math.isfinite(float(t)): texts.append(t)\n"
      "texts = [t for t in texts if math.isfinite(float(t))]\n"
      "open(sys.argv[1], 'w').write('[' + ','.join(texts) + ']')\n",
      numbers);
  // The script prints nothing when it succeeds, and errors are part of the output, so any text
  // here is a failure.
  ASSERT_EQ(generated, "");
  int status = 0;
  const std::vector<std::string> expected = splitLines(python(kPrintNumbers, numbers, &status));
  ASSERT_EQ(status, 0);
  const Value parsed = QVJSONWare::objectFromJSONData(*fnd::FileManager::readFile(numbers));
  ASSERT_TRUE(parsed.isArray());
  const std::vector<std::string> got = numberLines(*parsed.arrayPtr());
  // The loop below indexes both lists by the same i, so unequal sizes must stop the test first.
  ASSERT_EQ(got.size(), expected.size());
  int wrong = 0;
  // The list holds over 15000 numbers; stopping after ten mismatches keeps one systematic error
  // from flooding the output.
  for (size_t i = 0; i < got.size() && wrong < 10; ++i) {
    if (got[i] != expected[i]) ++wrong;
    EXPECT_EQ(got[i], expected[i]) << "number " << i;
  }

  // The reals through both writers. An integral real may come back as an
  // integer (ours reads one beyond 64 bits as a real again); its value stays,
  // the sign of a zero included.
  fnd::Array reals;
  for (const Value& v : *parsed.arrayPtr()) {
    if (v.isReal()) reals.push_back(v);
  }
  const std::optional<std::string> compact = QVJSONWare::compactJSONString(Value(reals));
  const std::optional<std::string> pretty = QVJSONWare::JSONString(Value(reals));
  ASSERT_TRUE(compact && pretty);
  // Taking the address of the string inside each optional lets one loop serve both writers without
  // copying the text.
  for (const std::string* text : {&*compact, &*pretty}) {
    const std::string file = dir.file("written.json");
    // Both passes reuse this file, so a failed write in the second would leave Python reading the
    // first writer's output.
    ASSERT_TRUE(fnd::FileManager::writeFile(file, *text, false));
    const std::vector<std::string> inPython = splitLines(python(kPrintNumbers, file, &status));
    ASSERT_EQ(status, 0);
    const Value back = QVJSONWare::objectFromJSONString(*text);
    ASSERT_TRUE(back.isArray());
    const std::vector<std::string> inOurs = numberLines(*back.arrayPtr());
    ASSERT_EQ(inPython.size(), reals.size());
    ASSERT_EQ(inOurs.size(), reals.size());
    // Each writer gets its own allowance of ten reported mismatches.
    wrong = 0;
    for (size_t i = 0; i < reals.size() && wrong < 10; ++i) {
      // substr(2) cuts off the letter and the space and leaves the 16 hex digits. A 1.0 written as
      // 1 and read back as an integer therefore still counts as the same, whereas a -0.0 that came
      // back as 0 would differ in its first digit, 8 against 0.
      const std::string bits = numberLines(fnd::Array{reals[i]})[0].substr(2);
      const bool same = inPython[i].substr(2) == bits && inOurs[i].substr(2) == bits;
      if (!same) ++wrong;
      EXPECT_TRUE(same) << "real " << i << " wrote back as " << inPython[i] << " / " << inOurs[i] << " from " << bits;
    }
  }
}
