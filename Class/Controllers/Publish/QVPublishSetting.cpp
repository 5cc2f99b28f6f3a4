#include "Class/Controllers/Publish/QVPublishSetting.h"

std::shared_ptr<QVPublishSetting> QVPublishSetting::getInstance() {
  static auto instance = std::make_shared<QVPublishSetting>();
  return instance;
}
