/*
 * Looks up display texts and formats in the localized table, and accepts a translated format only
 * after comparing its conversions with those of the built-in one.
 */
#include "QVCore/VyCore/Core/Categories/NSString+RUXILocalized.h"

#include <cctype>

#include "Platform/Foundation/Localization.h"

namespace NSStringRUXILocalized {

std::string text(std::string_view key) { return fnd::localizedString(key); }

std::vector<std::string> conversionsOf(std::string_view f) {
  std::vector<std::string> out;
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] != '%') continue;
    size_t j = i + 1;
    if (j < f.size() && f[j] == '%') {
      i = j;
      continue;
    }
    while (j < f.size() && !std::isalpha(static_cast<unsigned char>(f[j])) && f[j] != '@') ++j;
    while (j < f.size() && (f[j] == 'l' || f[j] == 'h' || f[j] == 'q' || f[j] == 'z' || f[j] == 'j')) ++j;
    size_t end = j < f.size() ? j + 1 : f.size();
    out.emplace_back(f.substr(i, end - i));
    i = end - 1;
  }
  return out;
}

std::string format(std::string_view literalFormat) {
  std::string localized = fnd::localizedString(literalFormat);
  // Conversions are compared as whole text, including flags and width, so "%2$@" does not match
  // "%@" and a translation cannot reorder arguments. Words around them may change freely.
  if (localized != literalFormat && conversionsOf(localized) != conversionsOf(literalFormat))
    return std::string(literalFormat);
  return localized;
}

}  // namespace NSStringRUXILocalized
