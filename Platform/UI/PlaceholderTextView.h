// PlaceholderTextView: a text view that shows a grey placeholder where the
// text would start while its text is empty.
#pragma once

#include <string>

#include "Platform/UI/TextView.h"

namespace ui {

class PlaceholderTextView : public TextView {
 public:
  PlaceholderTextView();
  explicit PlaceholderTextView(const Rect& frame);

  const std::string& placeholder() const { return placeholder_; }
  void setPlaceholder(const std::string& p);
  // Light grey unless set.
  const ColorRef& placeholderColor() const { return placeholderColor_; }
  void setPlaceholderColor(ColorRef c);
  // Whether the placeholder shows now.
  bool isShowingPlaceholder() const { return text().empty() && !placeholder_.empty(); }

  void drawRect(GraphicsContext& context, const Rect& rect) override;
  std::string className() const override { return "PlaceholderTextView"; }

 private:
  std::string placeholder_;
  ColorRef placeholderColor_;
};

}  // namespace ui
