// Label: read-only text in one font and colour (or an attributed text), as the
// platform's label: one line by default, truncated at the tail, left-aligned,
// vertically centred in its bounds. Labels take no touches by default.
#pragma once

#include <optional>
#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/View.h"

namespace ui {

class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);

  const std::string& text() const { return text_; }
  virtual void setText(const std::string& text);
  // The attributed text; setting it replaces text(); clearing it (nullopt) keeps
  // the plain text.
  const std::optional<AttributedString>& attributedText() const { return attributedText_; }
  void setAttributedText(std::optional<AttributedString> text);

  // The 17-point system font by default.
  const FontRef& font() const { return font_; }
  void setFont(FontRef f);
  // Black by default.
  const ColorRef& textColor() const { return textColor_; }
  void setTextColor(ColorRef c);
  const ColorRef& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(ColorRef c) {
    highlightedTextColor_ = std::move(c);
    setNeedsDisplay();
  }
  bool isHighlighted() const { return highlighted_; }
  // Overridable: a subclass may refuse the highlighted look.
  virtual void setHighlighted(bool h) {
    if (h != highlighted_) setNeedsDisplay();
    highlighted_ = h;
  }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e) { enabled_ = e; }
  const ColorRef& shadowColor() const { return shadowColor_; }
  void setShadowColor(ColorRef c) {
    shadowColor_ = std::move(c);
    setNeedsDisplay();
  }
  // (0, -1) by default, as the platform's.
  Size shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(Size s) {
    shadowOffset_ = s;
    setNeedsDisplay();
  }
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
  }
  LineBreakMode lineBreakMode() const { return lineBreakMode_; }
  void setLineBreakMode(LineBreakMode m) {
    lineBreakMode_ = m;
    setNeedsDisplay();
  }
  // 1 by default; 0 means as many as needed.
  int numberOfLines() const { return numberOfLines_; }
  void setNumberOfLines(int n);
  bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
  void setAdjustsFontSizeToFitWidth(bool a) { adjustsFontSize_ = a; }
  double minimumScaleFactor() const { return minimumScaleFactor_; }
  void setMinimumScaleFactor(double s) { minimumScaleFactor_ = s; }
  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double w) { preferredMaxLayoutWidth_ = w; }

  // The text as drawn: the attributed text, or the plain text with the label's
  // font, colour, alignment and shadow.
  AttributedString effectiveText() const;
  // Where the text is drawn inside bounds for at most numberOfLines lines.
  virtual Rect textRectForBounds(const Rect& bounds, int numberOfLines) const;
  // The layout that drawing uses (lines, truncation) in the current bounds.
  TextLayout currentLayout() const;

  // Touch-area insets: negative insets enlarge the area that takes touches,
  // positive ones shrink it. Used while they are not all zero and the view is
  // enabled and visible; otherwise the bounds decide.
  const EdgeInsets& hitTestEdgeInsets() const { return hitTestInsets_; }
  void setHitTestEdgeInsets(const EdgeInsets& e) { hitTestInsets_ = e; }
  bool pointInside(Point p, Event* event) override;

  Size sizeThatFits(Size size) const override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  // Text wider or taller than the bounds is drawn past them.
  Rect drawingBounds() const override;
  std::string className() const override { return "UILabel"; }

 private:
  EdgeInsets hitTestInsets_;
  std::string text_;
  std::optional<AttributedString> attributedText_;
  FontRef font_;
  ColorRef textColor_;
  ColorRef highlightedTextColor_;
  ColorRef shadowColor_;
  Size shadowOffset_{0, -1};
  TextAlignment alignment_ = TextAlignment::Left;
  LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
  int numberOfLines_ = 1;
  bool highlighted_ = false;
  bool enabled_ = true;
  bool adjustsFontSize_ = false;
  double minimumScaleFactor_ = 0;
  double preferredMaxLayoutWidth_ = 0;
  // The layout drawn last, good while the look (displayGeneration()), the
  // width and the text measurer stay the same: frames draw a label in several
  // tiles and ask its extent each time.
  const TextLayout& keptLayout() const;
  mutable struct {
    bool valid = false;
    uint64_t generation = 0;
    const void* measurer = nullptr;
    double width = 0;
    TextLayout layout;
    // The text drawn and its lines as shaped for drawing, with the layout.
    AttributedString text;
    ShapedText shaped;
  } kept_;
};

}  // namespace ui
