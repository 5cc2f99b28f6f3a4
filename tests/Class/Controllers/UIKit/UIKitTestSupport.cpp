/*
 * Puts the shared state the UI tests touch into a known condition before each test and detaches it
 * again afterwards. The temporary home is created ahead of the base fixture's setup and released
 * behind its teardown, so both run within its lifetime. In between, the screen and device sizes
 * are made to agree, and statistics go to a fresh recorder.
 */
#include "tests/Class/Controllers/UIKit/UIKitTestSupport.h"

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Kits/CrashReportKit.h"
#include "Platform/Kits/FirstAnalyticsKit.h"
#include "Platform/Foundation/Device.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace uikittest {

void UIKitTest::SetUp() {
  home = std::make_unique<testsupport::TempAppHome>();
  themetest::ThemeTest::SetUp();
  // The screen is the window's size, as in the program.
  ui::Screen::main().setSize({320, 480});
  auto facts = fnd::Device::current();
  facts.screenWidth = 320;
  facts.screenHeight = 480;
  fnd::Device::setCurrentForTesting(facts);
  // Comes after the new device facts, so a size cached under earlier facts is dropped.
  UIDeviceTools::resetScreenCachesForTesting();
  stats = std::make_shared<StatRecords>();
  FWStat::getInstance()->setStrategy(stats);
  QVTFeedPlayer::getInstance()->resetForTesting();
  kits::FirstAnalyticsKit::shared().resetForTesting();
  kits::CrashReportKit::resetForTesting();
}

void UIKitTest::TearDown() {
  window->setRootViewController(nullptr);
  FWStat::getInstance()->setStrategy(nullptr);
  QVTFeedPlayer::getInstance()->resetForTesting();
  themetest::ThemeTest::TearDown();
  home.reset();
}

}  // namespace uikittest
