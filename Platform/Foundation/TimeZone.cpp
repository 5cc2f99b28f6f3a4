/*
 * Answers which time zone is local and how far a zone is from UTC at an instant. A mutex-guarded
 * override comes first; while it is empty, each call works out the system zone afresh. ICU zone
 * objects are built per call and freed with it.
 */
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/TimeZone.h"

#include <unistd.h>
#include <unicode/timezone.h>

#include <climits>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace fnd {

namespace {

std::mutex& zoneMutex() {
  static std::mutex m;
  return m;
}

std::string& zoneOverride() {
  static std::string id;
  return id;
}

std::string systemZone() {
  if (const char* tz = std::getenv("TZ"); tz && *tz) return tz[0] == ':' ? tz + 1 : tz;
  char buf[PATH_MAX];
  ssize_t n = readlink("/etc/localtime", buf, sizeof buf - 1);
  if (n > 0) {
    std::string target(buf, static_cast<size_t>(n));
    size_t at = target.find("zoneinfo/");
    // Nine is the length of "zoneinfo/": "/usr/share/zoneinfo/Asia/Tokyo" gives "Asia/Tokyo".
    if (at != std::string::npos) return target.substr(at + 9);
  }
  return "UTC";
}

std::unique_ptr<icu::TimeZone> makeZone(const std::string& id) {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

}  // namespace

std::string TimeZone::localIdentifier() {
  {
    std::lock_guard<std::mutex> lock(zoneMutex());
    if (!zoneOverride().empty()) return zoneOverride();
  }
  return systemZone();
}

void TimeZone::setLocalIdentifier(const std::string& identifier) {
  std::lock_guard<std::mutex> lock(zoneMutex());
  zoneOverride() = identifier;
}

bool TimeZone::isKnown(const std::string& identifier) {
  auto zone = makeZone(identifier);
  // For an unrecognised identifier ICU returns its unknown zone, not null, so both are tested.
  return zone && *zone != icu::TimeZone::getUnknown();
}

int TimeZone::secondsFromGMT(double secondsSince1970, const std::string& identifier) {
  auto zone = makeZone(identifier.empty() ? localIdentifier() : identifier);
  if (!zone || *zone == icu::TimeZone::getUnknown()) return 0;
  int32_t raw = 0, dst = 0;
  UErrorCode status = U_ZERO_ERROR;
  // ICU takes and returns milliseconds; false says the date is UTC, not local wall time.
  zone->getOffset(secondsSince1970 * 1000.0, false, raw, dst, status);
  return U_SUCCESS(status) ? (raw + dst) / 1000 : 0;
}

}  // namespace fnd

RUXI_RESET_HOOK(LocalTimeZone, 0) { fnd::TimeZone::setLocalIdentifier(""); }
