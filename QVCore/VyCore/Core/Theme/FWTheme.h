// FWTheme: one theme's settings, the property list "<name>Theme.plist" among the
// application's resources, and the resolution of a UI-type path such as
// "|Root|Feeds|DateLabel" into the settings dictionary of that type.
//
// Resolution: the path is split at "|" and empty components are skipped; each
// component names a nested dictionary (a missing entry, or a value that is not
// a dictionary, resolves to nil). A type whose dictionary holds "Super" (another
// UI-type path) inherits that type's resolved settings, its own keys replacing
// inherited ones (one level deep: an own "TextFont" replaces the inherited one
// whole). A "Super" that does not exist is an empty parent, and so is one that
// returns to a type already on the chain being resolved (no endless chains) or
// lies beyond 64 "Super" steps from the type asked for.
//
// The file is read at first use and kept; while it cannot be read, every lookup
// tries again. Resolved types are kept too (the file does not change while it
// is held); replacing the settings forgets them.
//
// Threading: main thread only.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class FWTheme : public fnd::Object {
 public:
  // initWithThemeName: stores the name and logs it.
  explicit FWTheme(std::string themeName);

  const std::string& themeName() const { return themeName_; }
  void setThemeName(std::string name) { themeName_ = std::move(name); }
  // The name followed by "Theme".
  std::string fileNameOfTheme() const;

  // The theme file's root dictionary; nil while it cannot be read.
  const fnd::Value& settingsDict();
  void setSettingsDict(fnd::Value dict);

  // The path split at every "|" ("|Root|A" gives "", "Root", "A").
  static std::vector<std::string> pathesInPlistFileWithUIType(std::string_view path);
  // The resolved settings of a UI type (a dictionary), or nil.
  fnd::Value dictionaryOfSettingsWithUIType(std::string_view path);

  RUXI_CLASS(FWTheme, fnd::Object)

 private:
  // Resolves the type `key` (components joined by "|"). `chain` holds the types
  // being resolved around this one; `cut` is set when a "Super" was cut short
  // because it returned to the chain (such a result depends on where the chain
  // began, so it is not kept).
  fnd::Value resolve(const std::string& key, const std::vector<std::string>& components,
                     std::vector<std::string>& chain, bool& cut);

  std::string themeName_;
  fnd::Value settingsDict_;
  std::unordered_map<std::string, fnd::Value> resolved_;
};
