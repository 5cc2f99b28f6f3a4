#include "tests/QVCore/UI/ThemeTestSupport.h"

#include "Platform/Foundation/Bundle.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TextMeasurer.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

namespace themetest {

void ThemeTest::SetUp() {
  time = std::make_unique<testsupport::VirtualTime>();
  std::string resources = testsupport::sourceDir() + "/resources";
  fnd::Bundle::main().setResourcePath(resources);
  ui::setImageResourceRoot(resources);
  // The application, screen, device facts and animation log were put back by
  // the shared-state guard.
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  // A fresh theme object: the file is read again by the first lookup.
  FWThemeCenter::getInstance()->setThemeName("RUXI");
  window = std::make_shared<ui::Window>(ui::Rect{0, 0, 320, 480});
  window->makeKeyAndVisible();
  driver = std::make_unique<ui::TestDriver>(window);
}

void ThemeTest::TearDown() {
  if (auto* r = ui::Responder::currentFirstResponder()) r->resignFirstResponder();
  driver.reset();
  window.reset();
  ui::TextMeasurer::useBackend(ui::TextMeasurer::Backend::Fixed);
  time.reset();
}

}  // namespace themetest
