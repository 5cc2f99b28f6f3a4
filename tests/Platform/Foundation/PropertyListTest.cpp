#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

using fnd::Value;

namespace {

// A tree with every plist kind, including the edges the format must keep apart.
Value sampleTree() {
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
  testsupport::TempDir dir;
  fnd::FileManager::writeFile(dir.file("dump.py"), script, false);
  std::string out;
  std::string cmd = "python3 " + dir.file("dump.py");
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
    EXPECT_EQ(*back["data"].dataPtr(), *tree["data"].dataPtr());
    EXPECT_TRUE(back["list"][2].isArray());
    EXPECT_TRUE(back["list"][3].isDict());
    EXPECT_EQ(back["nested"]["k"]["deep"].doubleValue(), 3.25);
    EXPECT_EQ(back.dictPtr()->keys(), tree.dictPtr()->keys());  // file order kept
    // XML keeps whole seconds of a date, binary keeps fractions.
    EXPECT_NEAR(back["date"].dateValue(), 1466000000.5, binary ? 1e-6 : 1.0);
  }
}

TEST(PropertyList, ValuesWithoutPlistFormAreRefused) {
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
  EXPECT_FALSE(fnd::writePropertyListFile(dir.file("x.plist"), cases[1]));
  EXPECT_FALSE(fnd::FileManager::fileExists(dir.file("x.plist")));
}

TEST(PropertyList, PythonPlistlibReadsWhatWeWrite) {
  testsupport::TempDir dir;
  const std::string expected =
      "{big=I4611686018427387904,bool=B1,data=D000102ff,date=T1466000000.0,empty=S,false=B0,int=I42,"
      "list=[I1,Stwo,[],{}],negative=I-7,nested={k={deep=R3.25}},real=R0.1,string=S长 text & <tags> \u00e9}";
  Value tree = sampleTree();
  tree.mutableDict()->set("date", Value::date(1466000000));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("x.plist"), tree, false));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("b.plist"), tree, true));
  EXPECT_EQ(pythonDump({dir.file("x.plist"), dir.file("b.plist")}), expected + "\n" + expected + "\n");
}

TEST(PropertyList, ReadsWhatPythonPlistlibWrites) {
  testsupport::TempDir dir;
  std::string cmd = "python3 -c \"import plistlib,datetime,sys\nfor f in ('FMT_XML','FMT_BINARY'): "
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
      fnd::Bytes part(bytes->begin(), bytes->begin() + cut);
      fnd::readPropertyList(part);
    }
  }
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
  ASSERT_TRUE(fnd::writePropertyListFile(path, Value::dict({{"v", Value(2)}}), false));
  EXPECT_EQ(fnd::readPropertyListFile(path)["v"].int64Value(), 2);
  EXPECT_EQ(fnd::FileManager::contentsOfDirectory(dir.path()).value(), std::vector<std::string>{"p.plist"});
}
