/*
 * Splits UTF-8 text into grapheme clusters and cuts it to a UTF-16 length without breaking one.
 * Both entry points convert to UTF-16, take ascending boundary offsets from one helper, and turn
 * the slices between them back into UTF-8.
 */
#include "Platform/Foundation/ComposedCharacters.h"

#include <unicode/brkiter.h>

#include <memory>

#include "Platform/Foundation/Strings.h"

namespace fnd {

namespace {

// The grapheme cluster boundaries of a UTF-16 text, 0 and its length included.
std::vector<size_t> characterBoundaries(const std::u16string& units) {
  std::vector<size_t> bounds{0};
  UErrorCode status = U_ZERO_ERROR;
  // One iterator per thread, because it holds the text and position of the walk in progress.
  thread_local std::unique_ptr<icu::BreakIterator> graphemes(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (!graphemes) {
    // No break data: whole code points.
    for (size_t i = 0; i < units.size(); ++i) {
      // A high surrogate followed by a low one counts as one step: D83D DE00 gives the boundaries
      // 0 and 2.
      if (i + 1 < units.size() && units[i] >= 0xD800 && units[i] <= 0xDBFF && units[i + 1] >= 0xDC00 &&
          units[i + 1] <= 0xDFFF)
        ++i;
      bounds.push_back(i + 1);
    }
    return bounds;
  }
  // Aliases the units without copying, so they must stay unchanged during the walk.
  icu::UnicodeString us(false, reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(units.size()));
  graphemes->setText(us);
  graphemes->first();
  for (int32_t b = graphemes->next(); b != icu::BreakIterator::DONE; b = graphemes->next())
    bounds.push_back(static_cast<size_t>(b));
  return bounds;
}

}  // namespace

std::vector<std::string> composedCharacterSequences(std::string_view s) {
  std::u16string units = toUtf16(s);
  std::vector<size_t> bounds = characterBoundaries(units);
  std::vector<std::string> out;
  for (size_t i = 1; i < bounds.size(); ++i)
    out.push_back(fromUtf16(std::u16string_view(units).substr(bounds[i - 1], bounds[i] - bounds[i - 1])));
  return out;
}

std::string utf16PrefixOfWholeCharacters(std::string_view s, size_t maxUnits) {
  std::u16string units = toUtf16(s);
  if (maxUnits >= units.size()) return fromUtf16(units);
  size_t cut = 0;
  for (size_t b : characterBoundaries(units)) {
    // With boundaries 0, 2, 4 and a limit of 3 the cut stays at 2; a first character longer than
    // the limit gives an empty string.
    if (b > maxUnits) break;
    cut = b;
  }
  return fromUtf16(std::u16string_view(units).substr(0, cut));
}

}  // namespace fnd
