/*
 * Stores styled text as UTF-8 bytes beside a list of attribute runs measured in UTF-16 units, and
 * edits the two together. A range edit clamps the range, splits the runs at both ends, changes the
 * runs that lie inside, then drops empty ones. The free functions at the end apply the same UTF-16
 * ranges to plain strings for caret editing.
 */
#include "Platform/UI/AttributedString.h"

#include <algorithm>
#include <memory>

#include <unicode/brkiter.h>

#include "Platform/Foundation/Strings.h"

namespace ui {

// Null, an empty optional, an empty link and zero all count as unset, so merging can't switch
// anything off: underlineStyle 0 over 1 leaves 1. Paragraph style and shadow are replaced whole,
// not field by field.
void TextAttributes::merge(const TextAttributes& over) {
  if (over.font) font = over.font;
  if (over.foregroundColor) foregroundColor = over.foregroundColor;
  if (over.backgroundColor) backgroundColor = over.backgroundColor;
  if (over.paragraphStyle) paragraphStyle = over.paragraphStyle;
  if (over.shadow) shadow = over.shadow;
  if (!over.link.empty()) link = over.link;
  if (over.underlineStyle) underlineStyle = over.underlineStyle;
  if (over.kern != 0) kern = over.kern;
}

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
  length_ = fnd::utf16Length(text_);
  // Empty text gets no run, so its attributes are dropped.
  if (length_ > 0) runs_.push_back({{0, length_}, std::move(attributes)});
}

// The returned reference points into the runs and lasts only until the next edit. An index outside
// the text gives the shared empty attributes and a zero-length range.
const TextAttributes& AttributedString::attributesAt(size_t index, TextRange* effective) const {
  static const TextAttributes empty;
  for (auto& r : runs_) {
    if (index >= r.range.location && index < r.range.end()) {
      if (effective) *effective = r.range;
      return r.attributes;
    }
  }
  if (effective) *effective = {index, 0};
  return empty;
}

namespace {
// Splits the runs so that `at` is a run boundary.
void splitAt(std::vector<AttributedString::Run>& runs, size_t at) {
  for (size_t i = 0; i < runs.size(); ++i) {
    auto& r = runs[i];
    if (at > r.range.location && at < r.range.end()) {
      // The tail is built before the run is shortened and before the insert, which may move the
      // vector's storage and leave r dangling. Splitting {0, 10} at 4 gives {0, 4} and {4, 6}; a
      // position already on a boundary changes nothing.
      AttributedString::Run tail{{at, r.range.end() - at}, r.attributes};
      r.range.length = at - r.range.location;
      runs.insert(runs.begin() + static_cast<long>(i) + 1, tail);
      return;
    }
  }
}
}  // namespace

void AttributedString::setAttributes(const TextAttributes& attributes, TextRange range) {
  if (range.location >= length_) return;
  // The check above keeps this subtraction from wrapping, and cutting the length before end() is
  // used keeps a huge length from overflowing.
  range.length = std::min(range.length, length_ - range.location);
  if (range.length == 0) return;
  splitAt(runs_, range.location);
  splitAt(runs_, range.end());
  for (auto& r : runs_)
    if (r.range.location >= range.location && r.range.end() <= range.end()) r.attributes = attributes;
  normalize();
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  if (range.location >= length_) return;
  range.length = std::min(range.length, length_ - range.location);
  if (range.length == 0) return;
  splitAt(runs_, range.location);
  // With both ends on run boundaries, each run is wholly inside or wholly outside the range: {2,
  // 3} on a single run {0, 10} leaves {0, 2}, {2, 3} and {5, 5}, and the middle one is merged.
  splitAt(runs_, range.end());
  for (auto& r : runs_)
    if (r.range.location >= range.location && r.range.end() <= range.end()) r.attributes.merge(attributes);
  normalize();
}

void AttributedString::append(const AttributedString& other) {
  // Taken before length_ grows, since the added runs must shift by the old length.
  size_t base = length_;
  text_ += other.text_;
  length_ += other.length_;
  for (auto r : other.runs_) {
    r.range.location += base;
    runs_.push_back(std::move(r));
  }
  normalize();
}

void AttributedString::append(const std::string& text, const TextAttributes& attributes) {
  append(AttributedString(text, attributes));
}

std::string AttributedString::textOfRange(TextRange range) const {
  return fnd::utf16Substring(text_, range.location, range.length);
}

AttributedString AttributedString::substring(TextRange range) const {
  AttributedString out;
  if (range.location >= length_) return out;
  range.length = std::min(range.length, length_ - range.location);
  out.text_ = textOfRange(range);
  out.length_ = range.length;
  for (auto& r : runs_) {
    // Each run is cut to its overlap with the range and moved to start from zero. Runs {0, 4} and
    // {4, 6} with range {2, 5} become {0, 2} and {2, 3}.
    size_t s = std::max(r.range.location, range.location);
    size_t e = std::min(r.range.end(), range.end());
    if (s < e) out.runs_.push_back({{s - range.location, e - s}, r.attributes});
  }
  return out;
}

// Drops zero-length runs only; neighbours with equal attributes stay separate.
void AttributedString::normalize() {
  std::vector<Run> out;
  for (auto& r : runs_) {
    if (r.range.length == 0) continue;
    out.push_back(r);
  }
  runs_ = std::move(out);
}

TextRange clampedRange(TextRange range, const std::string& text) {
  size_t len = fnd::utf16Length(text);
  // The location is cut first so that the subtraction for the length can't wrap.
  range.location = std::min(range.location, len);
  range.length = std::min(range.length, len - range.location);
  return range;
}

std::optional<TextRange> rangeForDeleteBackward(const std::string& text, TextRange selection) {
  if (selection.length > 0) return selection;
  if (selection.location == 0) return std::nullopt;
  std::u16string units = fnd::toUtf16(text);
  size_t caret = std::min(selection.location, units.size());
  if (caret == 0) return std::nullopt;
  // Starts from one unit, widened to two for a surrogate pair; this result stands if no break
  // iterator could be created.
  size_t start = caret - 1;
  if (start > 0 && units[start] >= 0xDC00 && units[start] <= 0xDFFF && units[start - 1] >= 0xD800 &&
      units[start - 1] <= 0xDBFF)
    --start;
  // The composed character sequence ending at the caret: a base with its
  // combining marks, an emoji with its modifiers and joiners, a flag.
  thread_local std::unique_ptr<icu::BreakIterator> graphemes;
  if (!graphemes) {
    UErrorCode status = U_ZERO_ERROR;
    graphemes.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) graphemes.reset();
  }
  if (graphemes) {
    // Aliases the units without copying, so they must outlive the iterator's use here. The text
    // stops at the caret, so marks after it play no part.
    icu::UnicodeString us(false, reinterpret_cast<const UChar*>(units.data()), static_cast<int32_t>(caret));
    graphemes->setText(us);
    // For "e" plus a combining accent with the caret at 2, the boundary before is 0, so the
    // earlier guess of 1 gives way and {0, 2} is deleted.
    int32_t b = graphemes->preceding(static_cast<int32_t>(caret));
    if (b != icu::BreakIterator::DONE && b >= 0) start = std::min(start, static_cast<size_t>(b));
  }
  return TextRange{start, caret - start};
}

std::string replacingRange(const std::string& text, TextRange range, const std::string& replacement) {
  // After clamping, a range past the end appends and an empty one inserts. Replacing {1, 2} of
  // "abcd" with "X" gives "aXd".
  range = clampedRange(range, text);
  return fnd::utf16SubstringTo(text, range.location) + replacement + fnd::utf16SubstringFrom(text, range.end());
}

}  // namespace ui
