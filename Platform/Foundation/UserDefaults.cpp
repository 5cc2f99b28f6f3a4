/*
 * Serves typed settings from a dictionary in memory, backed by one property list file. The first
 * access loads the file under the mutex; later reads answer from memory, and storing or removing a
 * value rewrites the whole file. Methods ending in Locked expect the caller to hold the mutex. The
 * typed getters go through objectForKey, which locks and loads for them, and then convert its copy
 * without the lock.
 */
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Foundation/ResetHooks.h"

namespace fnd {

namespace {
constexpr const char* kFallbackIdentifier = "com.ruxi.client";
}

UserDefaults& UserDefaults::standard() {
  static UserDefaults* defaults = new UserDefaults();  // lives for the process
  return *defaults;
}

void UserDefaults::resetStandardForTesting() {
  UserDefaults& d = standard();
  std::lock_guard<std::mutex> lock(d.mutex_);
  // Drops only the copy in memory; the file stays, and the next access reads it again.
  d.loaded_ = false;
  d.values_.clear();
}

std::string UserDefaults::filePath() const {
  std::string id = Bundle::main().bundleIdentifier();
  // The identifier becomes a file name, so one that is empty or not a single path component gives
  // way to the fallback.
  if (id.empty() || !isSafePathComponent(id)) id = kFallbackIdentifier;
  return AppHome::preferencesPath() + "/" + id + ".plist";
}

void UserDefaults::loadLocked() {
  if (loaded_) return;
  loaded_ = true;
  Value stored = readPropertyListFile(filePath());
  // Anything but a dictionary at the top level counts as no settings.
  values_ = stored.isDict() ? *stored.dictPtr() : Dictionary();
}

bool UserDefaults::writeLocked() { return writePropertyListFile(filePath(), Value(values_), !xml_); }

Value UserDefaults::objectForKey(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  return values_.get(key).deepCopy();
}

bool UserDefaults::setObject(const Value& value, std::string_view key) {
  if (value.isNil()) {
    // Must run before the lock below: removeObject takes the same mutex, which is not recursive.
    removeObject(key);
    return true;
  }
  if (!isPropertyListValue(value)) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  values_.set(std::string(key), value.deepCopy());
  writeLocked();
  return true;
}

void UserDefaults::removeObject(std::string_view key) {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  if (values_.remove(key)) writeLocked();
}

bool UserDefaults::boolForKey(std::string_view key) {
  Value v = objectForKey(key);
  if (v.isNumber()) return v.boolValue();
  if (v.isString()) return stringBoolValue(v.string());
  return false;
}

int64_t UserDefaults::integerForKey(std::string_view key) {
  Value v = objectForKey(key);
  // The cast cuts a real toward zero: 2.9 gives 2 and -2.9 gives -2.
  if (v.isNumber()) return v.isReal() ? static_cast<int64_t>(v.doubleValue()) : v.int64Value();
  if (v.isString()) return stringLongLongValue(v.string());
  return 0;
}

double UserDefaults::doubleForKey(std::string_view key) {
  Value v = objectForKey(key);
  if (v.isNumber()) return v.doubleValue();
  if (v.isString()) return stringDoubleValue(v.string());
  return 0;
}

std::string UserDefaults::stringForKey(std::string_view key) {
  Value v = objectForKey(key);
  if (v.isString()) return v.string();
  if (v.isNumber()) return v.description();
  return "";
}

Dictionary UserDefaults::dictionaryRepresentation() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  return *Value(values_).deepCopy().dictPtr();
}

bool UserDefaults::synchronize() {
  std::lock_guard<std::mutex> lock(mutex_);
  loadLocked();
  // Writes even when nothing has changed, and passes on whether the write succeeded.
  return writeLocked();
}

void UserDefaults::setWritesXml(bool xml) {
  std::lock_guard<std::mutex> lock(mutex_);
  xml_ = xml;
}

}  // namespace fnd

// Back to the first state between tests.
RUXI_RESET_HOOK(StandardUserDefaults, 10) { fnd::UserDefaults::resetStandardForTesting(); }
