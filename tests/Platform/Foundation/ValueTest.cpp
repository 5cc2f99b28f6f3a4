#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Foundation/Value.h"

using fnd::Array;
using fnd::Dictionary;
using fnd::Value;

TEST(Value, KindsStayApart) {
  EXPECT_TRUE(Value().isNil());
  EXPECT_FALSE(Value().isNull());
  EXPECT_TRUE(Value::null().isNull());
  EXPECT_TRUE(Value(true).isBool());
  EXPECT_FALSE(Value(true).isInteger());
  EXPECT_TRUE(Value(1).isInteger());
  EXPECT_TRUE(Value(1.0).isReal());
  EXPECT_TRUE(Value(static_cast<const char*>(nullptr)).isNil());
  EXPECT_EQ(Value(true).kind(), Value::Kind::Bool);
}

TEST(Value, NumbersCompareByValueAcrossKinds) {
  EXPECT_EQ(Value(1), Value(1.0));
  EXPECT_EQ(Value(true), Value(1));
  EXPECT_NE(Value(-1), Value(static_cast<unsigned long long>(UINT64_MAX)));
  EXPECT_EQ(Value(1).hash(), Value(1.0).hash());
  EXPECT_NE(Value("1"), Value(1));
}

TEST(Value, ContainersAreSharedUntilCopied) {
  Value a = Value(Array{Value(1)});
  Value b = a;
  b.mutableArray()->push_back(Value(2));
  EXPECT_EQ(a.count(), 2u);
  Value c = a.copy();
  c.mutableArray()->push_back(Value(3));
  EXPECT_EQ(a.count(), 2u);
  EXPECT_EQ(c.count(), 3u);
}

TEST(Value, DictionaryKeepsInsertionOrderAndIndexesLargeSizes) {
  Dictionary d;
  for (int i = 0; i < 100; ++i) d.set("k" + std::to_string(i), Value(i));
  EXPECT_EQ(d.size(), 100u);
  EXPECT_EQ(d.begin()->first, "k0");
  EXPECT_EQ(d.get("k57").int64Value(), 57);
  d.set("k3", Value("x"));  // replacing keeps its place
  EXPECT_EQ((d.begin() + 3)->second.string(), "x");
  EXPECT_TRUE(d.remove("k50"));
  EXPECT_TRUE(d.get("k50").isNil());
  EXPECT_EQ(d.get("k99").int64Value(), 99);
  d.set("k1", Value());  // nil removes
  EXPECT_FALSE(d.contains("k1"));
  EXPECT_EQ(d.size(), 98u);
}

TEST(Value, DescriptionsFollowThePlatform) {
  EXPECT_EQ(Value().description(), "(null)");
  EXPECT_EQ(Value::null().description(), "<null>");
  EXPECT_EQ(Value(true).description(), "1");
  EXPECT_EQ(Value(1.5).description(), "1.5");
  EXPECT_EQ(Value(0.1).description(), "0.1");
  EXPECT_EQ(Value(-42).description(), "-42");
  EXPECT_EQ(Value::data({0xde, 0xad, 0xbe, 0xef, 0x01}).description(), "<deadbeef 01>");
  EXPECT_EQ(Value::array({Value(1), Value("a b")}).description(), "(\n    1,\n    \"a b\"\n)");
  EXPECT_EQ(Value::dict({{"k", Value("v")}}).description(), "{\n    k = v;\n}");
}

TEST(Value, SubscriptsAreNilSafe) {
  Value v = Value::dict({{"list", Value::array({Value(1)})}});
  EXPECT_EQ(v["list"][0].int64Value(), 1);
  EXPECT_TRUE(v["list"][5].isNil());
  EXPECT_TRUE(v["missing"]["deeper"].isNil());
  EXPECT_TRUE(Value(3)["x"].isNil());
}

TEST(Value, NumericReadsSaturate) {
  EXPECT_EQ(Value(1e30).int64Value(), INT64_MAX);
  EXPECT_EQ(Value(-1e30).int64Value(), INT64_MIN);
  EXPECT_EQ(Value(std::nan("")).int64Value(), 0);
  EXPECT_EQ(Value(-3.7).int64Value(), -3);
}
