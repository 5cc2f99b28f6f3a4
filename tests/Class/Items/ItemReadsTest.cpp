// The named rules for reading one reply value: each kind of value under each rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-Common/Items/ItemReads.h"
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

}  // namespace
