#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/Json.h"

using fnd::parseJson;
using fnd::Value;

TEST(Json, FragmentsAndKinds) {
  EXPECT_EQ(parseJson("12").int64Value(), 12);
  EXPECT_TRUE(parseJson("12").isInteger());
  EXPECT_TRUE(parseJson("12.0").isReal());
  EXPECT_TRUE(parseJson("true").isBool());
  EXPECT_TRUE(parseJson("null").isNull());
  EXPECT_EQ(parseJson("\"a\"").string(), "a");
  EXPECT_TRUE(parseJson("18446744073709551615").isInteger());
  EXPECT_TRUE(parseJson("1e400").isNil() || parseJson("1e400").isReal());
}

TEST(Json, MalformedGivesNilAndAnError) {
  for (const char* bad : {"", "{", "[1,]", "{\"a\":1} x", "\"\\ud800\"", "\"\xff\"", "nul"}) {
    fnd::ErrorRef err;
    EXPECT_TRUE(parseJson(bad, &err).isNil()) << bad;
    ASSERT_TRUE(err) << bad;
    EXPECT_EQ(err->code(), 3840);
  }
}

TEST(Json, ObjectsKeepOrderAndNulls) {
  Value v = parseJson(R"({"b":1,"a":null,"c":[1,2,{"d":"\u00e9"}]})");
  ASSERT_TRUE(v.isDict());
  EXPECT_EQ(v.dictPtr()->begin()->first, "b");
  EXPECT_TRUE(v["a"].isNull());
  EXPECT_EQ(v["c"][2]["d"].string(), "é");
}

TEST(Json, NestingIsCappedWithoutCrashing) {
  std::string ok(500, '[');
  ok += std::string(500, ']');
  EXPECT_TRUE(parseJson(ok).isArray());
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  EXPECT_TRUE(parseJson(deep).isNil());
}

TEST(Json, PrettyWriter) {
  Value v = Value::dict({{"a", Value("x/y")}, {"b", Value::array({Value(1), Value(true)})}});
  EXPECT_EQ(*fnd::writeJsonPretty(v), "{\n  \"a\" : \"x\\/y\",\n  \"b\" : [\n    1,\n    true\n  ]\n}");
  EXPECT_FALSE(fnd::writeJsonPretty(Value("s")));
  EXPECT_FALSE(fnd::writeJsonPretty(Value::array({Value(std::nan(""))})));
  EXPECT_FALSE(fnd::writeJsonPretty(Value::array({Value::date(0)})));
}
