// Bundle: the application's resources folder and its Info.plist keys.
//
// The resource path is, in order: the one set by setResourcePath(), else
// $RUXI_RESOURCES, else the first "resources" folder holding Info.plist found
// beside the executable or above it (../resources, ../../resources, ... up to
// the source tree the build folder lives in).
//
// Threading: reads are safe from any thread; setResourcePath() is for startup
// and tests.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "Platform/Foundation/Value.h"

namespace fnd {

inline constexpr const char* kBundleShortVersionKey = "CFBundleShortVersionString";
inline constexpr const char* kBundleVersionKey = "CFBundleVersion";
inline constexpr const char* kBundleNameKey = "CFBundleName";
inline constexpr const char* kBundleDisplayNameKey = "CFBundleDisplayName";
inline constexpr const char* kBundleIdentifierKey = "CFBundleIdentifier";

class Bundle {
 public:
  static Bundle& main();

  std::string resourcePath() const;
  // An empty path restores the default search.
  void setResourcePath(const std::string& path);

  // The path of resources/<name>.<type> (type may be empty or carry no dot;
  // name may hold a sub-path such as "img/logo"), or "" when the file is missing
  // or the name is absolute or holds "..".
  std::string pathForResource(std::string_view name, std::string_view type) const;
  // A value of Info.plist, nil when missing.
  Value infoValue(std::string_view key) const;
  // The string value of an Info.plist key, "" when missing or not a string.
  std::string infoString(std::string_view key) const;
  std::string bundleIdentifier() const { return infoString(kBundleIdentifierKey); }

 private:
  Bundle() = default;
  std::shared_ptr<const Dictionary> info() const;

  mutable std::mutex mutex_;
  std::string explicitPath_;
  mutable std::string foundPath_;  // the default, searched once
  mutable std::shared_ptr<const Dictionary> info_;
  mutable std::string infoPath_;  // resource path info_ was read from
};

}  // namespace fnd
