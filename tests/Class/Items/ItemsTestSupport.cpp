#include "tests/Class/Items/ItemsTestSupport.h"

#include <gtest/gtest.h>

#include "Class/RUXI-Common/Items/QVDecoratorItemFactory.h"
#include "Class/RUXI-Common/Items/QVItemFactory.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Kits/MusicService.h"

namespace itemstest {

fnd::Value loadFixture(const std::string& name) {
  std::string path = testsupport::sourceDir() + "/tests/fixtures/items/" + name;
  auto bytes = fnd::FileManager::readFile(path);
  EXPECT_TRUE(bytes.has_value()) << path;
  if (!bytes) return fnd::Value();
  fnd::Value v = fnd::parseJson(*bytes);
  EXPECT_TRUE(v.isDict()) << path;
  return v;
}

fnd::Value fixtureResponse(const std::string& name) { return loadFixture(name)["response"]; }

fnd::Value json(const std::string& text) {
  fnd::Value v = fnd::parseJson(text);
  EXPECT_FALSE(v.isNil()) << text;
  return v;
}

void setScreenScale(double scale) {
  fnd::DeviceFacts facts;
  facts.scale = scale;
  facts.advertisingIdentifier = "00000000-0000-4000-8000-000000000001";
  fnd::Device::setCurrentForTesting(facts);
}

void setSignedInUser(const std::optional<std::string>& uid) {
  if (uid) {
    fnd::UserDefaults::standard().setObject(fnd::Value(*uid), "WSUid");
  } else {
    fnd::UserDefaults::standard().removeObject("WSUid");
  }
}

ItemsEnvironment::ItemsEnvironment(double scale) {
  fnd::AppHome::setRoot(home_.path());
  fnd::UserDefaults::resetStandardForTesting();
  setScreenScale(scale);
  setSignedInUser(std::nullopt);
  QVDecoratorItemFactory::getInstance()->clean();
  QVPostItemFactory::getInstance()->reset();
  QVPersonItemFactory::getInstance()->reset();
  QVPersonItemFactory::getInstance()->setProfileRequestStarter(nullptr);
  QVTagItemFactory::getInstance()->reset();
  QVItemFactory::getInstance()->appDidPurge();
  kits::MusicService::shared().reset();
}

ItemsEnvironment::~ItemsEnvironment() {
  fnd::RunLoop::main().drain();
  QVDecoratorItemFactory::getInstance()->clean();
  QVPostItemFactory::getInstance()->reset();
  QVPersonItemFactory::getInstance()->reset();
  QVTagItemFactory::getInstance()->reset();
  kits::MusicService::shared().reset();
  fnd::Device::resetForTesting();
  fnd::UserDefaults::resetStandardForTesting();
  fnd::AppHome::setRoot("");
}

}  // namespace itemstest
