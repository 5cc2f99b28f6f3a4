/*
 * Loads a theme's property list on demand and answers "|"-separated paths with the dictionary
 * found there, merged over the one its "Super" path names. resolve calls itself along that chain,
 * with chain listing the keys still in progress and cut reporting upward that a parent was left
 * out. Finished results are kept in resolved_, which must be emptied whenever settingsDict_
 * changes.
 */
#include "QVCore/VyCore/Core/Theme/FWTheme.h"

#include <algorithm>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

constexpr const char* kSuperKey = "Super";
// Longest "Super" chain followed (the shipped theme needs 3): a longer one is
// cut like a cycle, which keeps resolution's recursion and copies bounded.
constexpr size_t kMaxSuperChain = 64;

// The non-empty components of a path.
std::vector<std::string> componentsOf(std::string_view path) {
  // Dropping empty components makes "A||B" and "A|B" the same path, and so the same cache key once
  // joined again.
  std::vector<std::string> out;
  for (auto& c : FWTheme::pathesInPlistFileWithUIType(path))
    if (!c.empty()) out.push_back(std::move(c));
  return out;
}

}  // namespace

FWTheme::FWTheme(std::string themeName) : themeName_(std::move(themeName)) {
  LOG::info("Theme", "ThemeName is %@", themeName_);
}

std::string FWTheme::fileNameOfTheme() const { return themeName_ + "Theme"; }

const fnd::Value& FWTheme::settingsDict() {
  // A failed read leaves the settings as they were, so the file is tried again on the next call.
  if (!settingsDict_.isDict()) {
    std::string path = fnd::Bundle::main().pathForResource(fileNameOfTheme(), "plist");
    fnd::Value read = path.empty() ? fnd::Value() : fnd::readPropertyListFile(path);
    if (read.isDict()) {
      settingsDict_ = std::move(read);
      resolved_.clear();
    }
  }
  return settingsDict_;
}

void FWTheme::setSettingsDict(fnd::Value dict) {
  settingsDict_ = std::move(dict);
  resolved_.clear();
}

std::vector<std::string> FWTheme::pathesInPlistFileWithUIType(std::string_view path) { return fnd::split(path, "|"); }

fnd::Value FWTheme::dictionaryOfSettingsWithUIType(std::string_view path) {
  std::vector<std::string> components = componentsOf(path);
  if (components.empty()) return {};
  std::vector<std::string> chain;
  bool cut = false;
  return resolve(fnd::join(components, "|"), components, chain, cut);
}

fnd::Value FWTheme::resolve(const std::string& key, const std::vector<std::string>& components,
                            std::vector<std::string>& chain, bool& cut) {
  if (auto it = resolved_.find(key); it != resolved_.end()) return it->second;

  // The pointer stays good through the recursion below, since settingsDict() does not reassign the
  // settings once they are a dictionary.
  const fnd::Value* current = &settingsDict();
  for (const auto& component : components) {
    const fnd::Dictionary* dict = current->dictPtr();
    current = dict ? dict->find(component) : nullptr;
    if (!current) break;
  }
  fnd::Value result;
  bool cutHere = false;
  if (current && current->isDict()) {
    const fnd::Dictionary& own = *current->dictPtr();
    const fnd::Value& superPath = own.get(kSuperKey);
    if (!superPath.isString()) {
      result = *current;
    } else {
      fnd::Value parent;
      std::vector<std::string> superComponents = componentsOf(superPath.string());
      std::string superKey = fnd::join(superComponents, "|");
      // Stops at a dictionary naming itself, at one already in progress, and at the length limit.
      // With A naming B and B naming A, resolving A reaches B with A in the chain, so B is taken
      // without its parent.
      if (superKey == key || std::find(chain.begin(), chain.end(), superKey) != chain.end() ||
          chain.size() >= kMaxSuperChain) {
        cutHere = true;  // the chain returns to itself or goes on too long: an empty parent
      } else if (!superComponents.empty()) {
        chain.push_back(key);
        parent = resolve(superKey, superComponents, chain, cutHere);
        chain.pop_back();
      }
      // Starts from the parent and lets own values win: a parent {size 12, color red} under an own
      // {size 14} gives {size 14, color red}. The merge is one level deep, so a nested dictionary
      // replaces the parent's whole.
      fnd::Dictionary merged = parent.isDict() ? *parent.dictPtr() : fnd::Dictionary();
      for (const auto& [k, v] : own)
        if (k != kSuperKey) merged.set(k, v);
      result = fnd::Value(std::move(merged));
    }
  }
  // A cut result depends on where resolution began, so it is not cached: in the A and B example, a
  // stored B would lack A's values when asked for directly. The flag passes up to every dictionary
  // built on it. A nil for a missing path is cached, but only once settings are loaded.
  if (cutHere)
    cut = true;
  else if (settingsDict_.isDict())
    resolved_.emplace(key, result);
  return result;
}
