// TextMeasurer: every text size in the program comes from here, through one of
// two backends chosen per process:
//  - pango: Pango + fontconfig with the pinned CJK system font (the app and
//    screenshots); real glyph advances, ICU-like line breaking.
//  - fixed: a fixed advance per class of character (CJK and other wide
//    characters 1.0 em, Latin letters and punctuation 0.5 em, digits 0.6 em,
//    spaces 0.25 em; em = point size) with line breaks at spaces and between CJK
//    characters, for layout tests that quote widths.
// Line heights come from the font (Font::lineHeight) in both backends.
//
// The process starts on the fixed backend; the app host selects pango at launch
// (useBackend). Main thread, or any thread once the backend is chosen: the
// measurers are thread-safe.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Geometry.h"

namespace ui {

// One laid-out line: its text range and size.
struct TextLine {
  TextRange range;   // UTF-16 units of the source string
  double width = 0;  // advance of the line's glyphs (trailing spaces excluded)
  double top = 0;    // from the layout's top (spacing included)
  double height = 0;
  double baseline = 0;      // from the line's top
  bool truncated = false;   // ellipsis placed at its end (or head/middle)
  std::string displayText;  // the text drawn (with the ellipsis when truncated)
};

struct TextLayout {
  std::vector<TextLine> lines;
  Size size;  // widest line, sum of line heights
};

class TextMeasurer {
 public:
  enum class Backend { Fixed, Pango };
  virtual ~TextMeasurer();

  static TextMeasurer& current();
  static Backend currentBackend();
  static void useBackend(Backend backend);

  // The bounding size of the text in the font within the constraint (width,
  // height), lines laid out from the line-fragment origin, font leading
  // included, word wrap (CJK breaks between characters). Only lines that fit in
  // the height are counted, but at least one. Width = widest line.
  virtual Size boundingSize(const std::string& text, const Font& font, Size constraint) = 0;
  // Width of the text on one line (no wrapping; line breaks count as spaces).
  virtual double lineWidth(const std::string& text, const Font& font) = 0;
  // Lays out an attributed string within width (<= 0: unlimited), at most
  // maxLines (0: any), the line-break mode deciding wrapping and truncation.
  virtual TextLayout layout(const AttributedString& text, double width, int maxLines, LineBreakMode mode) = 0;
  // The framesetter's suggested frame size for the whole string within the
  // constraint (paragraph styles honoured).
  Size suggestedFrameSize(const AttributedString& text, Size constraint);
};

// The fixed-metrics advance of one code point in a font of the size.
double fixedAdvance(char32_t cp, double pointSize);

}  // namespace ui
