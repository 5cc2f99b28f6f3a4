/*
 * Acts on the clear-cache switch and rewrites the version text in user defaults. The switch has to
 * be acted on before updateBundleSettings runs, because that turns it off and the user's request
 * would be lost.
 */
#include "Class/App/QVBundleSettings.h"

#include "Class/App/QVDataHelper.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/UserDefaults.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"

void QVBundleSettings::bundlePreferenceClearCacheSwitchAction() {
  if (!fnd::UserDefaults::standard().boolForKey(kClearCacheKey)) return;
  auto db = DatabaseManager::getInstance();
  db->cleanAllDatabase();
  // Saved at once, so the rows stay gone whatever ends the run.
  db->commitDatabase();
  // Forced, so the signed-in user's Documents log files go along with the caches.
  QVDataHelper::clearCacheForced(true);
}

void QVBundleSettings::updateBundleSettings() { updateVersionPreferences(); }

void QVBundleSettings::updateVersionPreferences() {
  auto& defaults = fnd::UserDefaults::standard();
  std::string version = fnd::Bundle::main().infoString(fnd::kBundleShortVersionKey);
  defaults.setObject(fnd::Value(fnd::format("v-%@(%@)", version, "0")), kVersionNumberKey);
  defaults.setBool(false, kClearCacheKey);
  defaults.synchronize();
}
