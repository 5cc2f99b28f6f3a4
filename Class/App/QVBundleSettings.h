// QVBundleSettings: the bridge to the two user-defaults keys the system's
// settings page shows: "app_Setting_Clear_Cache" (the user turns it on to have
// the next launch clear the stored account, the publish jobs and the caches)
// and "app_version_number" ("v-<short version>(0)"). Both run at every launch,
// the clearing first, so a switch turned on clears exactly once.
//
// Main thread.
#pragma once

class QVBundleSettings {
 public:
  static constexpr const char* kClearCacheKey = "app_Setting_Clear_Cache";
  static constexpr const char* kVersionNumberKey = "app_version_number";

  // With the switch on: the stored Person and WaitingPost rows go, then a forced cache clear.
  static void bundlePreferenceClearCacheSwitchAction();
  static void updateBundleSettings();
  // Writes the version text and turns the switch off.
  static void updateVersionPreferences();
};
