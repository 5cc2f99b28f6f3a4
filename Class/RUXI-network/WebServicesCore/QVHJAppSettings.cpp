/*
 * Maps typed properties onto entries of the user defaults. The object holds no values itself:
 * getters go to the defaults and setters pass through write(), so a change is visible to the next
 * read at once. Two methods do more than read or write one entry: apiHost() stores its default on
 * first use, and updateUserUsageCount() combines three entries to count uses per day and in total.
 */
#include "Class/RUXI-network/WebServicesCore/QVHJAppSettings.h"

#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/UserDefaults.h"
#include "QVCore/VyCore/Core/Categories/NSDate+Tools.h"

namespace {

fnd::UserDefaults& defaults() { return fnd::UserDefaults::standard(); }

// Shared by the setters, so that no change is left waiting for a later synchronise. A nil value
// removes the entry.
void write(const fnd::Value& v, const char* key) {
  defaults().setObject(v, key);
  defaults().synchronize();
}

// A stored value of another type reads as absent, so callers fall back to their default instead of
// converting it.
QVHJAppSettings::OptString readString(const char* key) {
  fnd::Value v = defaults().objectForKey(key);
  if (!v.isString()) return std::nullopt;
  return v.string();
}

fnd::Value valueOf(const QVHJAppSettings::OptString& s) { return s ? fnd::Value(*s) : fnd::Value(); }

}  // namespace

std::string QVHJAppSettings::appVersion() const { return readString("kASAppVersion").value_or("0.0.1"); }
void QVHJAppSettings::setAppVersion(const OptString& v) { write(valueOf(v), "kASAppVersion"); }

QVHJAppSettings::OptString QVHJAppSettings::lastViewControllerName() const {
  return readString("kASLastViewControllerName");
}
void QVHJAppSettings::setLastViewControllerName(const OptString& v) { write(valueOf(v), "kASLastViewControllerName"); }

QVHJAppSettings::OptString QVHJAppSettings::apnsToken() const { return readString("kASAPNSToken"); }
void QVHJAppSettings::setApnsToken(const OptString& v) { write(valueOf(v), "kASAPNSToken"); }

// Once stored, the address no longer follows kWS_URLString_Host(): a changed host shows up here
// only after setApiHost(std::nullopt) has removed the entry or another value is set.
std::string QVHJAppSettings::apiHost() {
  if (auto stored = readString("kASAPIHost")) return *stored;
  std::string host = kWS_URLString_Host() + "/api/";
  setApiHost(host);
  return host;
}
void QVHJAppSettings::setApiHost(const OptString& v) { write(valueOf(v), "kASAPIHost"); }

int64_t QVHJAppSettings::userTotalSessions() const { return defaults().integerForKey("kASUserTotalSessions"); }
void QVHJAppSettings::setUserTotalSessions(int64_t v) {
  write(fnd::Value(static_cast<long>(v)), "kASUserTotalSessions");
}

double QVHJAppSettings::userTotalLength() const { return defaults().doubleForKey("kASUserTotalLength"); }
void QVHJAppSettings::setUserTotalLength(double v) { write(fnd::Value(v), "kASUserTotalLength"); }

QVHJAppSettings::OptString QVHJAppSettings::lastUseDate() const { return readString("kASUserLastUseDate"); }
void QVHJAppSettings::setLastUseDate(const OptString& v) { write(valueOf(v), "kASUserLastUseDate"); }

int64_t QVHJAppSettings::userTodaySessions() const { return defaults().integerForKey("kASUserTodaySessions"); }
void QVHJAppSettings::setUserTodaySessions(int64_t v) {
  write(fnd::Value(static_cast<long>(v)), "kASUserTodaySessions");
}

fnd::Value QVHJAppSettings::introItemInfo() const {
  fnd::Value v = defaults().objectForKey(userCustomKeywordFor("kASIntro"));
  // Anything but a dictionary is answered as nil, so callers can index the result without checking
  // its type.
  return v.isDict() ? v : fnd::Value();
}
// The temporary string lives until the whole call ends, so the pointer stays valid while write()
// uses it.
void QVHJAppSettings::setIntroItemInfo(const fnd::Value& v) { write(v, userCustomKeywordFor("kASIntro").c_str()); }

// With a total of 40, 5 uses counted for today and an older date, a call leaves 41 and 1; a second
// call on the same day leaves 42 and 2.
void QVHJAppSettings::updateUserUsageCount() {
  setUserTotalSessions(userTotalSessions() + 1);
  std::string today = NSDateTools::todayString();
  // With no date stored the comparison is unequal too, so the very first use also starts a new
  // day. The reset must come before the increment below, or the use being counted would be lost.
  if (lastUseDate() != today) {
    setUserTodaySessions(0);
    setLastUseDate(today);
  }
  setUserTodaySessions(userTodaySessions() + 1);
}

RUXI_STATELESS(QVHJAppSettings, "reads and writes the user defaults, which their own hook resets");
