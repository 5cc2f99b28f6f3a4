/*
 * Makes the shared holder of the publish home on first use and gives every caller the same object;
 * a reset hook empties it.
 */
#include "Class/Controllers/Publish/JXPublishManager.h"

#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<JXPublishManager> JXPublishManager::getInstance() {
  static auto instance = std::make_shared<JXPublishManager>();
  return instance;
}

// Every test starts without a publish home.
RUXI_RESET_HOOK(JXPublishManager, 10) { JXPublishManager::getInstance()->setPublishIndexViewController(nullptr); }
