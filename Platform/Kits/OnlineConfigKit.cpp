/*
 * Keeps a set of named string parameters that each update replaces whole from a property list file
 * in the app home. The file is read before the notification is queued, so observers that ask for a
 * parameter on hearing it find the new values.
 */
#include "Platform/Kits/OnlineConfigKit.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"

namespace kits {

OnlineConfigKit& OnlineConfigKit::shared() {
  static OnlineConfigKit kit;
  return kit;
}

std::string OnlineConfigKit::parametersPath() { return fnd::AppHome::libraryPath() + "/OnlineConfig.plist"; }

void OnlineConfigKit::updateOnlineConfigWithAppKey(const std::string& appKey) {
  record("updateOnlineConfig", {{"appKey", appKey}}, {"appKey"});
  // Starts empty, so a missing file or one whose root is not a dictionary clears the earlier
  // parameters, and the notification is posted all the same.
  fnd::Dictionary read;
  const std::string path = parametersPath();
  if (fnd::FileManager::fileExists(path)) {
    fnd::Value v = fnd::readPropertyListFile(path);
    if (const fnd::Dictionary* d = v.dictPtr()) {
      // Only string values are parameters.
      for (const auto& [name, value] : *d)
        if (value.isString()) read.set(name, value);
    }
  }
  parameters_ = std::move(read);
  fnd::dispatchMain([] { fnd::NotificationCenter::defaultCenter().post(kOnlineConfigDidFinishedNotification); });
}

std::optional<std::string> OnlineConfigKit::getConfigParams(const std::string& name) const {
  const fnd::Value& v = parameters_.get(name);
  // setParametersForTesting does not filter its values, so the type is checked here as well.
  if (const std::string* s = v.stringPtr()) return *s;
  return std::nullopt;
}

void OnlineConfigKit::reset() {
  parameters_ = {};
  resetForTesting();
}

}  // namespace kits

RUXI_RESET_HOOK(OnlineConfigKit, 0) { kits::OnlineConfigKit::shared().reset(); }
