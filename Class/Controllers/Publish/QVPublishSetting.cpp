/*
 * Makes the one shared settings object on first use; the reset hook turns its padding back to
 * black.
 */
#include "Class/Controllers/Publish/QVPublishSetting.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVPublishSetting> QVPublishSetting::getInstance() {
  static auto instance = std::make_shared<QVPublishSetting>();
  return instance;
}

RUXI_RESET_HOOK(QVPublishSetting, 0) { QVPublishSetting::getInstance()->setImageBgType(0); }
