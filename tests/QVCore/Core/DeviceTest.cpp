// Device facts against injected facts: version, screen and model tables.
#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <regex>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "tests/support/TempAppHome.h"
#include "tests/support/client/ScreenHost.h"

namespace DT = UIDeviceTools;
namespace F = UIDeviceFWAdditions;
namespace R = UIDeviceRUXI;

namespace {

// Installs device facts for the length of a scope. The screen caches are cleared on both sides:
// before, so that no answer from earlier facts is used, and after, so that none made here reaches
// the next test.
class Facts {
 public:
  explicit Facts(fnd::DeviceFacts facts) {
    fnd::Device::setCurrentForTesting(std::move(facts));
    DT::resetScreenCachesForTesting();
  }
  ~Facts() {
    fnd::Device::resetForTesting();
    DT::resetScreenCachesForTesting();
  }
};

// The helpers change one fact and leave the others at their defaults, so a table row depends only
// on the values it names.
fnd::DeviceFacts withVersion(const char* v) {
  fnd::DeviceFacts f;
  f.systemVersion = v;
  return f;
}

fnd::DeviceFacts withScreen(double w, double h) {
  fnd::DeviceFacts f;
  f.screenWidth = w;
  f.screenHeight = h;
  return f;
}

fnd::DeviceFacts withMachine(const char* m) {
  fnd::DeviceFacts f;
  f.machine = m;
  return f;
}

}  // namespace

TEST(DeviceVersion, TestsFollowNumericOrdering) {
  struct Row {
    const char* version;
    bool b5, b6, b7, b8, b9, is7, is70;
  };
  // Versions must be compared as numbers: as text, 10.0 would sort before 5 and count as below
  // every limit. The row 7.0.6 shows that is70 accepts any 7.0 release, while 7.1.2 passes is7
  // only.
  const Row rows[] = {
      {"4.3.5", true, true, true, true, true, false, false},
      {"6.1.4", false, false, true, true, true, false, false},
      {"7.0", false, false, false, true, true, true, true},
      {"7.0.6", false, false, false, true, true, true, true},
      {"7.1.2", false, false, false, true, true, true, false},
      {"8.0", false, false, false, false, true, false, false},
      {"9.3.2", false, false, false, false, false, false, false},
      {"10.0", false, false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    // A new object for each row, so the previous facts are removed before the next ones are
    // installed.
    Facts f(withVersion(r.version));
    SCOPED_TRACE(r.version);
    EXPECT_EQ(DT::below5(), r.b5);
    EXPECT_EQ(DT::below6(), r.b6);
    EXPECT_EQ(DT::below7(), r.b7);
    EXPECT_EQ(DT::below8(), r.b8);
    EXPECT_EQ(F::below9(), r.b9);
    EXPECT_EQ(F::is7(), r.is7);
    EXPECT_EQ(F::is70(), r.is70);
  }
  Facts f(withVersion("8.1.2"));
  // Only the first two parts of the version count: 8.1.2 gives 8.1.
  EXPECT_FLOAT_EQ(F::iOSVersion(), 8.1f);
}

TEST(DeviceScreen, SizesModesAndBarHeights) {
  struct Row {
    double w, h;
    bool fourInch;
    int32_t mode;
    double minusBars;
  };
  // The bars take 114 points in each row, for example 480 - 366 and 736 - 622: 20 for the status
  // bar, 44 for the navigation bar and the remaining 50 for the tab bar. Modes tell only the two
  // larger sizes apart; 480 and 568 both give 0.
  const Row rows[] = {
      {320, 480, false, 0, 366}, {320, 568, true, 0, 454}, {375, 667, true, 1, 553}, {414, 736, true, 2, 622}};
  for (const Row& r : rows) {
    Facts f(withScreen(r.w, r.h));
    SCOPED_TRACE(r.h);
    // Despite the name this is a lower limit, so the 667 and 736 point screens answer true as
    // well.
    EXPECT_EQ(DT::is4InchesScreen(), r.fourInch);
    EXPECT_EQ(F::largerThan3InchesScreen(), r.fourInch);
    EXPECT_EQ(DT::screenMode(), r.mode);
    EXPECT_DOUBLE_EQ(F::screenHeightMinusNavigationBarAndTabBar(), r.minusBars);
    EXPECT_DOUBLE_EQ(DT::screenWidth(), r.w);
    EXPECT_DOUBLE_EQ(F::screenHeightWithStatusBarHiddenNavigationBarHidden(true, true), r.h);
    EXPECT_DOUBLE_EQ(F::screenHeightWithStatusBarHiddenNavigationBarHidden(false, true), r.h - 20);
    EXPECT_DOUBLE_EQ(F::screenHeightWithStatusBarHiddenNavigationBarHidden(true, false), r.h - 44);
    EXPECT_DOUBLE_EQ(F::screenHeightWithNavigationBarHidden(false), r.h - 64);
    // From system 7 on the content runs under the bars.
    EXPECT_DOUBLE_EQ(F::screenHeightWithStatusBar(), r.h);
    EXPECT_DOUBLE_EQ(F::commonTableViewHeight(), r.h);
    EXPECT_DOUBLE_EQ(R::screenHeightForMainTabView(), r.h - 64);
  }
}

TEST(DeviceScreen, OlderSystemsSubtractTheBars) {
  fnd::DeviceFacts facts = withScreen(320, 480);
  facts.systemVersion = "6.1";
  Facts f(facts);
  // Here the bars are taken off step by step: 480 - 20 = 460, then 460 - 44 = 416, and 416 - 50 =
  // 366 for the main tab view.
  EXPECT_DOUBLE_EQ(F::screenHeightWithStatusBar(), 460);
  EXPECT_DOUBLE_EQ(F::commonTableViewHeightWithNaviGarionBarHiden(true), 460);
  EXPECT_DOUBLE_EQ(F::commonTableViewHeight(), 416);
  EXPECT_DOUBLE_EQ(R::screenHeightForMainTabView(), 366);
  EXPECT_EQ(F::advertisingIdentifier(), "");
}

TEST(DeviceScreen, TheFourInchAnswerIsKept) {
  Facts f(withScreen(320, 480));
  EXPECT_FALSE(DT::is4InchesScreen());
  // Sets the facts directly because a new Facts object would clear the cached answer this test is
  // about.
  fnd::Device::setCurrentForTesting(withScreen(375, 667));
  EXPECT_FALSE(DT::is4InchesScreen());  // answered once, kept
  EXPECT_EQ(DT::screenMode(), 1);       // not cached
  // Code that changes the screen facts has to clear the cache itself, or the old four-inch answer
  // stays in force.
  DT::resetScreenCachesForTesting();
  EXPECT_TRUE(DT::is4InchesScreen());
}

TEST(DeviceScreen, ScaleAndStatusBar) {
  fnd::DeviceFacts facts;
  // A scale of 0 is reported as 1, so code that multiplies or divides by the scale keeps working.
  facts.scale = 0;
  facts.statusBarHeight = 40;
  Facts f(facts);
  EXPECT_DOUBLE_EQ(DT::screenScale(), 1);
  EXPECT_FALSE(DT::isRetina());
  EXPECT_TRUE(DT::isInCallStatusBar());
  fnd::DeviceFacts retina;
  // Replaces the facts without clearing any cache; the scale follows at once from 1 to 2. The
  // default facts describe a retina screen without the taller in-call status bar.
  fnd::Device::setCurrentForTesting(retina);
  EXPECT_DOUBLE_EQ(DT::screenScale(), 2);
  EXPECT_TRUE(DT::isRetina());
  EXPECT_FALSE(DT::isInCallStatusBar());
}

TEST(DeviceModel, NamesAndPhotoLimits) {
  struct Row {
    const char* machine;
    const char* name;
    int64_t process, crop, shot;
    bool later;
  };
  // Names come from prefixes of the machine id, so iPhone10,1 matches the entry for iPhone1 and
  // gets the name and limits of the iPhone 3G. An id without a match, such as iPhone7,2, is
  // returned unchanged as the name.
  const Row rows[] = {
      {"iPhone1,1", "iPhone 3G", 8388608, 8388608, 0, false},
      {"iPhone2,1", "iPhone 3GS", 3145728, 2097152, 153600, false},
      {"iPhone3,1", "iPhone 4", 5242880, 3145728, 614400, false},
      {"iPhone4,1", "iPhone 4S", 2097152, 3145728, 614400, false},
      {"iPhone5,2", "iPhone 5", 8388608, 5242880, 727040, true},
      {"iPhone5,4", "iPhone 5C", 8388608, 8388608, 0, true},
      {"iPhone6,1", "iPhone 5S", 8388608, 8388608, 0, true},
      {"iPhone7,2", "iPhone7,2", 8388608, 8388608, 0, true},
      {"iPhone10,1", "iPhone 3G", 8388608, 8388608, 0, false},  // prefix rules, literal order
      {"iPod4,1", "iPod Touch 4G", 3145728, 3145728, 614400, false},
      {"iPod5,1", "iPod Touch 5G", 5242880, 5242880, 727040, false},
      {"iPad1,1", "iPad", 3145728, 3145728, 786432, false},
      {"iPad2,4", "iPad 2", 5242880, 5242880, 786432, false},
      {"iPad2,5", "iPad mini", 5242880, 8388608, 786432, false},
      {"iPad3,4", "iPad 3", 8388608, 8388608, 3145728, false},
      {"iPad4,1", "iPad 4", 8388608, 8388608, 3145728, false},
      {"x86_64", "Simulator", 8388608, 8388608, 0, false},
  };
  for (const Row& r : rows) {
    Facts f(withMachine(r.machine));
    SCOPED_TRACE(r.machine);
    EXPECT_EQ(DT::platform(), r.machine);
    EXPECT_EQ(F::platformString(), r.name);
    EXPECT_EQ(F::maxPixelsCanProcess(), r.process);
    EXPECT_EQ(F::maxPixelsCanCrop(), r.crop);
    EXPECT_EQ(F::screenShotPixels(), r.shot);
    // This has its own column because it can't be read from the name: the unmatched iPhone7,2
    // counts as later, while iPhone10,1 does not.
    EXPECT_EQ(F::isiPhone5Later(), r.later);
    // The remaining expectations are derived from the name in the table, so changing a row's name
    // also changes what is expected here.
    EXPECT_EQ(F::isIPAD(), fnd::hasPrefix(r.name, "iPad"));
    EXPECT_EQ(F::isSimulator(), std::string(r.name) == "Simulator");
    EXPECT_FLOAT_EQ(F::cropHeight(), std::string(r.name) == "iPhone 4" ? 0.747f : 0.75f);
    EXPECT_EQ(F::isLowMemory(), std::string(r.name) == "iPhone 4S" || std::string(r.name) == "iPod Touch 5G");
    EXPECT_EQ(F::useSoftwareAudioEncoder(),
              std::string(r.name) == "iPhone 4" || std::string(r.name) == "iPod Touch 4G");
    EXPECT_EQ(F::denyPlayerAnimation(), std::string(r.name) == "iPhone 4");
    // True for every row, down to the oldest phone, so the answer does not follow the machine id.
    EXPECT_TRUE(F::is64bit());
  }
}

TEST(DeviceModel, ModelTableTexts) {
  struct Row {
    const char* machine;
    const char* text;
  };
  // This is a separate table from the one behind platformString, looked up by the whole id, and
  // the two can differ: iPad4,1 is an iPad Air here but an iPad 4 there. The text for it contains
  // a non-breaking hyphen, which an ordinary hyphen would not match.
  const Row rows[] = {{"iPad2,2", "iPad 2 GSM A1396"},
                      {"iPad4,1", "iPad Air Wi\u2011Fi A1474"},
                      {"iPhone5,4", "iPhone 5C Global A1507 / A1516 / A1526 / A1529"},
                      {"x86_64", "模拟器 x64"},
                      {"iPhone7,2", "Unknown Model:iPhone7,2"}};
  for (const Row& r : rows) {
    Facts f(withMachine(r.machine));
    EXPECT_EQ(DT::stringForPlatform(), r.text);
  }
  // Adding or removing a model means changing this count as well.
  EXPECT_EQ(DT::deviceModelDataForMachineIDs().size(), 37u);
}

TEST(DeviceIdentifiers, AdvertisingIdAndUuids) {
  fnd::DeviceFacts facts;
  facts.advertisingIdentifier = "e621e1f8-c36c-495a-93fc-0c247a3e6e5f";
  Facts f(facts);
  // An identifier given by the facts is used, but in upper case, the same form the generated ones
  // have.
  EXPECT_EQ(F::advertisingIdentifier(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
  const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  const std::string a = R::ruxiUuid();
  EXPECT_TRUE(std::regex_match(a, uuid)) << a;
  // Each call makes a new value, unlike the advertising identifier, so a caller that needs it
  // again has to store it.
  EXPECT_NE(a, R::ruxiUuid());
}

// The "Device-Id" every request carries is the installation's: made once in
// the home, the same at every launch on it (read back from the home's file),
// another on another home; a test window's device facts do not fix it.
TEST(DeviceIdentifiers, TheAdvertisingIdIsKeptPerInstallation) {
  const std::regex uuid("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}");
  testsupport::TempAppHome first;
  // The first call in a new home creates the identifier and writes it to the file that is read
  // next.
  const std::string id = F::advertisingIdentifier();
  EXPECT_TRUE(std::regex_match(id, uuid)) << id;
  std::ifstream kept(first.path() + "/Library/ruxi-advertising-id");
  std::string text;
  std::getline(kept, text);
  EXPECT_EQ(text, id) << "kept in the home";
  {
    testsupport::TempAppHome other;
    const std::string otherId = F::advertisingIdentifier();
    EXPECT_TRUE(std::regex_match(otherId, uuid)) << otherId;
    EXPECT_NE(otherId, id) << "another installation";
    // A window made on this home, then the first home again (a walk run as a
    // child on the home of the client it relaunches).
    testsupport::ScreenHost host;
    // Switches between homes inside one process. The value has to follow the current root, so an
    // identifier remembered from the previous home would fail one of these two comparisons.
    fnd::AppHome::setRoot(first.path());
    EXPECT_EQ(F::advertisingIdentifier(), id) << "the first home's, read back from its file";
    fnd::AppHome::setRoot(other.path());
    EXPECT_EQ(F::advertisingIdentifier(), otherId);
  }
  // With the inner home gone the first one is current again, and its identifier is unchanged.
  EXPECT_EQ(F::advertisingIdentifier(), id);
}

TEST(DeviceNetwork, InterfaceAddressesOfEn0) {
  // Stand the loopback interface in for "en0": its link-layer address is all zeros.
  fnd::DeviceFacts facts;
  // Maps the interface name the code asks for to one that exists on the machine running the test.
  facts.interfaceNames = {{"en0", "lo"}};
  Facts f(facts);
  EXPECT_EQ(F::macAddress(":"), std::optional<std::string>("00:00:00:00:00:00"));
  // The separator goes between the six pairs of digits, so an empty one leaves twelve digits in a
  // row.
  EXPECT_EQ(F::macAddress(""), std::optional<std::string>("000000000000"));
  EXPECT_EQ(F::ipAddress(), "127.0.0.1");
  fnd::DeviceFacts none;
  none.interfaceNames = {{"en0", "ruxi-no-such-if"}};
  fnd::Device::setCurrentForTesting(none);
  EXPECT_EQ(F::macAddress(":"), std::nullopt);
  // The two lookups report a missing interface differently: no value for the hardware address, but
  // the text error for the IP address, which callers must not take for an address.
  EXPECT_EQ(F::ipAddress(), "error");
}

TEST(DeviceNetwork, MacAddressOfARealInterfaceMatchesTheSystem) {
  DIR* d = opendir("/sys/class/net");
  ASSERT_TRUE(d);
  std::string name;
  while (dirent* e = readdir(d)) {
    std::string n = e->d_name;
    std::ifstream addr("/sys/class/net/" + n + "/address");
    std::string text;
    // Skips loopback and keeps the first interface whose address has 17 characters: six pairs of
    // digits and five colons. Entries without a readable address file fail at getline.
    if (n != "." && n != ".." && n != "lo" && std::getline(addr, text) && text.size() == 17) {
      name = n;
      break;
    }
  }
  closedir(d);
  // A machine or container may have loopback only, so finding no interface skips the test instead
  // of failing it.
  if (name.empty()) GTEST_SKIP() << "no interface with a link-layer address";
  std::ifstream addr("/sys/class/net/" + name + "/address");
  std::string expected;
  std::getline(addr, expected);
  fnd::DeviceFacts facts;
  facts.interfaceNames = {{"en0", name}};
  Facts f(facts);
  // The system file uses colons, so the expected text is put in upper case and given the requested
  // separator: 0a:1b becomes 0A-1B.
  EXPECT_EQ(F::macAddress("-"), fnd::replaceAll(fnd::toUpper(expected), ":", "-"));
}

TEST(DeviceNetwork, HostResolution) {
  EXPECT_EQ(F::ipAddressForHost("localhost"), std::optional<std::string>("127.0.0.1"));
  // A numeric address comes back as it is, and an empty host gives no value.
  EXPECT_EQ(F::ipAddressForHost("127.0.0.2"), std::optional<std::string>("127.0.0.2"));
  EXPECT_EQ(F::ipAddressForHost(""), std::nullopt);
}

TEST(DeviceStorage, DiskSpaceOfTheHome) {
  std::optional<uint64_t> total = R::totalDiskSpace();
  std::optional<uint64_t> free = R::freeDiskSpace();
  // Both values are optional and have to be present before they are read below.
  ASSERT_TRUE(total && free);
  EXPECT_GT(*total, 0u);
  // Equality is allowed, as only the order of the two figures is certain on an unknown disk.
  EXPECT_LE(*free, *total);
}
