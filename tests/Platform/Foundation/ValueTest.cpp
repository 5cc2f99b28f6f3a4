#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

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

namespace {

// Keys and values in order, for comparing dictionaries where order matters.
std::string listing(const Dictionary& d) {
  std::string out;
  for (const auto& [k, v] : d) out += k + "=" + v.description() + ";";
  return out;
}

}  // namespace

// A dictionary a reader made (its entries stored with its shared owner) is
// mutated, copied and moved out of like one built by set(), at sizes on both
// sides of the indexed size.
TEST(Value, ReadDictionariesChangeLikeBuiltOnes) {
  for (int n : {0, 1, 5, 12, 13, 40}) {
    std::vector<std::pair<std::string, Value>> members;
    for (int i = 0; i < n; ++i)
      members.emplace_back("k" + std::to_string(i), Value("value number " + std::to_string(i)));
    std::vector<std::pair<std::string, Value>> moved = members;
    Value read = Dictionary::sharedFromEntries(moved.data(), moved.size());
    Dictionary built;
    for (const auto& [k, v] : members) built.set(k, v);
    ASSERT_EQ(listing(*read.dictPtr()), listing(built)) << n;
    for (int i = 0; i < n; ++i) EXPECT_EQ(read["k" + std::to_string(i)], members[static_cast<size_t>(i)].second);

    Dictionary copied = *read.dictPtr();
    for (Dictionary* d : {read.mutableDict(), &built}) {
      d->set("k0", Value(7));   // replaced in place
      d->set("new", Value(8));  // appended: the stored entries move to a store of their own
      d->remove("k3");
      d->set("k4", Value());  // nil removes
      d->set("tail", Value::array({Value(1)}));
    }
    EXPECT_EQ(listing(*read.dictPtr()), listing(built)) << n;
    EXPECT_EQ(copied.size(), static_cast<size_t>(n)) << n;
    EXPECT_EQ(copied.get("k0"), n ? members[0].second : Value()) << n;

    Value again = Dictionary::sharedFromEntries(members.data(), members.size());
    Dictionary taken = std::move(*again.mutableDict());  // out of the shared block
    EXPECT_TRUE(again.dictPtr()->empty());
    EXPECT_EQ(taken.size(), static_cast<size_t>(n));
    if (n > 12) {
      EXPECT_EQ(taken.get("k12").string(), "value number 12");
    }
    taken = copied;
    EXPECT_EQ(listing(taken), listing(copied));
  }
}

TEST(Value, ReadDictionariesKeepTheFirstPlaceAndLastValueOfARepeatedKey) {
  for (int n : {3, 20}) {
    std::vector<std::pair<std::string, Value>> members;
    for (int i = 0; i < n; ++i) members.emplace_back("k" + std::to_string(i), Value(i));
    members.emplace_back("k1", Value("again"));
    Value read = Dictionary::sharedFromEntries(members.data(), members.size());
    EXPECT_EQ(read.count(), static_cast<size_t>(n));
    EXPECT_EQ((read.dictPtr()->begin() + 1)->second.string(), "again");
    EXPECT_EQ(read["k1"].string(), "again");
  }
}

// Random changes to read and built dictionaries of every size, against a plain
// list of pairs: the order, the lookups (hashed once large) and the copies and
// moves out of a read dictionary's shared block stay right.
TEST(Value, DictionariesFollowAPlainListUnderRandomChanges) {
  std::mt19937 random(7);
  for (int n : {0, 5, 13, 30, 70}) {
    std::vector<std::pair<std::string, Value>> model;
    for (int i = 0; i < n; ++i) model.emplace_back("key" + std::to_string(i), Value(i));
    std::vector<std::pair<std::string, Value>> members = model;
    Value read = Dictionary::sharedFromEntries(members.data(), members.size());
    Dictionary d;
    if (n % 2) {
      d = std::move(*read.mutableDict());  // out of the shared block
    } else {
      d = *read.dictPtr();
    }
    for (int step = 0; step < 400; ++step) {
      const std::string key = "key" + std::to_string(random() % 90);
      auto at = std::find_if(model.begin(), model.end(), [&](const auto& e) { return e.first == key; });
      switch (random() % 5) {
        case 0:
        case 1:
          d.set(key, Value(step));
          if (at != model.end()) {
            at->second = Value(step);
          } else {
            model.emplace_back(key, Value(step));
          }
          break;
        case 2:
          EXPECT_EQ(d.remove(key), at != model.end());
          if (at != model.end()) model.erase(at);
          break;
        case 3: {
          Dictionary copy = d;
          d = std::move(copy);
          break;
        }
        default: EXPECT_EQ(d.get(key), at != model.end() ? at->second : Value()) << key;
      }
      ASSERT_EQ(d.size(), model.size());
    }
    std::vector<std::pair<std::string, Value>> listed(d.begin(), d.end());
    EXPECT_EQ(listed, model) << n;
    for (const auto& [k, v] : model) EXPECT_EQ(d.get(k), v) << k;
  }
}

// Keys that differ in a single byte, wherever it lies, or only in length are
// told apart at every length, in small and in indexed dictionaries, read or
// built.
TEST(Value, KeysDifferingInOneByteAreToldApart) {
  std::mt19937 random(11);
  for (size_t length = 0; length <= 40; ++length) {
    std::string base;
    for (size_t i = 0; i < length; ++i) base.push_back(static_cast<char>('a' + random() % 26));
    // The key itself, its neighbours in length, and one change at each place.
    std::vector<std::string> keys{base, base + "x"};
    if (length) keys.push_back(base.substr(0, length - 1));
    for (size_t at = 0; at < length; ++at) {
      std::string changed = base;
      changed[at] = static_cast<char>(changed[at] ^ 0x01);
      keys.push_back(changed);
    }
    for (size_t members : {size_t{3}, keys.size()}) {
      const size_t stored = std::min(members, keys.size());
      std::vector<std::pair<std::string, Value>> entries;
      Dictionary built;
      for (size_t i = 0; i < stored; ++i) {
        entries.emplace_back(keys[i], Value(static_cast<long>(i)));
        built.set(keys[i], Value(static_cast<long>(i)));
      }
      Value read = Dictionary::sharedFromEntries(entries.data(), entries.size());
      for (size_t i = 0; i < keys.size(); ++i) {
        const Value want = i < stored ? Value(static_cast<long>(i)) : Value();
        EXPECT_EQ(read.dictPtr()->get(keys[i]), want) << length << " " << keys[i];
        EXPECT_EQ(built.get(keys[i]), want) << length << " " << keys[i];
      }
    }
  }
}

// A value assigned from a value inside the container it holds keeps that value.
TEST(Value, AssigningFromInsideTheHeldContainer) {
  Value v = Value::dict({{"a", Value::array({Value("a long text that is kept on the heap")})}});
  v = v["a"];
  ASSERT_TRUE(v.isArray());
  v = std::move(v.mutableArray()->front());
  EXPECT_EQ(v.string(), "a long text that is kept on the heap");
  Value w = Value::dict({{"d", Value::dict({{"x", Value(1)}})}});
  w = std::move(*w.mutableDict()->find("d"));
  EXPECT_EQ(w["x"].int64Value(), 1);
  Value s("short");
  s = Value(2.5);
  EXPECT_EQ(s.doubleValue(), 2.5);
  s = Value("text again, long enough for the heap");
  EXPECT_EQ(s.string(), "text again, long enough for the heap");
}

// A dictionary let go releases a list it alone holds element by element; a list
// another holder shares (or one of its elements) is left whole to that holder.
TEST(Value, ReleasingADictionaryLeavesSharedListsWhole) {
  auto page = [] {
    Array list;
    for (int i = 0; i < 6; ++i) {
      list.push_back(Value::dict({{"id", Value(i)},
                                  {"text", Value("a text long enough to be kept on the heap")},
                                  {"inner", Value::array({Value::dict({{"n", Value(i)}}), Value(i)})}}));
    }
    return Value::dict({{"list", Value(std::move(list))}, {"n", Value(1)}});
  };
  Value sharedList;
  Value sharedElement;
  {
    Value reply = page();
    sharedList = reply["list"];
    Value other = page();
    sharedElement = other["list"][3];
  }  // both replies let go
  ASSERT_EQ(sharedList.count(), 6u);
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(sharedList[i]["id"].int64Value(), static_cast<int64_t>(i));
    EXPECT_EQ(sharedList[i]["text"].string(), "a text long enough to be kept on the heap");
    EXPECT_EQ(sharedList[i]["inner"][0]["n"].int64Value(), static_cast<int64_t>(i));
  }
  EXPECT_EQ(sharedElement["id"].int64Value(), 3);
  EXPECT_EQ(sharedElement["inner"][1].int64Value(), 3);
}
