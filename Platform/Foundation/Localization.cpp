/*
 * Turns a key into its text through a cache of tables, one for each language asked for.
 * localizedString takes the language from Locale, tableFor finds or loads its table under one
 * mutex, and the lookup then reads the shared table without the lock.
 */
#include "Platform/Foundation/Localization.h"

#include <map>
#include <memory>
#include <mutex>

#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Locale.h"
#include "Platform/Foundation/PropertyList.h"
#include "Platform/Foundation/ResetHooks.h"

namespace fnd {

namespace {

struct Tables {
  std::mutex mutex;
  std::string resourcePath;  // the tables below were read from here
  std::map<std::string, std::shared_ptr<const Dictionary>> byLanguage;
};

Tables& tables() {
  static Tables* t = new Tables();  // lives for the process
  return *t;
}

// The table of the first language folder that has one; an empty table when none.
std::shared_ptr<const Dictionary> tableFor(const std::string& language) {
  std::string root = Bundle::main().resourcePath();
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  // Cached tables belong to one resource path, so a new path drops them all; otherwise texts from
  // the former folder would still be served.
  if (t.resourcePath != root) {
    t.byLanguage.clear();
    t.resourcePath = root;
  }
  auto it = t.byLanguage.find(language);
  if (it != t.byLanguage.end()) return it->second;
  // For "zh-Hans" this tries zh-Hans, zh, then Base. The first folder with a dictionary supplies
  // the whole table; tables are not merged.
  std::vector<std::string> candidates{language};
  size_t dash = language.find_first_of("-_");
  if (dash != std::string::npos) candidates.push_back(language.substr(0, dash));
  candidates.push_back("Base");
  auto table = std::make_shared<const Dictionary>();
  for (const std::string& lang : candidates) {
    if (root.empty()) break;
    Value plist = readPropertyListFile(root + "/" + lang + ".lproj/Localizable.plist");
    if (plist.isDict()) {
      table = std::make_shared<const Dictionary>(*plist.dictPtr());
      break;
    }
  }
  // An empty result is cached too, so a language without a table is not searched for on every
  // call.
  t.byLanguage[language] = table;
  return table;
}

}  // namespace

std::string localizedString(std::string_view key) {
  auto table = tableFor(Locale::preferredLanguage());
  const Value& v = table->get(key);
  return v.isString() ? v.string() : std::string(key);
}

void resetLocalizationForTesting() {
  Tables& t = tables();
  std::lock_guard<std::mutex> lock(t.mutex);
  t.byLanguage.clear();
  t.resourcePath.clear();
}

}  // namespace fnd

// Back to the first state between tests.
RUXI_RESET_HOOK(LocalizationTables, 0) { fnd::resetLocalizationForTesting(); }
