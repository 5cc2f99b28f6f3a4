/*
 * Writes value trees to the app's own archive format and reads them back, from memory and from
 * files. Reading answers nil for whatever it cannot accept, so a null root, which is a legal
 * value, must stay distinguishable from nil. The malformed cases are assembled by hand from the
 * layout: magic bytes, then a property list with a version and a root node.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/KeyedArchive.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/support/TestSupport.h"

using fnd::Value;

namespace {
// Gathers the values that are easily lost on the way: nulls inside a dictionary and an array, an
// integer that only fits unsigned, a fractional date, and a string of three bytes with a zero in
// the middle.
Value replyLikeTree() {
  return Value::array({
      Value::dict({{"id", Value(1)},
                   {"name", Value("张三")},
                   {"avatar", Value::null()},
                   {"score", Value(9.5)},
                   {"vip", Value(false)},
                   {"big", Value(static_cast<unsigned long>(UINT64_MAX))}}),
      Value::dict({{"id", Value(2)},
                   {"tags", Value::array({Value("a"), Value::null()})},
                   {"when", Value::date(1466000000.25)},
                   {"raw", Value::data(fnd::Bytes{0, 9})},
                   {"nul", Value(std::string("a\0b", 3))}}),
  });
}
}  // namespace

TEST(KeyedArchive, RoundTripsTreesWithNullAndEveryKind) {
  testsupport::TempDir dir;
  Value tree = replyLikeTree();
  for (bool atomically : {true, false}) {
    std::string path = dir.file(atomically ? "a.archive" : "b.archive");
    ASSERT_TRUE(fnd::writeKeyedArchive(path, tree, atomically));
    Value back = fnd::readKeyedArchive(path);
    EXPECT_EQ(back, tree);
    EXPECT_TRUE(back[0]["avatar"].isNull());
    EXPECT_TRUE(back[1]["tags"][1].isNull());
    EXPECT_EQ(back[0]["big"].kind(), Value::Kind::Unsigned);
    EXPECT_EQ(back[0]["big"].uint64Value(), UINT64_MAX);
    EXPECT_TRUE(back[0]["vip"].isBool());
    EXPECT_TRUE(back[0]["id"].isInteger());
    EXPECT_TRUE(back[1]["when"].isDate());
    EXPECT_DOUBLE_EQ(back[1]["when"].dateValue(), 1466000000.25);
    EXPECT_EQ(back[1]["nul"].string().size(), 3u);
    // The order of the keys has to survive too, not just the pairs.
    EXPECT_EQ(back[0].dictPtr()->keys(), tree[0].dictPtr()->keys());
  }
  // A bare null root too.
  auto data = fnd::archivedData(Value::null());
  ASSERT_TRUE(data);
  EXPECT_TRUE(fnd::unarchiveData(*data).isNull());
}

TEST(KeyedArchive, MissingCorruptOrForeignFilesReadAsNil) {
  testsupport::TempDir dir;
  auto good = fnd::archivedData(replyLikeTree());
  ASSERT_TRUE(good);
  EXPECT_TRUE(fnd::readKeyedArchive(dir.file("missing")).isNil());
  // Cuts the archive at 0, 7, 14 and so on, short of its full length; no such prefix may read as a
  // partial tree.
  for (size_t cut = 0; cut < good->size(); cut += 7) {
    EXPECT_TRUE(fnd::unarchiveData(fnd::Bytes(good->begin(), good->begin() + cut)).isNil()) << cut;
  }
  // A plain plist (no magic), a future version, a malformed node.
  auto plain = fnd::writePropertyList(Value::dict({{"version", Value(1)}}), true);
  EXPECT_TRUE(fnd::unarchiveData(*plain).isNil());
  // Puts the eight magic bytes before any tree, so the cases below get past that check and fail,
  // or not, on their content.
  auto withMagic = [](const Value& tree) {
    fnd::Bytes out{'R', 'U', 'X', 'I', 'K', 'A', '0', '1'};
    auto body = fnd::writePropertyList(tree, true);
    out.insert(out.end(), body->begin(), body->end());
    return out;
  };
  Value node = Value::dict({{"t", Value("i")}, {"v", Value(3)}});
  // A node holds a type in "t" and its content in "v". This well-formed one reads as 3, which
  // shows that the refusals below come from the one thing each of them changes.
  EXPECT_EQ(fnd::unarchiveData(withMagic(Value::dict({{"version", Value(1)}, {"root", node}}))).int64Value(), 3);
  EXPECT_TRUE(fnd::unarchiveData(withMagic(Value::dict({{"version", Value(2)}, {"root", node}}))).isNil());
  // The type says integer but the content is a string.
  Value badNode = Value::dict({{"t", Value("i")}, {"v", Value("3")}});
  EXPECT_TRUE(fnd::unarchiveData(withMagic(Value::dict({{"version", Value(1)}, {"root", badNode}}))).isNil());
  Value badPair = Value::dict({{"t", Value("m")}, {"v", Value::array({Value::array({Value("k"), node})})}});
  EXPECT_TRUE(fnd::unarchiveData(withMagic(Value::dict({{"version", Value(1)}, {"root", badPair}}))).isNil());
}

TEST(KeyedArchive, RefusesValuesWithoutArchivedForm) {
  testsupport::TempDir dir;
  std::string path = dir.file("x");
  // A good archive goes in first, so that a refused write has something it could damage.
  ASSERT_TRUE(fnd::writeKeyedArchive(path, Value::array({Value(1)}), true));
  EXPECT_FALSE(fnd::writeKeyedArchive(path, Value(), true));
  EXPECT_FALSE(fnd::writeKeyedArchive(path, Value::array({Value(std::make_shared<fnd::Object>())}), true));
  // The earlier archive is untouched.
  EXPECT_EQ(fnd::readKeyedArchive(path), Value::array({Value(1)}));
}
