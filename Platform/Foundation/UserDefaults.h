// UserDefaults: the application's persistent settings, one domain kept in memory
// and in the file Library/Preferences/<bundle identifier>.plist of the app home.
//
// The file is loaded lazily on the first access (a corrupt file reads as an empty
// domain). Changes are written through: every set or remove rewrites the whole
// domain atomically as a binary plist, and synchronize() writes it again. Values
// must have a plist form (strings, numbers, booleans, dates, data, arrays,
// dictionaries); setting anything else (a JSON null, an object) is refused and
// leaves the key as it was. Values are copied in and out, so a caller mutating a
// container it stored or read changes nothing here.
//
// Threading: every member is safe from any thread.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace fnd {

class UserDefaults {
 public:
  static UserDefaults& standard();
  // Drops the in-memory state so the next access loads from the (new) app home.
  static void resetStandardForTesting();

  Value objectForKey(std::string_view key);
  // A nil value removes the key. Returns false when the value has no plist form.
  bool setObject(const Value& value, std::string_view key);
  void removeObject(std::string_view key);

  // Nil-safe typed reads: a missing key gives false / 0 / "". Strings holding
  // numbers read as numbers ("1" -> true, "12" -> 12), as the platform does.
  bool boolForKey(std::string_view key);
  int64_t integerForKey(std::string_view key);
  double doubleForKey(std::string_view key);
  std::string stringForKey(std::string_view key);
  void setBool(bool v, std::string_view key) { setObject(Value(v), key); }
  void setInteger(int64_t v, std::string_view key) { setObject(Value(static_cast<long>(v)), key); }
  void setDouble(double v, std::string_view key) { setObject(Value(v), key); }

  // A copy of the whole domain.
  Dictionary dictionaryRepresentation();
  // Writes the domain to its file; false when the write fails.
  bool synchronize();
  // Writes the domain as an XML plist instead of a binary one (off by default).
  void setWritesXml(bool xml);
  // The file the domain lives in.
  std::string filePath() const;

 private:
  UserDefaults() = default;
  void loadLocked();
  bool writeLocked();

  std::mutex mutex_;
  bool loaded_ = false;
  bool xml_ = false;
  Dictionary values_;
};

}  // namespace fnd
