#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/TempAppHome.h"

using fnd::UserDefaults;
using fnd::Value;

TEST(UserDefaults, TypedReadsAreNilSafe) {
  testsupport::TempAppHome home;
  auto& d = UserDefaults::standard();
  EXPECT_TRUE(d.objectForKey("missing").isNil());
  EXPECT_FALSE(d.boolForKey("missing"));
  EXPECT_EQ(d.integerForKey("missing"), 0);
  EXPECT_EQ(d.doubleForKey("missing"), 0);
  EXPECT_EQ(d.stringForKey("missing"), "");

  struct Case {
    Value stored;
    bool b;
    int64_t i;
    double r;
    std::string s;
  };
  const Case cases[] = {
      {Value(true), true, 1, 1, "1"},
      {Value(12), true, 12, 12, "12"},
      {Value(2.5), true, 2, 2.5, "2.5"},
      {Value("34"), true, 34, 34, "34"},
      {Value("YES"), true, 0, 0, "YES"},
      {Value("no"), false, 0, 0, "no"},
      {Value::array({Value(1)}), false, 0, 0, ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(d.setObject(c.stored, "k"));
    EXPECT_EQ(d.boolForKey("k"), c.b) << c.stored.description();
    EXPECT_EQ(d.integerForKey("k"), c.i) << c.stored.description();
    EXPECT_EQ(d.doubleForKey("k"), c.r) << c.stored.description();
    EXPECT_EQ(d.stringForKey("k"), c.s) << c.stored.description();
  }
  d.setObject(Value(), "k");  // nil removes
  EXPECT_TRUE(d.objectForKey("k").isNil());
}

TEST(UserDefaults, EverySetWritesTheDomainFileThatPlistlibReads) {
  testsupport::TempAppHome home;
  auto& d = UserDefaults::standard();
  d.setObject(Value("tok"), "WSAccessToken");
  d.setBool(true, "flag");
  d.setInteger(-5, "count");
  d.setObject(Value::dict({{"a", Value::array({Value(1), Value("二")})}}), "nested");
  std::string path = home.path() + "/Library/Preferences/com.ruxi.client.plist";
  EXPECT_EQ(d.filePath(), path);
  std::string out;
  ASSERT_EQ(
      testsupport::runCommand("python3 -c \"import plistlib,json,sys;sys.stdout.write(json.dumps(plistlib.load(open('" +
                                  path + "','rb')),sort_keys=True,ensure_ascii=False))\"",
                              &out),
      0);
  EXPECT_EQ(out, "{\"WSAccessToken\": \"tok\", \"count\": -5, \"flag\": true, \"nested\": {\"a\": [1, \"二\"]}}");

  // A fresh process (dropped memory) loads the same domain from the file.
  UserDefaults::resetStandardForTesting();
  EXPECT_EQ(d.stringForKey("WSAccessToken"), "tok");
  EXPECT_EQ(d.integerForKey("count"), -5);
  d.removeObject("WSAccessToken");
  UserDefaults::resetStandardForTesting();
  EXPECT_TRUE(d.objectForKey("WSAccessToken").isNil());
  EXPECT_TRUE(d.boolForKey("flag"));
  EXPECT_TRUE(d.synchronize());
}

TEST(UserDefaults, RefusesValuesWithoutPlistFormAndIsolatesContainers) {
  testsupport::TempAppHome home;
  auto& d = UserDefaults::standard();
  ASSERT_TRUE(d.setObject(Value("kept"), "k"));
  EXPECT_FALSE(d.setObject(Value::dict({{"x", Value::null()}}), "k"));
  EXPECT_EQ(d.stringForKey("k"), "kept");

  Value list = Value::array({Value(1)});
  d.setObject(list, "list");
  list.mutableArray()->push_back(Value(2));  // the caller's container, not ours
  Value read = d.objectForKey("list");
  EXPECT_EQ(read.count(), 1u);
  read.mutableArray()->clear();
  EXPECT_EQ(d.objectForKey("list").count(), 1u);
  EXPECT_EQ(d.dictionaryRepresentation().size(), 2u);
}

TEST(UserDefaults, CorruptFileReadsAsEmptyDomainAndHomesAreSeparate) {
  {
    testsupport::TempAppHome home;
    std::string path = UserDefaults::standard().filePath();
    ASSERT_TRUE(fnd::FileManager::writeFile(path, std::string_view("garbage"), false));
    UserDefaults::resetStandardForTesting();
    EXPECT_TRUE(UserDefaults::standard().dictionaryRepresentation().empty());
    UserDefaults::standard().setObject(Value(1), "only-here");
    EXPECT_EQ(fnd::readPropertyListFile(path)["only-here"].int64Value(), 1);
  }
  testsupport::TempAppHome other;
  EXPECT_TRUE(UserDefaults::standard().objectForKey("only-here").isNil());
}

TEST(UserDefaults, ConcurrentWritersLoseNothing) {
  testsupport::TempAppHome home;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t] {
      for (int i = 0; i < 25; ++i)
        UserDefaults::standard().setInteger(i, "t" + std::to_string(t) + "-" + std::to_string(i));
    });
  }
  for (auto& th : threads) th.join();
  UserDefaults::resetStandardForTesting();
  EXPECT_EQ(UserDefaults::standard().dictionaryRepresentation().size(), 100u);
  EXPECT_EQ(UserDefaults::standard().integerForKey("t3-24"), 24);
}

TEST(UserDefaults, XmlFormIsReadableToo) {
  testsupport::TempAppHome home;
  auto& d = UserDefaults::standard();
  d.setWritesXml(true);
  d.setObject(Value("v"), "k");
  d.setWritesXml(false);
  auto bytes = fnd::FileManager::readFile(d.filePath());
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 5), "<?xml");
  UserDefaults::resetStandardForTesting();
  EXPECT_EQ(d.stringForKey("k"), "v");
}
