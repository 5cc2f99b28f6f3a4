// Null-safe collections and typed reads.
#include <gtest/gtest.h>

#include <set>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSArray+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "QVCore/VyCore/Core/Categories/NSMutableArray+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/NSMutableSet+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/QVMultiSet.h"
#include "QVCore/VyCore/Core/QVObjectsPool.h"

using fnd::Value;
namespace T = NSDictionaryTypes;

namespace {

// One dictionary holding every kind a server reply puts under a key.
fnd::Dictionary reply() {
  // The strings probe the number parsing: a leading space and trailing letters, an exponent, a
  // plus sign with zeros, a value beyond 32 bits, and words that count as true or false. The table
  // in the typed reads test gives the result for each.
  return fnd::Dictionary{
      {"null", Value::null()},       {"int", Value(5)},       {"real", Value(12.9)},      {"neg", Value(-3.7)},
      {"s129", Value("12.9")},       {"sneg", Value("-3.7")}, {"abc", Value("abc")},      {"lead", Value("  42px")},
      {"yes", Value("yes")},         {"true", Value("true")}, {"one", Value("1")},        {"no", Value("no")},
      {"zero", Value("0")},          {"T", Value(true)},      {"F", Value(false)},        {"half", Value(0.5)},
      {"big", Value("99999999999")}, {"exp", Value("1e3")},   {"signed", Value("+0007")}, {"arr", Value(fnd::Array{})}};
}

}  // namespace

TEST(NullSafeDictionary, NullAndMissingReadAsNilAndDefaultsApplyOnlyToNull) {
  const fnd::Dictionary d = reply();
  EXPECT_TRUE(NSDictionaryTools::objectForSafeKey(d, "null").isNil());
  EXPECT_TRUE(NSDictionaryTools::objectForSafeKey(d, "missing").isNil());
  EXPECT_EQ(NSDictionaryTools::objectForSafeKey(d, "int"), Value(5));
  // The default is used for a null and, as the next line shows, for a missing key as well. The
  // typed reads further down differ: there a missing key gives zero whatever the default.
  EXPECT_EQ(NSDictionaryTools::objectForSafeKey(d, "null", Value("dflt")), Value("dflt"));
  EXPECT_EQ(NSDictionaryTools::objectForSafeKey(d, "missing", Value("dflt")), Value("dflt"));
  // The value form of a dictionary reads the same; anything else reads as empty.
  EXPECT_EQ(NSDictionaryTools::objectForSafeKey(Value(d), "int"), Value(5));
  // A value that is no dictionary is not an error and gives nil.
  EXPECT_TRUE(NSDictionaryTools::objectForSafeKey(Value("not a dict"), "int").isNil());
}

TEST(NullSafeDictionary, SetSafeObjectKeepsOldValueForNilAndStoresNull) {
  fnd::Dictionary d{{"a", Value(1)}};
  // An empty Value is nil and leaves the entry as it was, while Value::null() is a real value and
  // is stored. The two must not be mixed up when writing.
  NSMutableDictionaryTools::setSafeObject(d, Value(), "a");
  EXPECT_EQ(d.get("a"), Value(1));
  NSMutableDictionaryTools::setSafeObject(d, Value::null(), "b");
  EXPECT_TRUE(d.get("b").isNull());
  NSMutableDictionaryTools::setSafeObject(d, Value("x"), "a");
  EXPECT_EQ(d.get("a"), Value("x"));
}

TEST(TypedReads, FollowTheNullVersusMissingTable) {
  const fnd::Dictionary d = reply();
  // The results expected for one key, one column for each kind of read. Fractions are cut towards
  // zero, so -3.7 gives -3. Text is read as far as it looks like a number, so "  42px" gives 42
  // and "abc" gives 0. The two integer reads differ on text: "1e3" is 1000 for the 64-bit read but
  // 1 for the 32-bit one, and "99999999999" is kept whole by the first but stops at INT32_MAX in
  // the second.
  struct Row {
    const char* key;
    int64_t integer;
    int32_t i32;
    double dbl;
    bool b;
  };
  // Key missing and JSON null (default 7 / true) are checked separately below.
  const Row rows[] = {
      {"int", 5, 5, 5.0, true},
      {"real", 12, 12, 12.9, true},
      {"neg", -3, -3, -3.7, true},
      {"s129", 12, 12, 12.9, true},
      {"sneg", -3, -3, -3.7, true},
      {"abc", 0, 0, 0.0, false},
      {"lead", 42, 42, 42.0, true},
      {"yes", 0, 0, 0.0, true},
      {"true", 0, 0, 0.0, true},
      {"one", 1, 1, 1.0, true},
      {"no", 0, 0, 0.0, false},
      {"zero", 0, 0, 0.0, false},
      {"T", 1, 1, 1.0, true},
      {"F", 0, 0, 0.0, false},
      {"half", 0, 0, 0.5, true},
      {"exp", 1000, 1, 1000.0, true},
      {"signed", 7, 7, 7.0, true},
      {"arr", 0, 0, 0.0, false},
      {"big", 99999999999, INT32_MAX, 99999999999.0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.key);
    // The default of 7 must not appear in any row: the key is present, so unreadable text such as
    // "abc" gives 0 and not the default.
    EXPECT_EQ(T::integerValueForKey(d, r.key, 7), r.integer);
    EXPECT_EQ(T::intValueForKey(d, r.key, 7), r.i32);
    EXPECT_DOUBLE_EQ(T::doubleValueForKey(d, r.key, 7), r.dbl);
    EXPECT_FLOAT_EQ(T::floatValueForKey(d, r.key, 7), static_cast<float>(r.dbl));
    // Truth does not follow the integer read: "yes", "true" and 0.5 are true although their
    // integer is 0. The default is true, so the rows that expect false also show that it was not
    // used.
    EXPECT_EQ(T::boolValueForKey(d, r.key, true), r.b);
  }
  // A JSON null gives the default; a missing key gives zero whatever the default.
  EXPECT_EQ(T::integerValueForKey(d, "null", 7), 7);
  EXPECT_EQ(T::integerValueForKey(d, "missing", 7), 0);
  EXPECT_EQ(T::intValueForKey(d, "null", 7), 7);
  EXPECT_EQ(T::intValueForKey(d, "missing", 7), 0);
  EXPECT_DOUBLE_EQ(T::doubleValueForKey(d, "null", 2.5), 2.5);
  EXPECT_DOUBLE_EQ(T::doubleValueForKey(d, "missing", 2.5), 0.0);
  EXPECT_FLOAT_EQ(T::floatValueForKey(d, "null", 2.5f), 2.5f);
  EXPECT_TRUE(T::boolValueForKey(d, "null", true));
  EXPECT_FALSE(T::boolValueForKey(d, "missing", true));
  EXPECT_EQ(T::stringValueForKey(d, "null", Value("dflt")), Value("dflt"));
  // For text too, only a null brings the default; a missing key gives nil even though one was
  // passed.
  EXPECT_TRUE(T::stringValueForKey(d, "missing", Value("dflt")).isNil());
  // Short forms: null and missing read alike.
  EXPECT_EQ(T::integerValueForKey(d, "null"), 0);
  EXPECT_TRUE(T::stringValueForKey(d, "null").isNil());
}

TEST(TypedReads, StringReadGivesNumbersUnconverted) {
  const fnd::Dictionary d = reply();
  // The number stays an integer and is not turned into "5", so callers of the string read must be
  // ready for a value that is not text.
  Value v = T::stringValueForKey(d, "int");
  EXPECT_TRUE(v.isInteger());
  EXPECT_EQ(v.int64Value(), 5);
  EXPECT_EQ(T::stringValueForKey(d, "abc"), Value("abc"));
}

TEST(TypedWrites, StoreNumbersOfTheirKindReplacingEarlierValues) {
  fnd::Dictionary d{{"k", Value("old")}};
  // 2 to the power of 40 does not fit into 32 bits, so it would be lost if the write narrowed the
  // number. It also replaces a value of another kind, the text "old".
  NSMutableDictionaryTypes::setIntegerValue(d, 1LL << 40, "k");
  EXPECT_EQ(d.get("k").int64Value(), 1LL << 40);
  NSMutableDictionaryTypes::setBoolValue(d, true, "b");
  // The kind is checked, not just the value: a boolean must not be stored as the number 1.
  EXPECT_TRUE(d.get("b").isBool());
  NSMutableDictionaryTypes::setDoubleValue(d, 0.25, "r");
  EXPECT_TRUE(d.get("r").isReal());
  NSMutableDictionaryTypes::setIntValue(d, -2, "i");
  EXPECT_EQ(T::intValueForKey(d, "i"), -2);
  NSMutableDictionaryTypes::setFloatValue(d, 1.5f, "f");
  EXPECT_FLOAT_EQ(T::floatValueForKey(d, "f"), 1.5f);
}

TEST(SafeArrays, IndexesAndNeighbours) {
  const fnd::Array a{Value("a"), Value("b"), Value("a"), Value("c")};
  EXPECT_EQ(NSArrayTools::objectAtSafeIndex(a, 3), Value("c"));
  EXPECT_TRUE(NSArrayTools::objectAtSafeIndex(a, 4).isNil());
  // A value that is not an array reads as an empty one, so every index is out of range.
  EXPECT_TRUE(NSArrayTools::objectAtSafeIndex(Value("x"), 0).isNil());
  // The first "a" is at index 0 and has nothing before it. The second one, at index 2, has a
  // neighbour but is not considered.
  EXPECT_TRUE(NSArrayTools::previourWithObject(a, Value("a")).isNil());
  EXPECT_TRUE(NSArrayTools::nextWithObject(a, Value("c")).isNil());
  EXPECT_TRUE(NSArrayTools::nextWithObject(a, Value("zz")).isNil());
  // The first occurrence decides.
  EXPECT_EQ(NSArrayTools::nextWithObject(a, Value("a")), Value("b"));
  // "c" is at index 3, so its neighbour is the "a" at index 2.
  EXPECT_EQ(NSArrayTools::previourWithObject(a, Value("c")), Value("a"));
  EXPECT_TRUE(NSArrayTools::nextWithObject(fnd::Array{}, Value("a")).isNil());
}

TEST(SafeArrays, InsertAppendAndReverse) {
  fnd::Array a{Value(1), Value(2)};
  // Nil is skipped, so the array still has two elements here and three after the next line. The
  // index checks below depend on that count: 4 is one too many, 3 is just behind the last element.
  NSMutableArrayFWAdditions::addSafeObject(a, Value());
  NSMutableArrayFWAdditions::addNonnilObject(a, Value(3));
  NSMutableArrayFWAdditions::insertSafeObject(a, Value(9), 4);  // count + 1: nothing
  NSMutableArrayFWAdditions::insertSafeObject(a, Value(), 0);   // nil: nothing
  NSMutableArrayFWAdditions::insertSafeObject(a, Value(4), 3);  // count: appends
  NSMutableArrayFWAdditions::insertSafeObject(a, Value(0), 0);
  EXPECT_EQ(Value(a), Value(fnd::Array{Value(0), Value(1), Value(2), Value(3), Value(4)}));
  fnd::Array even{Value(1), Value(2), Value(3), Value(4)};
  NSMutableArrayFWAdditions::reverse(even);
  EXPECT_EQ(Value(even), Value(fnd::Array{Value(4), Value(3), Value(2), Value(1)}));
  fnd::Array odd{Value(1), Value(2), Value(3)};
  // With an odd count the middle element has no partner and must stay in place.
  NSMutableArrayFWAdditions::reverse(odd);
  EXPECT_EQ(Value(odd), Value(fnd::Array{Value(3), Value(2), Value(1)}));
  fnd::Array empty;
  NSMutableArrayFWAdditions::reverse(empty);
  EXPECT_TRUE(empty.empty());
}

TEST(SafeArrays, ShuffleKeepsElementsAndReachesEveryOrder) {
  const fnd::Array a{Value(1), Value(2), Value(3)};
  // Each order is kept as its text form, so equal orders fall together in the set. Three elements
  // have 3! = 6 orders; with a fair shuffle the chance that 400 rounds miss one of them is far
  // below one in a billion.
  std::set<std::string> orders;
  for (int i = 0; i < 400; ++i) {
    fnd::Array s = NSArrayTools::randomOrderArray(a);
    ASSERT_EQ(s.size(), 3u);
    orders.insert(Value(s).description());
  }
  EXPECT_EQ(orders.size(), 6u);
  EXPECT_EQ(NSArrayTools::randomOrderArray(fnd::Array{Value(1)}).size(), 1u);
}

TEST(SafeArrays, SortIsCaseInsensitive) {
  fnd::Array sorted = NSArrayTools::sortedArray(fnd::Array{Value("b"), Value("C"), Value("a"), Value("B")});
  ASSERT_EQ(sorted.size(), 4u);
  EXPECT_EQ(sorted[0], Value("a"));
  // "b" and "B" are equal without regard to case, so either may come first and only the letter is
  // checked. A sort by character code would put "B" and "C" before "a" and fail.
  EXPECT_TRUE(fnd::caseInsensitiveEquals(sorted[1].string(), "b"));
  EXPECT_TRUE(fnd::caseInsensitiveEquals(sorted[2].string(), "b"));
  EXPECT_EQ(sorted[3], Value("C"));
}

namespace {

// An object that notes the calls it receives. Its class name must match the name used when the
// selector is registered, since that name ties the two together.
class Counter : public fnd::Object {
 public:
  std::string className() const override { return "CollectionsTestCounter"; }
  std::vector<std::string> calls;
};

}  // namespace

TEST(SafeArrays, PerformSendsToEveryElementThatAnswers) {
  // The cast is valid because the function is registered under Counter's class name alone. Both
  // arguments are read with at(), so a call that brought fewer than two would throw instead of
  // reading past the end.
  NSObjectTools::registerSelector("CollectionsTestCounter", "touch:with:", [](fnd::Object& o, const fnd::Array& args) {
    static_cast<Counter&>(o).calls.push_back(args.at(0).string() + args.at(1).string());
    return Value();
  });
  auto c1 = std::make_shared<Counter>();
  auto c2 = std::make_shared<Counter>();
  // The text in the middle does not answer the selector. It must be passed over without stopping
  // the round, so that the object behind it is still reached.
  fnd::Array a{Value(c1), Value("plain"), Value(c2)};
  NSArrayTools::perform(a, "touch:with:", Value("x"), Value("y"));
  NSArrayTools::perform(a, "unknown");
  EXPECT_EQ(c1->calls, std::vector<std::string>{"xy"});
  EXPECT_EQ(c2->calls, std::vector<std::string>{"xy"});
}

TEST(SafeSets, AddSafeObjectSkipsNilAndKeepsOneOfEqualValues) {
  NSMutableSetTools::ValueSet s;
  NSMutableSetTools::addSafeObject(s, Value());
  NSMutableSetTools::addSafeObject(s, Value(1));
  // The integer 1 and the real 1.0 are equal and count as one element, while the text "1" is a
  // different value. With nil skipped, two elements remain.
  NSMutableSetTools::addSafeObject(s, Value(1.0));
  NSMutableSetTools::addSafeObject(s, Value("1"));
  EXPECT_EQ(s.size(), 2u);
}

TEST(MultiSet, CountsOccurrences) {
  QVMultiSet set;
  set.addObject("x");
  set.addObject("x", 2);
  set.addObject("y");
  // The count is the number of different objects, not of additions: "x" was added 1 + 2 times and
  // "y" once, which gives 2 and not 4.
  EXPECT_EQ(set.count(), 2u);
  EXPECT_EQ(set.countObject("x"), 3);
  EXPECT_EQ(set.countObject("z"), 0);
  const std::vector<std::string> all = set.allObjects();
  // Both sides are compared as sets, so the order in which the objects are listed does not matter.
  EXPECT_EQ(std::set<std::string>(all.begin(), all.end()), (std::set<std::string>{"x", "y"}));
  // The dictionary is the set's own, live.
  Value live = set.dictionary();
  // Writing through the returned value changes the set itself, so callers who only want to look
  // must not modify it.
  live.mutableDict()->set("w", Value(5));
  EXPECT_EQ(set.countObject("w"), 5);
  // The pointers are compared, not the contents: both calls must hand out the same dictionary and
  // not a copy.
  EXPECT_EQ(set.allObjectsWithOccurrence().dictPtr(), set.dictionary().dictPtr());
}

TEST(MultiSet, CountingIntoAnyDictionaryTreatsNullAsNoEntry) {
  // A null under the key counts as zero, so adding 4 gives 4. The missing "x" also starts at zero
  // and reaches 3 after three single additions.
  fnd::Dictionary d{{"n", Value::null()}};
  for (int i = 0; i < 3; ++i) QVMultiSet::addObjectWithDict(d, "x");
  QVMultiSet::addObjectWithDict(d, "n", 4);
  EXPECT_EQ(d.get("x"), Value(3));
  EXPECT_TRUE(d.get("x").isInteger());
  EXPECT_EQ(d.get("n"), Value(4));
}

TEST(ObjectsPool, EmptiedOnMemoryWarning) {
  auto pool = QVObjectsPool::getInstance();
  EXPECT_EQ(pool, QVObjectsPool::getInstance());
  auto held = std::make_shared<Counter>();
  // The weak pointer watches the object without keeping it alive, so it can tell whether the pool
  // still holds it.
  std::weak_ptr<Counter> weak = held;
  NSMutableSetTools::addSafeObject(pool->objectsPool(), Value(held));
  // After this the pool is the only owner, and the object lives exactly as long as its entry
  // there.
  held.reset();
  EXPECT_FALSE(weak.expired());
  // The result is checked right after the post without running the loop, so the pool has to be
  // emptied during the call itself. The expired pointer then shows that the object was really
  // released and not just moved elsewhere.
  fnd::NotificationCenter::defaultCenter().post(fnd::kApplicationDidReceiveMemoryWarningNotification);
  EXPECT_TRUE(pool->objectsPool().empty());
  EXPECT_TRUE(weak.expired());
}
