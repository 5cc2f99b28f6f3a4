/*
 * Tests the property list reader and writer in the XML and binary formats. Value trees are written
 * and read back, and Python's plistlib, run as a child process, acts as an independent second
 * implementation in both directions. Other tests use values with no plist form, cut or malformed
 * bytes, and nesting chains built by hand, to pin down what is refused. Files and scripts live in
 * temporary directories, and Python's findings come back as lines of text to compare, so python3
 * must be available to the command runner.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

using fnd::Value;

namespace {

// A tree with every plist kind, including the edges the format must keep apart.
Value sampleTree() {
  // Holds pairs that are easily confused: bool and integer, empty list and empty dict, empty text
  // and no text. The big value, 2^62, needs more than 32 bits, and the keys are not in sorted
  // order, so a reader that sorted them would be noticed.
  return Value::dict({
      {"string", Value("长 text & <tags> \u00e9")},
      {"empty", Value("")},
      {"int", Value(42)},
      {"negative", Value(-7)},
      {"big", Value(static_cast<long>(1) << 62)},
      {"real", Value(0.1)},
      {"bool", Value(true)},
      {"false", Value(false)},
      {"data", Value::data(fnd::Bytes{0, 1, 2, 255})},
      {"date", Value::date(1466000000.5)},
      {"list", Value::array({Value(1), Value("two"), Value::array({}), Value::dict({})})},
      {"nested", Value::dict({{"k", Value::dict({{"deep", Value(3.25)}})}})},
      {"repeat", Value::dict({{"string", Value("two")}, {"list", Value("two")}})},  // keys and text seen before
  });
}

// One line per file.
std::string pythonDump(const std::vector<std::string>& paths) {
  // A canonical text of what plistlib reads, kinds included.
  std::string script =
      "import plistlib,sys\n"
      "def d(v):\n"
      "  if isinstance(v,bool): return 'B%d'%v\n"
      "  if isinstance(v,int): return 'I%d'%v\n"
      "  if isinstance(v,float): return 'R%r'%v\n"
      "  if isinstance(v,str): return 'S'+v\n"
      "  if isinstance(v,bytes): return 'D'+v.hex()\n"
      "  if isinstance(v,list): return '['+','.join(d(x) for x in v)+']'\n"
      "  if isinstance(v,dict): return '{'+','.join(k+'='+d(v[k]) for k in sorted(v))+'}'\n"
      "  return 'T%.1f'%v.replace(tzinfo=__import__('datetime').timezone.utc).timestamp()\n"
      "for p in sys.argv[1:]: print(d(plistlib.load(open(p,'rb'))))\n";
  // The script above tests bool before int because a Python bool is also an int. Dates are what is
  // left at the end; plistlib returns them without a time zone, so UTC is attached before taking
  // the timestamp.
  testsupport::TempDir dir;
  fnd::FileManager::writeFile(dir.file("dump.py"), script, false);
  std::string out;
  std::string cmd = "python3 " + dir.file("dump.py");
  // Paths are joined unquoted, so they must not contain spaces.
  for (const std::string& p : paths) cmd += " " + p;
  EXPECT_EQ(testsupport::runCommand(cmd, &out), 0) << out;
  return out;
}

}  // namespace

TEST(PropertyList, RoundTripsEveryKindInBothFormats) {
  Value tree = sampleTree();
  for (bool binary : {false, true}) {
    auto bytes = fnd::writePropertyList(tree, binary);
    ASSERT_TRUE(bytes) << binary;
    fnd::ErrorRef error;
    Value back = fnd::readPropertyList(*bytes, &error);
    EXPECT_FALSE(error);
    ASSERT_TRUE(back.isDict()) << binary;
    EXPECT_EQ(back["int"].kind(), Value::Kind::Integer);
    EXPECT_EQ(back["negative"].int64Value(), -7);
    EXPECT_EQ(back["big"].int64Value(), static_cast<int64_t>(1) << 62);
    EXPECT_TRUE(back["bool"].isBool());
    EXPECT_TRUE(back["real"].isReal());
    EXPECT_EQ(back["string"], tree["string"]);
    // Dereferenced so that the bytes are compared and not the two pointers.
    EXPECT_EQ(*back["data"].dataPtr(), *tree["data"].dataPtr());
    EXPECT_TRUE(back["list"][2].isArray());
    EXPECT_TRUE(back["list"][3].isDict());
    EXPECT_EQ(back["nested"]["k"]["deep"].doubleValue(), 3.25);
    EXPECT_EQ(back["repeat"], tree["repeat"]);
    EXPECT_EQ(back.dictPtr()->keys(), tree.dictPtr()->keys());  // file order kept
    // XML keeps whole seconds of a date, binary keeps fractions.
    EXPECT_NEAR(back["date"].dateValue(), 1466000000.5, binary ? 1e-6 : 1.0);
  }
}

TEST(PropertyList, ValuesWithoutPlistFormAreRefused) {
  // Covers null at the root and nested, a plain object, a default-built Value, text with an
  // embedded NUL, bytes that are not UTF-8, and a number above the signed 64-bit range. The
  // explicit length 3 keeps the NUL, since the literal alone would end at "a". These limits belong
  // to writing: a later test reads NUL text and large unsigned numbers from files made by
  // plistlib.
  const Value cases[] = {
      Value::null(),
      Value::array({Value(1), Value::null()}),
      Value::dict({{"a", Value::dict({{"b", Value::null()}})}}),
      Value(std::make_shared<fnd::Object>()),
      Value(),
      Value(std::string("a\0b", 3)),
      Value(std::string("\xff\xfe")),
      Value(static_cast<unsigned long>(UINT64_MAX)),
  };
  for (const Value& v : cases) {
    EXPECT_FALSE(fnd::writePropertyList(v, false)) << v.description();
    EXPECT_FALSE(fnd::writePropertyList(v, true)) << v.description();
    EXPECT_FALSE(fnd::isPropertyListValue(v));
  }
  testsupport::TempDir dir;
  // The array with a null inside. A refused write must not leave a file behind, not even an empty
  // one.
  EXPECT_FALSE(fnd::writePropertyListFile(dir.file("x.plist"), cases[1]));
  EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("x.plist")));
}

TEST(PropertyList, PythonPlistlibReadsWhatWeWrite) {
  testsupport::TempDir dir;
  // The dump sorts keys, so this text does not depend on the order in the file. The leading letter
  // gives the kind: the bytes 0, 1, 2, 255 appear as D000102ff.
  const std::string expected =
      "{big=I4611686018427387904,bool=B1,data=D000102ff,date=T1466000000.0,empty=S,false=B0,int=I42,"
      "list=[I1,Stwo,[],{}],negative=I-7,nested={k={deep=R3.25}},real=R0.1,repeat={list=Stwo,string=Stwo},string=S长 "
      "text & <tags> \u00e9}";
  Value tree = sampleTree();
  // Replaces the date that has half a second by a whole one. XML drops the fraction, so the two
  // files could not otherwise share one expected text.
  tree.mutableDict()->set("date", Value::date(1466000000));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("x.plist"), tree, false));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("b.plist"), tree, true));
  EXPECT_EQ(pythonDump({dir.file("x.plist"), dir.file("b.plist")}), expected + "\n" + expected + "\n");
}

TEST(PropertyList, ReadsWhatPythonPlistlibWrites) {
  testsupport::TempDir dir;
  // The variable f both names the output file and selects the format through getattr, giving
  // FMT_XML.plist and FMT_BINARY.plist. The script sits in double quotes for the shell, so it uses
  // single quotes inside.
  std::string cmd =
      "python3 -c \"import plistlib,datetime,sys\nfor f in ('FMT_XML','FMT_BINARY'): "
      "plistlib.dump({'n':-3,'u':2**40,'r':1.5,'s':'张三','b':False,'d':b'ab',"
      "'t':datetime.datetime(2016,6,15,14,13,20),'a':[{'x':1}]},"
      "open(sys.argv[1]+'/'+f+'.plist','wb'),fmt=getattr(plistlib,f))\" " +
      dir.path();
  ASSERT_EQ(testsupport::runCommand(cmd), 0);
  for (const char* fmt : {"FMT_XML", "FMT_BINARY"}) {
    Value v = fnd::readPropertyListFile(dir.file(std::string(fmt) + ".plist"));
    ASSERT_TRUE(v.isDict()) << fmt;
    EXPECT_EQ(v["n"].int64Value(), -3);
    EXPECT_EQ(v["u"].int64Value(), int64_t{1} << 40);
    EXPECT_TRUE(v["r"].isReal());
    EXPECT_EQ(v["s"].string(), "张三");
    EXPECT_TRUE(v["b"].isBool());
    EXPECT_EQ(std::string(v["d"].dataPtr()->begin(), v["d"].dataPtr()->end()), "ab");
    EXPECT_DOUBLE_EQ(v["t"].dateValue(), 1466000000);  // plistlib writes naive dates as UTC
    EXPECT_EQ(v["a"][0]["x"].int64Value(), 1);
  }
}

TEST(PropertyList, CorruptOrTruncatedInputReadsAsNilWithError) {
  auto full = fnd::writePropertyList(sampleTree(), true);
  auto xml = fnd::writePropertyList(sampleTree(), false);
  ASSERT_TRUE(full && xml);
  // Every cut of both encodings: nil or a value, never a crash.
  for (const fnd::Bytes* bytes : {&*full, &*xml}) {
    for (size_t cut = 0; cut < bytes->size(); cut += 3) {
      // A copy of just the first cut bytes, so a read past the cut leaves the vector instead of
      // finding the rest of the encoding.
      fnd::Bytes part(bytes->begin(), bytes->begin() + cut);
      fnd::readPropertyList(part);
    }
  }
  // The third is a binary header with nothing behind it, the fourth has a key without a value in a
  // dict that is not closed, and the last is JSON, which this reader does not accept.
  const std::string bad[] = {"", "not a plist", "bplist00", "<plist><dict><key>a</key></plist>", "{\"a\":1}"};
  for (const std::string& text : bad) {
    fnd::ErrorRef error;
    Value v = fnd::readPropertyList(fnd::Bytes(text.begin(), text.end()), &error);
    EXPECT_TRUE(v.isNil()) << text;
    ASSERT_TRUE(error) << text;
    EXPECT_EQ(error->domain(), fnd::kCocoaErrorDomain);
  }
  testsupport::TempDir dir;
  EXPECT_TRUE(fnd::readPropertyListFile(dir.file("missing.plist")).isNil());
}

TEST(PropertyList, FileWriteIsAtomicAndReplaces) {
  testsupport::TempDir dir;
  std::string path = dir.file("p.plist");
  ASSERT_TRUE(fnd::writePropertyListFile(path, Value::dict({{"v", Value(1)}}), true));
  // Switches from binary to XML. The reader is given no format, so it has to tell from the
  // content.
  ASSERT_TRUE(fnd::writePropertyListFile(path, Value::dict({{"v", Value(2)}}), false));
  EXPECT_EQ(fnd::readPropertyListFile(path)["v"].int64Value(), 2);
  // Exactly one entry means that neither write left a temporary file beside the target.
  EXPECT_EQ(fnd::FileManager::contentsOfDirectory(dir.path()).value(), std::vector<std::string>{"p.plist"});
}

namespace {

// The script finds the directory in sys.argv[1] and args from sys.argv[2] on. A failing exit code
// is recorded but does not stop the test; the output so far is still returned.
std::string runPython(const testsupport::TempDir& dir, const std::string& script, const std::string& args = "") {
  fnd::FileManager::writeFile(dir.file("script.py"), script, false);
  std::string out;
  EXPECT_EQ(testsupport::runCommand("python3 " + dir.file("script.py") + " " + dir.path() + " " + args, &out), 0)
      << out;
  return out;
}

// A final newline adds no empty entry, while an empty line in the middle is kept: "a\n\nb\n" gives
// "a", "" and "b". A last line without a newline is kept too.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    out.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return out;
}

// C++ division truncates toward zero, so an inexact negative result is lowered by one, as Python's
// // does: floorDiv(-1, 1000) is 0 - 1 = -1, while floorDiv(-2000, 1000) stays -2.
int64_t floorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

std::string hexOf(const std::string& s) {
  static const char* kDigits = "0123456789abcdef";
  std::string out;
  // The unsigned type matters: where char is signed, a byte above 0x7f would give a negative
  // index. The bytes c3 a9 become "c3a9", the same text as Python's hex().
  for (unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace

// Dates 1900-2200 with millisecond fractions, in both directions against plistlib:
// binary keeps the milliseconds, XML keeps whole seconds (the text form has no
// fraction; plistlib neither writes nor reads one).
TEST(PropertyList, DatesFrom1900To2200AgreeWithPlistlibInBothFormats) {
  const int64_t lo = -2208988800000;  // 1900-01-01T00:00:00Z in ms
  const int64_t hi = 7289654399999;   // 2200-12-31T23:59:59.999Z
  std::vector<int64_t> ms = {
      946684799250,  // 1999-12-31 23:59:59.25, before the reference date with a fraction
      978307199999,
      978307200000,
      978307200001,  // around 2001-01-01
      -1,
      0,
      lo,
      hi,
      -1168500000000,
      3124000000500,  // more than 68 years either side of 2001
  };
  // A fixed seed gives the same instants on every run. The + 1 in the range below lets hi itself
  // be drawn.
  std::mt19937_64 rng(20261214);
  for (int i = 0; i < 300; ++i) ms.push_back(lo + static_cast<int64_t>(rng() % static_cast<uint64_t>(hi - lo + 1)));

  testsupport::TempDir dir;
  fnd::Array dates;
  std::string list;
  for (int64_t m : ms) {
    // Seconds here stay below 7.3e9, where a double still resolves about a microsecond, so
    // rounding to milliseconds later recovers the integer.
    dates.push_back(Value::date(static_cast<double>(m) / 1000.0));
    list += std::to_string(m) + "\n";
  }
  ASSERT_TRUE(fnd::FileManager::writeFile(dir.file("ms.txt"), list, false));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("ours-bin.plist"), Value(dates), true));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("ours-xml.plist"), Value(dates), false));
  // plistlib reads ours and prints milliseconds (binary) or seconds (XML); it writes
  // the same instants in both formats for us to read.
  const std::string out = runPython(
      dir,
      "import plistlib,sys,datetime\n"
      "d=sys.argv[1]; E=datetime.datetime(1970,1,1)\n"
      "ms=[int(x) for x in open(d+'/ms.txt')]\n"
      "for v in plistlib.load(open(d+'/ours-bin.plist','rb')): print('B', "
      "round((v-E)/datetime.timedelta(milliseconds=1)))\n"
      "for v in plistlib.load(open(d+'/ours-xml.plist','rb')): print('X', (v-E)//datetime.timedelta(seconds=1))\n"
      "t=[E+datetime.timedelta(milliseconds=m) for m in ms]\n"
      "plistlib.dump(t,open(d+'/py-bin.plist','wb'),fmt=plistlib.FMT_BINARY)\n"
      "plistlib.dump(t,open(d+'/py-xml.plist','wb'),fmt=plistlib.FMT_XML)\n");
  // The script prints the binary dates first, then the XML ones, in list order. The entry -1 gives
  // "B -1" and "X -1": the millisecond before 1970 falls in second -1, not 0.
  std::vector<std::string> expected;
  for (int64_t m : ms) expected.push_back("B " + std::to_string(m));
  for (int64_t m : ms) expected.push_back("X " + std::to_string(floorDiv(m, 1000)));
  EXPECT_EQ(lines(out), expected);

  struct Case {
    const char* file;
    bool binary;
  };
  const Case cases[] = {
      {"ours-bin.plist", true}, {"ours-xml.plist", false}, {"py-bin.plist", true}, {"py-xml.plist", false}};
  // The four files hold the same instants in the same order, so one loop covers our own round trip
  // and our reading of plistlib's files.
  for (const Case& c : cases) {
    Value back = fnd::readPropertyListFile(dir.file(c.file));
    ASSERT_TRUE(back.isArray()) << c.file;
    ASSERT_EQ(back.count(), ms.size()) << c.file;
    for (size_t i = 0; i < ms.size(); ++i) {
      ASSERT_TRUE(back[i].isDate()) << c.file;
      double t = back[i].dateValue();
      if (c.binary) {
        // Rounded because the fraction is not exact in a double; the whole seconds of the XML
        // branch are, so they are compared directly.
        EXPECT_EQ(std::llround(t * 1000.0), ms[i]) << c.file << " #" << i;
      } else {
        EXPECT_EQ(t, static_cast<double>(floorDiv(ms[i], 1000))) << c.file << " #" << i;
      }
    }
  }
}

// Integers keep the unsigned 64-bit range and binary strings keep embedded NULs,
// as plistlib wrote them (random values beside the edges).
TEST(PropertyList, LargeUnsignedIntegersAndStringsWithNulReadAsWritten) {
  testsupport::TempDir dir;
  const std::string out =
      runPython(dir,
                "import plistlib,sys,random\n"
                "d=sys.argv[1]; r=random.Random(1214)\n"
                "ints=[2**63,2**64-1,2**63-1,-2**63,-1,0,255,256]+[r.randrange(2**63,2**64) for _ in range(20)]\n"
                "al='a\\x00\\u5f20\\u00e9\\U0001f600 '\n"
                "strs=['a\\x00b','\\x00','\\u5f20\\x00\\u4e09','x\\x00'*20]+[''.join(r.choice(al) for _ in "
                "range(r.randrange(1,30))) for _ in range(20)]\n"
                "plistlib.dump({'i':ints,'s':strs},open(d+'/bin.plist','wb'),fmt=plistlib.FMT_BINARY)\n"
                "plistlib.dump({'i':ints},open(d+'/xml.plist','wb'),fmt=plistlib.FMT_XML)\n"
                "for i in ints: print(('U' if i>=2**63 else 'I')+str(i))\n"
                "for s in strs: print('S'+s.encode().hex())\n");
  // 8 chosen and 20 random integers come first, then 24 strings, 52 lines in all. U marks values
  // from 2^63 up, which must read back as Kind::Unsigned. Strings travel as hex so that NULs do
  // not disturb the output.
  const std::vector<std::string> expected = lines(out);
  for (const char* file : {"bin.plist", "xml.plist"}) {
    Value v = fnd::readPropertyListFile(dir.file(file));
    ASSERT_TRUE(v.isDict()) << file;
    std::vector<std::string> got;
    for (const Value& i : *v["i"].arrayPtr()) {
      got.push_back(i.kind() == Value::Kind::Unsigned ? "U" + std::to_string(i.uint64Value())
                                                      : "I" + std::to_string(i.int64Value()));
    }
    // The XML file was written without strings, since XML cannot carry a NUL, so only the binary
    // file enters here.
    if (v["s"].isArray()) {
      for (const Value& s : *v["s"].arrayPtr()) got.push_back("S" + hexOf(s.string()));
    }
    // Cut to the number of values read, which for XML leaves just the integer lines. For the
    // binary file the size check below demands all 52, since a short result could still match its
    // own prefix.
    std::vector<std::string> want(expected.begin(), expected.begin() + static_cast<long>(got.size()));
    EXPECT_EQ(got, want) << file;
    EXPECT_EQ(got.size(), std::string(file) == "bin.plist" ? expected.size() : v["i"].count()) << file;
  }
}

namespace {

// A binary plist of `count` arrays, each holding `refs` references to the next
// object (the last one empty); `selfLoop` makes the last one hold itself instead.
fnd::Bytes binaryChain(uint32_t count, int refs, bool selfLoop) {
  fnd::Bytes b{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
  std::vector<uint64_t> offsets;
  // Appends v in n bytes, highest byte first, as the format requires: be(258, 4) adds 0, 0, 1, 2.
  auto be = [&](uint64_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  for (uint32_t i = 0; i < count; ++i) {
    // Offsets count from the start of the file, so the first object, right after the 8-byte
    // header, is at 8.
    offsets.push_back(b.size());
    bool last = i + 1 == count;
    if (last && !selfLoop) {
      b.push_back(0xA0);
      continue;
    }
    // The low four bits hold the element count, so refs must stay below 15, the value that
    // announces a separate length.
    b.push_back(static_cast<uint8_t>(0xA0 | refs));
    // Object numbers take four bytes, matching the reference size in the trailer. The last object
    // gets here only with selfLoop and then names itself. With refs = 2 both entries name the same
    // next object, which doubles the paths at each level.
    for (int r = 0; r < refs; ++r) be(last ? i : i + 1, 4);
  }
  uint64_t table = b.size();
  for (uint64_t off : offsets) be(off, 4);
  // The 32-byte trailer: six zero bytes, the sizes of an offset and of a reference (4 each), then
  // the object count, the root's number 0 and the position of the offset table in eight bytes
  // each.
  b.insert(b.end(), 6, 0);
  b.push_back(4);
  b.push_back(4);
  be(count, 8);
  be(0, 8);
  be(table, 8);
  return b;
}

// The innermost array is empty and the outermost is the root, so count includes the root, as in
// binaryChain.
fnd::Bytes xmlChain(int count) {
  std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">";
  for (int i = 0; i < count; ++i) s += "<array>";
  for (int i = 0; i < count; ++i) s += "</array>";
  s += "</plist>";
  return fnd::Bytes(s.begin(), s.end());
}

}  // namespace

// Nesting is capped at 512 levels below the root for both formats, and input far
// deeper than that, cyclic or exponentially shared is refused without recursing.
TEST(PropertyList, DeepCyclicOrSharedNestingIsRefusedWithinTheCap) {
  struct Case {
    const char* name;
    fnd::Bytes bytes;
    bool readable;
  };
  // The root plus 512 levels below it makes 513 the last readable chain. The shared chain is only
  // 60 deep, so the depth cap cannot be what refuses it: its last array is reached by 2^59 paths,
  // too many to expand.
  const Case cases[] = {
      {"xml 513 levels", xmlChain(513), true},
      {"xml 514 levels", xmlChain(514), false},
      {"xml 100000 levels", xmlChain(100000), false},
      {"binary 513 levels", binaryChain(513, 1, false), true},
      {"binary 514 levels", binaryChain(514, 1, false), false},
      {"binary 100000 levels", binaryChain(100000, 1, false), false},
      {"binary self reference", binaryChain(3, 1, true), false},
      {"binary shared 60 levels deep", binaryChain(60, 2, false), false},
  };
  for (const Case& c : cases) {
    fnd::ErrorRef error;
    Value v = fnd::readPropertyList(c.bytes, &error);
    EXPECT_EQ(v.isArray(), c.readable) << c.name;
    EXPECT_EQ(static_cast<bool>(error), !c.readable) << c.name;
  }
}

// Text with characters XML cannot carry still makes a file plistlib reads back
// unchanged (and so do we); plain text stays XML.
TEST(PropertyList, TextWithControlCharactersIsWrittenReadably) {
  // XML allows tab and newline, but its parsers turn a bare carriage return into a newline, and
  // U+FFFF, the third text, is not permitted. The last literal is split because "\x7fb" would be
  // read as one longer hex escape.
  std::vector<std::string> texts = {"plain \t\n text", "carriage\rreturn", "\xef\xbf\xbf",
                                    "a\x7f"
                                    "b"};
  // Adds one text for each of the characters 1 to 31. NUL is left out because writing refuses it.
  for (char c = 1; c < 0x20; ++c) texts.push_back(std::string("x") + c + "y");
  testsupport::TempDir dir;
  std::string expected;
  for (size_t i = 0; i < texts.size(); ++i) {
    // The text is used in the key as well as the value, so both ways of writing a string are
    // covered.
    Value tree = Value::dict({{"k" + texts[i], Value(texts[i])}});
    auto bytes = fnd::writePropertyList(tree, false);
    ASSERT_TRUE(bytes) << i;
    EXPECT_EQ(fnd::readPropertyList(*bytes), tree) << i;
    ASSERT_TRUE(fnd::FileManager::writeFile(dir.file(std::to_string(i) + ".plist"), *bytes, false));
    // Compared as hex, since the texts contain line breaks and control characters of their own.
    expected += hexOf("k" + texts[i]) + " " + hexOf(texts[i]) + "\n";
  }
  // Tab and newline alone must not make the writer leave XML, so the file has to begin with the
  // XML declaration.
  auto plain = fnd::writePropertyList(Value::dict({{"k", Value(texts[0])}}), false);
  ASSERT_TRUE(plain);
  EXPECT_EQ(std::string(plain->begin(), plain->begin() + 5), "<?xml");
  const std::string out = runPython(dir,
                                    "import plistlib,sys\n"
                                    "for i in range(int(sys.argv[2])):\n"
                                    "  for k,v in plistlib.load(open(sys.argv[1]+'/%d.plist'%i,'rb')).items(): "
                                    "print(k.encode().hex(), v.encode().hex())\n",
                                    std::to_string(texts.size()));
  EXPECT_EQ(out, expected);
}
