// Text attributes and attributed strings: runs of font, colour, paragraph style,
// shadow and link over a UTF-8 string, with ranges counted in UTF-16 units as
// the platform counts them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Geometry.h"

namespace ui {

// The platform's values: left 0, centre 1, right 2 (justified 3, natural 4).
enum class TextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
enum class LineBreakMode {
  WordWrap = 0,
  CharWrap = 1,
  Clip = 2,
  TruncateHead = 3,
  TruncateTail = 4,
  TruncateMiddle = 5,
};

struct ParagraphStyle {
  TextAlignment alignment = TextAlignment::Natural;
  LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
  double lineSpacing = 0;
  double paragraphSpacing = 0;
  double firstLineHeadIndent = 0;
  double headIndent = 0;
  double tailIndent = 0;
  double minimumLineHeight = 0;
  double maximumLineHeight = 0;
  double lineHeightMultiple = 0;
  bool operator==(const ParagraphStyle&) const = default;
};

struct TextShadow {
  ColorRef color;  // nil: black at one third opacity
  Size offset;
  double blurRadius = 0;
};

struct TextRange {
  size_t location = 0;  // UTF-16 units
  size_t length = 0;
  size_t end() const { return location + length; }
  bool operator==(const TextRange&) const = default;
};

// Editing helpers shared by the text field and the text view (UTF-16 ranges).
// The range cut to fit inside the text.
TextRange clampedRange(TextRange range, const std::string& text);
// What a backward delete removes: the selection, or else the one composed
// character before the caret (a surrogate pair, a letter with its combining
// marks, an emoji sequence count as one); nothing at the start.
std::optional<TextRange> rangeForDeleteBackward(const std::string& text, TextRange selection);
// The text with the (clamped) range replaced.
std::string replacingRange(const std::string& text, TextRange range, const std::string& replacement);

// One run's attributes; an unset field falls back to the drawer's default
// (the 12-point system font, black text, natural left paragraph).
struct TextAttributes {
  FontRef font;
  ColorRef foregroundColor;
  ColorRef backgroundColor;
  std::optional<ParagraphStyle> paragraphStyle;
  std::optional<TextShadow> shadow;
  std::string link;  // a URL text; "" for none
  int underlineStyle = 0;
  double kern = 0;
  // Fields set in `over` replace those here.
  void merge(const TextAttributes& over);
};

class AttributedString {
 public:
  struct Run {
    TextRange range;
    TextAttributes attributes;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  size_t length() const { return length_; }  // UTF-16 units
  bool empty() const { return text_.empty(); }

  // Runs cover the whole string, in order, without gaps.
  const std::vector<Run>& runs() const { return runs_; }
  // The attributes at a UTF-16 index (and the run's range).
  const TextAttributes& attributesAt(size_t index, TextRange* effective = nullptr) const;

  // Sets (replaces) the attributes of a range; out-of-range parts are ignored.
  void setAttributes(const TextAttributes& attributes, TextRange range);
  // Merges the set fields into every run of the range.
  void addAttributes(const TextAttributes& attributes, TextRange range);
  void append(const AttributedString& other);
  void append(const std::string& text, const TextAttributes& attributes = {});
  AttributedString substring(TextRange range) const;
  // The UTF-8 text of a UTF-16 range.
  std::string textOfRange(TextRange range) const;

 private:
  void normalize();
  std::string text_;
  size_t length_ = 0;
  std::vector<Run> runs_;
};

}  // namespace ui
