// Localized strings: the text shown for a key (the Chinese source text) in the
// current language, read from resources/<lang>.lproj/Localizable.plist.
//
// The language is the first of: the locale's preferred language
// (fnd::Locale::preferredLanguage()), its base language ("zh" for "zh-Hans"),
// and "Base". A missing table or key gives the key itself.
//
// Threading: safe from any thread; tables are loaded once per language and
// dropped when the resource path changes (resetLocalizationForTesting()).
#pragma once

#include <string>
#include <string_view>

namespace fnd {

std::string localizedString(std::string_view key);
void resetLocalizationForTesting();

}  // namespace fnd
