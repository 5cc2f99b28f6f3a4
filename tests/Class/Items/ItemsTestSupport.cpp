/*
 * Gives the item tests parsed JSON values and sets the process-wide state they run on: home root,
 * standard defaults, device facts and signed-in id. The environment's constructor sets the home
 * root before it resets the defaults, because those belong to that home, and signs out last by
 * removing a key from them. The parse helpers report bad input without stopping the test and still
 * return a value.
 */
#include "tests/Class/Items/ItemsTestSupport.h"

#include <gtest/gtest.h>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"

namespace itemstest {

fnd::Value loadFixture(const std::string& name) {
  std::string path = testsupport::sourceDir() + "/tests/fixtures/items/" + name;
  auto bytes = fnd::FileManager::readFile(path);
  EXPECT_TRUE(bytes.has_value()) << path;
  // The expectation above does not end the test, so this return keeps an empty optional from being
  // dereferenced.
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

// Singletons and the device stand-in are put back by the shared-state guard
// around every test; the environment only sets up its own home and facts.
ItemsEnvironment::ItemsEnvironment(double scale) {
  fnd::AppHome::setRoot(home_.path());
  fnd::UserDefaults::resetStandardForTesting();  // the defaults of this home
  setScreenScale(scale);
  setSignedInUser(std::nullopt);
}

ItemsEnvironment::~ItemsEnvironment() {
  // Queued work runs while the root is still set; home_ is destroyed only after this body.
  fnd::RunLoop::main().drain();
  fnd::AppHome::setRoot("");
}

}  // namespace itemstest
