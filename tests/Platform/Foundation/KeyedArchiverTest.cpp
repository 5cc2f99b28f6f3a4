/*
 * Checks the archiver that writes one object, with its class chain and fields, in the layout of
 * the platform's NSKeyedArchiver. The object goes into a flat table in which entries refer to each
 * other by index, and reading follows those references back into plain values. A caller-supplied
 * test on the class name decides whether the root may be read. The layout is checked from outside
 * by Python's plistlib, and the reader is checked against tables built by hand.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchiver.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

using fnd::Value;

namespace {

// Text and Again hold equal strings so that the Python test can see them share one table entry.
// The chain stops at Base on purpose: the archiver itself adds NSObject.
fnd::ArchivedObject sampleObject() {
  fnd::ArchivedObject root;
  root.classes = {"Leaf", "Base"};
  root.fields.set("Text", Value("声音 one"));
  root.fields.set("Again", Value("声音 one"));
  root.fields.set("Count", Value(static_cast<long>(-7)));
  root.fields.set("Big", Value(static_cast<long>(INT64_MAX)));
  root.fields.set("Ratio", Value(0.25));
  root.fields.set("Flag", Value(true));
  root.fields.set("Raw", Value::data(fnd::Bytes{0, 1, 2, 255}));
  root.fields.set("When", Value::date(1466000000.5));
  root.fields.set("List", Value::array({Value("a"), Value::null(), Value(3), Value::dict({{"k", Value("v")}})}));
  root.fields.set("Map", Value::dict({{"x", Value::array({})}, {"y", Value(false)}}));
  return root;
}

// Judges by the root's own name and ignores the chain.
bool acceptLeaf(const std::string& name, const std::vector<std::string>&) { return name == "Leaf"; }

}  // namespace

TEST(KeyedArchiver, RoundTripsEveryValueKindAndTheClassChain) {
  auto bytes = fnd::keyedArchiveData(sampleObject());
  ASSERT_TRUE(bytes);
  auto back = fnd::unarchiveKeyedData(*bytes, acceptLeaf);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->classes, (std::vector<std::string>{"Leaf", "Base", "NSObject"}));
  EXPECT_EQ(back->fields, sampleObject().fields);
  // Asks for the order of the fields as well as their content.
  EXPECT_EQ(back->fields.keys(), sampleObject().fields.keys());
  // A root of a class the reader does not accept is never read.
  EXPECT_FALSE(fnd::unarchiveKeyedData(*bytes, [](const std::string&, const auto&) { return false; }));
  // Nothing with no archived form.
  fnd::ArchivedObject bad;
  bad.classes = {"Leaf"};
  bad.fields.set("Object", Value(std::make_shared<fnd::Object>()));
  EXPECT_FALSE(fnd::keyedArchiveData(bad));
  // An object without any class cannot be written.
  EXPECT_FALSE(fnd::keyedArchiveData(fnd::ArchivedObject{}));
}

// Python reads the file as the platform's keyed archive: archiver, version,
// top, "$null" first, UIDs, class descriptions and shared strings.
TEST(KeyedArchiver, PythonReadsThePlatformsLayout) {
  testsupport::TempDir dir;
  const std::string path = dir.file("a.archive");
  ASSERT_TRUE(fnd::writeKeyedArchiveFile(path, sampleObject(), true));
  std::string out;
  // The script sits in double quotes for the shell, so each $ is escaped to reach Python. v
  // follows a UID into the table and leaves other values alone. Text and Again are compared as
  // UIDs, before following them, so True means one shared entry. NS.time counts from 2001, and
  // adding the 978307200 seconds since 1970 turns 487692800.5 into 1466000000.5. Errors are joined
  // to the output so that a failure can be read in the message.
  ASSERT_EQ(testsupport::runCommand(
                "python3 -c \"import plistlib, datetime\n"
                "d = plistlib.load(open('" +
                    path +
                    "','rb'))\n"
                    "o = d['\\$objects']\n"
                    "r = o[d['\\$top']['root'].data]\n"
                    "v = lambda x: o[x.data] if isinstance(x, plistlib.UID) else x\n"
                    "print(d['\\$archiver'], d['\\$version'], o[0], o[r['\\$class'].data])\n"
                    "print(r['Text'] == r['Again'], v(r['Text']), r['Count'], r['Big'], r['Ratio'], r['Flag'], "
                    "list(v(r['Raw'])))\n"
                    "w = v(r['When'])\n"
                    "print(o[w['\\$class'].data]['\\$classname'], w['NS.time'] + 978307200)\n"
                    "l = v(r['List'])\n"
                    "print(o[l['\\$class'].data]['\\$classname'], [v(x) if not isinstance(v(x), dict) else "
                    "o[v(x)['\\$class'].data]['\\$classname'] for x in l['NS.objects']])\n\" 2>&1",
                &out),
            0)
      << out;
  EXPECT_EQ(out,
            "NSKeyedArchiver 100000 $null {'$classname': 'Leaf', '$classes': ['Leaf', 'Base', 'NSObject']}\n"
            "True 声音 one -7 9223372036854775807 0.25 True [0, 1, 2, 255]\n"
            "NSDate 1466000000.5\n"
            "NSArray ['a', 'NSNull', 3, 'NSDictionary']\n");
}

// Archives of other writers: only value classes are made; anything foreign,
// cyclic, out of range or not a keyed archive reads as nothing.
TEST(KeyedArchiver, ReadsOnlyValueClassesAndRefusesMalformedTables) {
  // A reference to a table entry, in the dictionary form that the property list writer used below
  // takes.
  auto uid = [](long n) { return Value::dict({{"CF$UID", Value(n)}}); };
  // Builds a whole archive around one field F. Entry 0 is "$null", 1 the root and 2 its class, so
  // the extra entries start at 3: in the cases below uid(3) is the first extra, uid(4) the second
  // and uid(5) the third.
  auto archive = [&](Value rootField, fnd::Array more) {
    fnd::Array objects{Value("$null"), Value::dict({{"F", rootField}, {"$class", uid(2)}}),
                       Value::dict({{"$classname", Value("Leaf")}, {"$classes", Value::array({"Leaf", "NSObject"})}})};
    for (auto& m : more) objects.push_back(m);
    return fnd::writeBinaryPropertyListWithUIDs(Value::dict({{"$version", Value(100000)},
                                                             {"$archiver", Value("NSKeyedArchiver")},
                                                             {"$top", Value::dict({{"root", uid(1)}})},
                                                             {"$objects", Value(std::move(objects))}}));
  };
  auto classDesc = [](const char* name) {
    return Value::dict({{"$classname", Value(name)}, {"$classes", Value::array({Value(name), Value("NSObject")})}});
  };
  // readable tells whether the archive as a whole is accepted; expected is only looked at when it
  // is.
  struct Case {
    const char* name;
    Value field;
    fnd::Array more;
    bool readable;
    Value expected;
  };
  // One bad value refuses the whole archive, not just its field. The two cycles run through the
  // root, entry 1, and through the array itself, entry 3; following them would never end. uid(40)
  // points past a table of three entries, and in the last case the key is the number 5.
  const std::vector<Case> cases = {
      {"a mutable string",
       uid(3),
       {Value::dict({{"NS.string", Value("s")}, {"$class", uid(4)}}), classDesc("NSMutableString")},
       true,
       Value("s")},
      {"the $null reference reads as absent", uid(0), {}, true, Value()},
      {"a foreign class", uid(3), {Value::dict({{"$class", uid(4)}}), classDesc("NSURL")}, false, Value()},
      {"the root inside itself",
       uid(3),
       {Value::dict({{"NS.objects", Value::array({uid(1)})}, {"$class", uid(4)}}), classDesc("NSArray")},
       false,
       Value()},
      {"an array holding itself",
       uid(3),
       {Value::dict({{"NS.objects", Value::array({uid(3)})}, {"$class", uid(4)}}), classDesc("NSArray")},
       false,
       Value()},
      {"a reference past the table", uid(40), {}, false, Value()},
      {"a dictionary with a number key",
       uid(3),
       {Value::dict({{"NS.keys", Value::array({uid(5)})}, {"NS.objects", Value::array({uid(5)})}, {"$class", uid(4)}}),
        classDesc("NSDictionary"), Value(5)},
       false,
       Value()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto bytes = archive(c.field, c.more);
    ASSERT_TRUE(bytes);
    auto back = fnd::unarchiveKeyedData(*bytes, acceptLeaf);
    ASSERT_EQ(back.has_value(), c.readable);
    if (back) {
      // For the "$null" reference the expected value is nil, not a null value.
      EXPECT_EQ(back->fields.get("F"), c.expected);
    }
  }
  // Not a property list at all; the next one is a valid list that lacks the expected archiver
  // name.
  EXPECT_FALSE(fnd::unarchiveKeyedData(fnd::Bytes{'x'}, acceptLeaf));
  auto plain = fnd::writePropertyList(Value::dict({{"$archiver", Value("Other")}}), true);
  EXPECT_FALSE(fnd::unarchiveKeyedData(*plain, acceptLeaf));
  testsupport::TempDir dir;
  EXPECT_FALSE(fnd::readKeyedArchiveFile(dir.file("missing"), acceptLeaf));
}
