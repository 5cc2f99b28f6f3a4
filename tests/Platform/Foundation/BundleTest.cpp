/*
 * Exercises resource lookup, localized strings and device facts against temporary folders and
 * injected values. The bundle, the current locale and the device facts are shared by the whole
 * process, so a test that changes one puts it back before it ends. Fixture files are built with
 * ASSERT checks before any shared state is touched, because a failed ASSERT returns at once and
 * would skip the restoring lines at the bottom. The checks after that point are EXPECTs, which let
 * the test run on to its cleanup.
 */
#include <gtest/gtest.h>

#include <set>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/PropertyList.h"
#include "tests/support/TempAppHome.h"

using fnd::Bundle;
using fnd::FileManager;
using fnd::Value;

TEST(Bundle, FindsTheResourcesFolderAndItsInfoKeys) {
  auto& b = Bundle::main();
  // The bundle is one shared object, so a folder set by an earlier test would otherwise still
  // apply here.
  b.setResourcePath("");
  EXPECT_EQ(FileManager::attributes(b.resourcePath() + "/Info.plist").has_value(), true);
  // These literals mirror the Info.plist in the default resource folder; a change to its version
  // or names has to be repeated here.
  EXPECT_EQ(b.infoString(fnd::kBundleShortVersionKey), "5.6.1");
  EXPECT_EQ(b.infoString(fnd::kBundleNameKey), "RUXI");
  EXPECT_EQ(b.infoString(fnd::kBundleDisplayNameKey), "RUXI");
  EXPECT_EQ(b.bundleIdentifier(), "com.ruxi.client");
  EXPECT_FALSE(b.infoString(fnd::kBundleVersionKey).empty());
  EXPECT_TRUE(b.infoValue("NoSuchKey").isNil());
}

TEST(Bundle, PathForResourceTakesSubPathsAndRefusesEscapes) {
  testsupport::TempDir dir;
  ASSERT_TRUE(FileManager::createDirectory(dir.file("res/img"), true));
  ASSERT_TRUE(FileManager::writeFile(dir.file("res/img/logo.png"), std::string_view("png"), false));
  ASSERT_TRUE(FileManager::writeFile(dir.file("res/RUXITheme.plist"), std::string_view("p"), false));
  ASSERT_TRUE(FileManager::writeFile(dir.file("res/noext"), std::string_view("n"), false));
  // Sits beside res, not in it. Because the file really exists, an empty result for "../outside"
  // shows a refusal and not just a missing file.
  ASSERT_TRUE(FileManager::writeFile(dir.file("outside.png"), std::string_view("o"), false));
  auto& b = Bundle::main();
  b.setResourcePath(dir.file("res"));
  struct Case {
    std::string name;
    std::string type;
    std::string expected;
  };
  // The type may come with or without its dot, or be part of the name: "img/logo" with "png" or
  // ".png", and "img/logo.png" with no type, give the same path. Climbing out with "..", an
  // absolute name, an empty name and a slash in the type yield an empty string, as a missing file
  // does.
  const Case cases[] = {
      {"img/logo", "png", dir.file("res/img/logo.png")},
      {"img/logo", ".png", dir.file("res/img/logo.png")},
      {"img/logo.png", "", dir.file("res/img/logo.png")},
      {"RUXITheme", "plist", dir.file("res/RUXITheme.plist")},
      {"noext", "", dir.file("res/noext")},
      {"img/missing", "png", ""},
      {"../outside", "png", ""},
      {"img/../../outside", "png", ""},
      {"outside", "png", ""},
      {dir.file("outside"), "png", ""},
      {"", "png", ""},
      {"img/logo", "/png", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(b.pathForResource(c.name, c.type), c.expected) << c.name << " " << c.type;
  EXPECT_TRUE(b.infoValue(fnd::kBundleNameKey).isNil());  // no Info.plist there
  b.setResourcePath("");
  // The nil read just before must not stick: info keys follow the folder that is current at the
  // time of the call.
  EXPECT_EQ(b.infoString(fnd::kBundleNameKey), "RUXI");
}

TEST(Localization, LooksUpTheLanguageTableWithIdentityFallback) {
  testsupport::TempDir dir;
  ASSERT_TRUE(FileManager::createDirectory(dir.file("res/zh-Hans.lproj"), true));
  ASSERT_TRUE(FileManager::createDirectory(dir.file("res/en.lproj"), true));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("res/zh-Hans.lproj/Localizable.plist"),
                                         Value::dict({{"发布", Value("发布!")}})));
  ASSERT_TRUE(fnd::writePropertyListFile(dir.file("res/en.lproj/Localizable.plist"),
                                         Value::dict({{"发布", Value("Post")}, {"数字", Value(3)}})));
  auto& b = Bundle::main();
  b.setResourcePath(dir.file("res"));
  // Drops localization state left from before, so the lookups below use the tables just written.
  // The same call at the end keeps these tables from reaching later tests.
  fnd::resetLocalizationForTesting();
  std::string savedLocale = fnd::Locale::currentIdentifier();

  // The region form zh_CN has to find the script-named folder zh-Hans.lproj.
  fnd::Locale::setCurrentIdentifier("zh_CN");
  EXPECT_EQ(fnd::localizedString("发布"), "发布!");
  EXPECT_EQ(fnd::localizedString("播放中"), "播放中");
  // No reset between the switches: a lookup must follow the locale current at that moment.
  fnd::Locale::setCurrentIdentifier("en_US");
  EXPECT_EQ(fnd::localizedString("发布"), "Post");
  EXPECT_EQ(fnd::localizedString("数字"), "数字");  // not a string: the key
  // There is no French folder, and the English "Post" is not used as a substitute; the key itself
  // comes back.
  fnd::Locale::setCurrentIdentifier("fr_FR");
  EXPECT_EQ(fnd::localizedString("发布"), "发布");

  fnd::Locale::setCurrentIdentifier(savedLocale);
  b.setResourcePath("");
  fnd::resetLocalizationForTesting();
}

TEST(Device, DefaultsInjectionAndAdvertisingIdentifier) {
  testsupport::TempAppHome home;
  fnd::Device::resetForTesting();
  fnd::DeviceFacts f = fnd::Device::current();
  EXPECT_EQ(f.systemName, "iOS");
  EXPECT_EQ(f.systemVersion, "9.3.2");
  EXPECT_EQ(f.model, "iPhone");
  EXPECT_EQ(f.screenWidth, 375);
  EXPECT_EQ(f.screenHeight, 667);
  EXPECT_EQ(f.scale, 2);
  EXPECT_EQ(f.statusBarHeight, 20);
  EXPECT_FALSE(f.machine.empty());
  // An upper-case UUID, made once per installation (app home).
  const std::string id = f.advertisingIdentifier;
  ASSERT_EQ(id.size(), 36u);
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF-"), std::string::npos);
  EXPECT_EQ(fnd::Device::current().advertisingIdentifier, id);
  {
    // A nested home gets its own identifier. When it goes out of scope the outer home applies
    // again, which the later comparison with id relies on.
    testsupport::TempAppHome other;
    EXPECT_NE(fnd::Device::current().advertisingIdentifier, id);
  }

  // Leaves advertisingIdentifier unset; current() is still expected to report the one belonging to
  // the app home.
  fnd::DeviceFacts small;
  small.systemVersion = "7.1";
  small.screenWidth = 320;
  small.screenHeight = 480;
  small.machine = "iPhone5,2";
  small.interfaceNames = {{"en0", "wlan7"}};
  fnd::Device::setCurrentForTesting(small);
  EXPECT_EQ(fnd::Device::current().systemVersion, "7.1");
  EXPECT_EQ(fnd::Device::current().machine, "iPhone5,2");
  EXPECT_EQ(fnd::Device::current().screenHeight, 480);
  EXPECT_EQ(fnd::Device::current().advertisingIdentifier, id);
  EXPECT_EQ(fnd::Device::hostInterfaceName("en0"), "wlan7");
  // A name without an entry in interfaceNames maps to itself.
  EXPECT_EQ(fnd::Device::hostInterfaceName("lo"), "lo");
  fnd::Device::resetForTesting();
  EXPECT_EQ(fnd::Device::current().systemVersion, "9.3.2");
}
