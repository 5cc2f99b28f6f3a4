// The named rules for reading one reply value: each kind of value under each rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "tests/Class/Items/ItemsTestSupport.h"

namespace {

using items::OptString;

TEST(ItemReads, EachRuleReadsEachKindOfValueOneWay) {
  struct Case {
    const char* what;
    fnd::Value value;
    OptString string, id, text;
    double real;
    int64_t integer;
    bool flag;
  };
  const std::nullopt_t nil = std::nullopt;
  const std::vector<Case> cases = {
      {"text 12", fnd::Value("12"), "12", "12", "12", 12, 12, true},
      {"YES", fnd::Value(true), nil, nil, "1", 1, 1, true},
      {"NO", fnd::Value(false), nil, nil, "0", 0, 0, false},
      {"whole 12", fnd::Value(12L), nil, "12", "12", 12, 12, true},
      {"real 1.5", fnd::Value(1.5), nil, nil, "1.5", 1.5, 1, true},
      {"real -2.7", fnd::Value(-2.7), nil, nil, "-2.7", -2.7, -2, true},
      {"text 1.5e3", fnd::Value("1.5e3"), "1.5e3", "1.5e3", "1.5e3", 1500, 1, true},
      {"text -3.9", fnd::Value("-3.9"), "-3.9", "-3.9", "-3.9", -3.9, -3, true},
      {"text yes", fnd::Value("yes"), "yes", "yes", "yes", 0, 0, true},
      {"text abc", fnd::Value("abc"), "abc", "abc", "abc", 0, 0, false},
      {"empty text", fnd::Value(""), "", "", "", 0, 0, false},
      {"nil", fnd::Value(), nil, nil, nil, 0, 0, false},
      {"null", fnd::Value::null(), nil, nil, nil, 0, 0, false},
      {"list", itemstest::json("[1]"), nil, nil, nil, 0, 0, false},
      {"dictionary", itemstest::json("{\"a\":1}"), nil, nil, nil, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(items::stringOf(c.value), c.string);
    EXPECT_EQ(items::textOrWholeNumberOf(c.value), c.id);
    EXPECT_EQ(items::textOrNumberOf(c.value), c.text);
    EXPECT_EQ(items::doubleOf(c.value), c.real);
    EXPECT_EQ(items::integerOf(c.value), c.integer);
    EXPECT_EQ(items::boolOf(c.value), c.flag);
    // The dictionary reads follow the value rules.
    fnd::Dictionary d;
    d.set("k", c.value);
    if (!c.value.isNil()) {
      EXPECT_EQ(items::stringForKey(d, "k"), c.string);
      EXPECT_EQ(items::idForKey(d, "k"), c.id);
    }
  }
}

// The reads of a member already found give what the platform's key reads give
// for that key, for every kind of value and for a missing key.
TEST(ItemReads, MemberReadsMatchThePlatformKeyReads) {
  const char* values[] = {"12",
                          "-3.9",
                          "1.5e3",
                          "\"12\"",
                          "\"-3.9\"",
                          "\"1.5e3\"",
                          "\"yes\"",
                          "\" 0x1A\"",
                          "\"nan\"",
                          "\"inf\"",
                          "\"\"",
                          "true",
                          "false",
                          "null",
                          "[1]",
                          "{\"a\": 1}",
                          "1e300",
                          "-1e300",
                          "4294967297",
                          "18446744073709551615",
                          "-9223372036854775808",
                          "0.5"};
  for (const char* text : values) {
    SCOPED_TRACE(text);
    const fnd::Value reply = itemstest::json(std::string("{\"k\": ") + text + "}");
    const fnd::Dictionary& d = *reply.dictPtr();
    for (std::string_view key : {"k", "missing"}) {
      const fnd::Value* member = d.find(key);
      EXPECT_EQ(items::int32OfMember(member), NSDictionaryTypes::intValueForKey(d, key));
      EXPECT_EQ(items::int64OfMember(member), NSDictionaryTypes::integerValueForKey(d, key));
      const double real = NSDictionaryTypes::doubleValueForKey(d, key);
      if (real == real) {
        EXPECT_EQ(items::doubleOfMember(member), real);
        EXPECT_EQ(items::dateOfMillisMember(member), real / 1000.0);
      } else {
        EXPECT_NE(items::doubleOfMember(member), items::doubleOfMember(member));
        EXPECT_EQ(items::dateOfMillisMember(member), 0.0);
      }
      EXPECT_EQ(items::boolOfMember(member), NSDictionaryTypes::boolValueForKey(d, key));
      EXPECT_EQ(items::stringOfMember(member), items::stringForKey(d, key));
    }
  }
}

// One pass finds the members of the keys asked for, and only those: keys of one
// length told apart at each byte, a key that is the start of another, the
// empty key, and long keys that are never asked for.
TEST(ItemReads, PrefetchingTakesEmptyAndSmallMembers) {
  // Empty, one-entry and larger nested dictionaries and lists, alone and mixed.
  for (const char* text : {R"({"thirdStats": {}})", R"({"a": {}, "b": [], "c": [{}, 1, {}]})",
                           R"({"a": {"x": 1}, "b": {}, "c": [{"y": {}}]})", R"({})"}) {
    fnd::Value reply = itemstest::json(text);
    ASSERT_TRUE(reply.dictPtr()) << text;
    items::prefetchReply(*reply.dictPtr());
    items::prefetchReplyMembers(*reply.dictPtr());
  }
}

TEST(ItemReads, KeyPickerFindsExactlyTheKeysAskedFor) {
  static constexpr items::KeyPicker<7> kPicker(
      {"name", "nam", "names", "nbme", "", "followingCount", "abcdefghijklmnopqrstuvwxyz01234"});
  const fnd::Value reply = itemstest::json(
      R"({"nbme": 1, "name": 2, "namf": 3, "nam": 4, "na": 5, "": 6, "followingCounu": 7, "followingCount": 8,
          "abcdefghijklmnopqrstuvwxyz012345": 9, "abcdefghijklmnopqrstuvwxyz01234": 10})");
  items::KeyPicker<7>::Members m;
  kPicker.pick(*reply.dictPtr(), m);
  auto valueOf = [](const fnd::Value* v) { return v ? v->int64Value() : -1; };
  EXPECT_EQ(valueOf(m[0]), 2);
  EXPECT_EQ(valueOf(m[1]), 4);
  EXPECT_EQ(valueOf(m[2]), -1);  // "names" is missing
  EXPECT_EQ(valueOf(m[3]), 1);
  EXPECT_EQ(valueOf(m[4]), 6);
  EXPECT_EQ(valueOf(m[5]), 8);
  EXPECT_EQ(valueOf(m[6]), 10);
  // A dictionary without any of them leaves every member nil, also after a pick that found some.
  kPicker.pick(*itemstest::json(R"({"other": 1})").dictPtr(), m);
  for (const fnd::Value* member : m) EXPECT_EQ(member, nullptr);
}

}  // namespace
