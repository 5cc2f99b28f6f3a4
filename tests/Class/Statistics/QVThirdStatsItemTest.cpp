/*
 * Checks how placeholders in braces inside a URL pattern are replaced to give a finished
 * statistics URL, and how an item is built from either of two dictionary forms. The fixture
 * installs fake device facts and a uid first; a rules dictionary then maps a placeholder's name to
 * the name of the value that fills it. The card form reads urlPattern and patternRules, the push
 * form url and rules. The last test hands a finished URL to the tracking kit and reads back what
 * the kit recorded.
 */
#include <gtest/gtest.h>

#include "Class/RUXI-Common/Statistics/QVThirdStatsItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/TrackingKit.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/TestSupport.h"

namespace {

using fnd::Value;

constexpr const char* kAdId = "0C3C5E1A-7B7D-4E5B-9C7D-2F0E8A1B2C3D";

class QVThirdStatsItemTest : public ::testing::Test {
 protected:
  // The members are built before this body runs, so the uid is set with the virtual clock and the
  // temporary home already in place. The destructor body likewise runs before they go.
  QVThirdStatsItemTest() {
    fnd::DeviceFacts facts;
    facts.advertisingIdentifier = kAdId;
    // Points the name en0 at the loopback interface, whose address the test can read back from the
    // system for comparison.
    facts.interfaceNames = {{"en0", "lo"}};
    fnd::Device::setCurrentForTesting(facts);
    WSQVAccountItem::getInstance()->setUid("12345");
  }
  ~QVThirdStatsItemTest() override {
    WSQVAccountItem::getInstance()->setUid(std::nullopt);
    fnd::Device::resetForTesting();
  }
  // Reads the expected address at run time. Trimming removes the newline that ends the sysfs file,
  // and upper case matches the form in which the URL carries the address.
  static std::string loopbackMac() {
    std::string mac;
    testsupport::runCommand("cat /sys/class/net/lo/address", &mac);
    return fnd::toUpper(fnd::trimWhitespaceAndNewlines(mac));
  }
  static std::string build(const char* pattern, Value rules) {
    return QVThirdStatsItem::urlWithPattern(pattern, rules.dictPtr());
  }

  testsupport::VirtualTime time;
  testsupport::TempAppHome home;
};

TEST_F(QVThirdStatsItemTest, PlaceholdersAreFilledByTheirRules) {
  Value rules = Value::dict({{"u", "userId"}, {"m", "deviceMac"}, {"i", "deviceId"}, {"x", "somethingElse"}});
  struct Case {
    const char* pattern;
    std::string url;
  };
  // Rule x names an unknown value and {none} has no rule, yet both become empty text. Leading
  // blanks are dropped, an unclosed brace takes the rest of the text as its name (open{u gives
  // open12345), and %@ and %n pass through untouched.
  const Case cases[] = {
      {"http://t.example/c?uid={u}&mac={m}", "http://t.example/c?uid=12345&mac=" + loopbackMac()},
      {"http://t.example/c?idfa={i}&x={x}&n={none}&end=1",
       std::string("http://t.example/c?idfa=") + kAdId + "&x=&n=&end=1"},
      {"{u}{i}/tail", std::string("12345") + kAdId + "/tail"},
      {"  \thttp://t.example/{u}", "http://t.example/12345"},
      {"http://t.example/a{b}c", "http://t.example/ac"},
      {"http://t.example/open{u", "http://t.example/open12345"},
      {"", ""},
      {"http://t.example/plain", "http://t.example/plain"},
      {"http://t.example/%@%n{u}", "http://t.example/%@%n12345"},
  };
  for (const Case& c : cases) EXPECT_EQ(build(c.pattern, rules), c.url) << c.pattern;
  // With no rules at all the pattern still yields a URL, its placeholders replaced by nothing.
  EXPECT_EQ(QVThirdStatsItem::urlWithPattern("http://t.example/{u}?m={m}", nullptr), "http://t.example/?m=");
}

TEST_F(QVThirdStatsItemTest, UnavailableValuesAreLeftOut) {
  WSQVAccountItem::getInstance()->setUid(std::nullopt);
  fnd::DeviceFacts facts;
  facts.advertisingIdentifier = kAdId;
  // No interface of this name is expected on the host, so the address lookup finds nothing. The
  // identifier must still appear, since a missing value blanks just its own placeholder.
  facts.interfaceNames = {{"en0", "nosuchif0"}};
  fnd::Device::setCurrentForTesting(facts);
  EXPECT_EQ(build("http://t/?u={u}&m={m}&i={i}", Value::dict({{"u", "userId"}, {"m", "deviceMac"}, {"i", "deviceId"}})),
            std::string("http://t/?u=&m=&i=") + kAdId);
}

TEST_F(QVThirdStatsItemTest, CardAndBannerForm) {
  Value info =
      Value::dict({{"urlPattern", "http://t.example/imp?u={a}"}, {"patternRules", Value::dict({{"a", "userId"}})}});
  auto item = QVThirdStatsItem::thirdStatsItemWithDict(info);
  ASSERT_TRUE(item);
  EXPECT_EQ(item->thirdStatusUrl(), "http://t.example/imp?u=12345");
  // The raw dictionary stays as it was passed in, with the pattern unfilled.
  EXPECT_EQ(Value(item->rawDictionary()), info);

  // An empty pattern is accepted: the item exists and its URL is present but empty, which differs
  // from having no URL.
  auto empty = QVThirdStatsItem::thirdStatsItemWithDict(Value::dict({{"urlPattern", ""}}));
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->thirdStatusUrl(), "");

  auto noRules = QVThirdStatsItem::thirdStatsItemWithDict(Value::dict({{"urlPattern", "http://t/{a}x"}}));
  ASSERT_TRUE(noRules);
  EXPECT_EQ(noRules->thirdStatusUrl(), "http://t/x");

  // No item is made when urlPattern is absent or null, or when the input is not a dictionary.
  EXPECT_FALSE(QVThirdStatsItem::thirdStatsItemWithDict(Value::dict({{"patternRules", Value::dict({})}})));
  EXPECT_FALSE(QVThirdStatsItem::thirdStatsItemWithDict(Value::dict({{"urlPattern", Value::null()}})));
  EXPECT_FALSE(QVThirdStatsItem::thirdStatsItemWithDict(Value("http://t/")));
  EXPECT_FALSE(QVThirdStatsItem::thirdStatsItemWithDict(Value::array({"x"})));
}

TEST_F(QVThirdStatsItemTest, PushForm) {
  auto item = QVThirdStatsItem::thirdStatsItemWithPushDict(
      Value::dict({{"url", "http://t.example/push?d={d}"}, {"rules", Value::dict({{"d", "deviceId"}})}}));
  ASSERT_TRUE(item);
  EXPECT_EQ(item->thirdStatusUrl(), std::string("http://t.example/push?d=") + kAdId);

  // Here the push form differs from the card form: without rules the item exists but has no URL,
  // even though the pattern holds no placeholder.
  auto withoutRules = QVThirdStatsItem::thirdStatsItemWithPushDict(Value::dict({{"url", "http://t.example/push"}}));
  ASSERT_TRUE(withoutRules);
  EXPECT_FALSE(withoutRules->thirdStatusUrl());
  EXPECT_FALSE(QVThirdStatsItem::thirdStatsItemWithPushDict(Value::null()));
}

TEST_F(QVThirdStatsItemTest, PingsAreRecordedByTheTrackingKitNotSent) {
  auto& kit = kits::TrackingKit::shared();
  // The kit is shared by the whole process, and the list is compared exactly below, so earlier
  // pings have to go first.
  kit.resetForTesting();
  auto item = QVThirdStatsItem::thirdStatsItemWithDict(
      Value::dict({{"urlPattern", "http://t.example/imp?uid={a}&m={b}"},
                   {"patternRules", Value::dict({{"a", "userId"}, {"b", "deviceMac"}})}}));
  ASSERT_TRUE(item && item->thirdStatusUrl());
  bool delivered = false;
  kit.sendPing(*item->thirdStatusUrl(), [&](bool ok) { delivered = ok; });
  fnd::RunLoop::main().runUntil([&] { return delivered; }, 5);
  EXPECT_EQ(kit.pingedUrls(), std::vector<std::string>{"http://t.example/imp?uid=12345&m=" + loopbackMac()});
}

}  // namespace
