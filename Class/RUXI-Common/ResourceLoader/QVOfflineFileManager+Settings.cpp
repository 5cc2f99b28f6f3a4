// The offline screens' stored choices, kept per signed-in user: the tab shown,
// the sort orders of the post and person lists, and whether the rows' post
// info has been brought up to date.
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"

#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/ItemAccount.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/UserDefaults.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

namespace {

// All five names are keys inside one dictionary per user, not keys of the user defaults
// themselves. That dictionary is stored as a single JSON string, so renaming a key loses the
// choice users have already stored under it.
constexpr const char* kOfflineRootViewIndexKey = "offlineRootViewIndex";
constexpr const char* kOfflineFeedSortingKey = "offlineOrderByFeedSortingAscend";
constexpr const char* kOfflinePersonSortingKey = "offlineOrderByPersonSortingAscend";
constexpr const char* kOfflinePersonSortingPrefix = "offlinePersonSortingAscend";
constexpr const char* kOfflineUpgradeCompletedKey = "offlineDatabaseUpgradeCompleted";

}  // namespace

// Each getter and setter goes through here, which makes this the one place where a change of user
// is noticed. The returned reference points at the cached copy, whose content is replaced on the
// first call after another user signs in, so don't hold on to it.
fnd::Dictionary& QVOfflineFileManager::offlineSettingsInfo() {
  // The settings belong to the user they were read for.
  std::optional<std::string> uid = items::signedInUserId();
  if (!offlineSettingsInfo_ || settingsUser_ != uid) {
    std::string key = WSQVUserSettings::getInstance()->userCustomKeyWithName("OfflineSettings");
    fnd::Value stored = fnd::UserDefaults::standard().objectForKey(key);
    // Anything but a string holding a JSON dictionary ends as an empty dictionary, and the next
    // setSetting then writes a fresh one over it.
    fnd::Value parsed = stored.isString() ? fnd::parseJson(stored.string()) : fnd::Value();
    offlineSettingsInfo_ = parsed.dictPtr() ? *parsed.dictPtr() : fnd::Dictionary();
    settingsUser_ = uid;
  }
  return *offlineSettingsInfo_;
}

fnd::Value QVOfflineFileManager::setting(const std::string& key) { return offlineSettingsInfo()[key]; }

void QVOfflineFileManager::setSetting(const std::string& key, fnd::Value value) {
  // The value goes into the cached dictionary first, because saveOfflineSettings writes that whole
  // dictionary and not the single key.
  offlineSettingsInfo().set(key, std::move(value));
  saveOfflineSettings();
}

void QVOfflineFileManager::saveOfflineSettings() {
  const fnd::Dictionary& settings = offlineSettingsInfo();
  // An empty dictionary is not written, so whatever the defaults hold under the user's key stays
  // there.
  if (settings.empty()) return;
  auto text = QVJSONWare::compactJSONString(fnd::Value(settings));
  if (!text) return;
  std::string key = WSQVUserSettings::getInstance()->userCustomKeyWithName("OfflineSettings");
  fnd::UserDefaults::standard().setObject(fnd::Value(*text), key);
}

int64_t QVOfflineFileManager::offlineRootViewIndex() { return setting(kOfflineRootViewIndexKey).int64Value(); }
void QVOfflineFileManager::setOfflineRootViewIndex(int64_t index) {
  setSetting(kOfflineRootViewIndexKey, fnd::Value(index));
}
bool QVOfflineFileManager::offlineOrderByFeedSortingAscend() { return setting(kOfflineFeedSortingKey).boolValue(); }
void QVOfflineFileManager::setOfflineOrderByFeedSortingAscend(bool ascend) {
  setSetting(kOfflineFeedSortingKey, fnd::Value(ascend));
}
bool QVOfflineFileManager::offlineOrderByPersonSortingAscend() { return setting(kOfflinePersonSortingKey).boolValue(); }
void QVOfflineFileManager::setOfflineOrderByPersonSortingAscend(bool ascend) {
  setSetting(kOfflinePersonSortingKey, fnd::Value(ascend));
}
// Gives each person a separate sort order: id "42" is kept under "offlinePersonSortingAscend42".
std::string QVOfflineFileManager::personSortingKeyWithPersonId(const std::string& personId) {
  return kOfflinePersonSortingPrefix + personId;
}
bool QVOfflineFileManager::offlineOrderByPersonSortingAscendWithId(const std::optional<std::string>& personId) {
  // Without a person id the choice is the one of the post list, shared with
  // offlineOrderByFeedSortingAscend, and not the one under kOfflinePersonSortingKey.
  return setting(personId ? personSortingKeyWithPersonId(*personId) : kOfflineFeedSortingKey).boolValue();
}
void QVOfflineFileManager::setOfflineOrderByPersonSortingAscendWithId(bool ascend,
                                                                      const std::optional<std::string>& personId) {
  setSetting(personId ? personSortingKeyWithPersonId(*personId) : kOfflineFeedSortingKey, fnd::Value(ascend));
}
// Read by upgradeCachedPostDatabaseIfNeeded as its gate. Being one of the per-user settings, it
// lets each user's rows be upgraded once.
bool QVOfflineFileManager::cachedPostUpgradeCompleted() { return setting(kOfflineUpgradeCompletedKey).boolValue(); }
void QVOfflineFileManager::setCachedPostUpgradeCompleted(bool completed) {
  setSetting(kOfflineUpgradeCompletedKey, fnd::Value(completed));
}
