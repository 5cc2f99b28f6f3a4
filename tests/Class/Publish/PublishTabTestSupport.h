// The publish home as a person reaches it in the running client: the main
// tabs shown, the publish tab's item tapped.
#pragma once

#include <memory>

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishManager.h"
#include "tests/support/client/ScreenHost.h"

namespace publishtest {

// Opens the main tabs in the host and taps the publish tab; answers the
// publish home once it has settled (nil when the flow did not open).
inline std::shared_ptr<JXPublishIndexViewController> openPublishHomeFromTabs(testsupport::ScreenHost& host) {
  AppDelegate::installPublishing();
  host.open(QVMainTabViewController::make());
  host.settle();
  host.driver().tap({375.0 / 3 * 1.5, 667 - 25});
  if (!host.waitFor([] { return JXPublishManager::getInstance()->publishIndexViewController() != nullptr; }))
    return nullptr;
  auto home = JXPublishManager::getInstance()->publishIndexViewController();
  host.waitFor([] { return false; }, 1);
  return home;
}

}  // namespace publishtest
