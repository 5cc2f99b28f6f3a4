// TQToken: one token of the token field: a title (and optionally a disclosure
// chevron) in a flat tinted rectangle, sized to its title within maxWidth
// (truncated with an ellipsis past it) and drawn with the highlighted text
// colour while selected or highlighted.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"

class TQToken : public ui::Control {
 public:
  static constexpr double kChevronThickness = 2.5;

  explicit TQToken(const std::string& title, fnd::Value representedObject = {}, ui::FontRef font = nullptr);

  static ui::ColorRef greyTintColor();
  static ui::ColorRef redTintColor();
  static ui::ColorRef greenTintColor();

  const std::string& title() const { return title_; }
  void setTitle(const std::optional<std::string>& title);
  // Any value (nil when none).
  const fnd::Value& representedObject() const { return representedObject_; }
  void setRepresentedObject(fnd::Value o) { representedObject_ = std::move(o); }
  const ui::FontRef& font() const { return font_; }
  // nil means the 14-point system font.
  void setFont(ui::FontRef font);
  const ui::ColorRef& tintColor() const { return tintColor_; }
  // nil means the grey tint.
  void setTintColor(ui::ColorRef color);
  const ui::ColorRef& textColor() const { return textColor_; }
  void setTextColor(ui::ColorRef c) { textColor_ = std::move(c); }
  const ui::ColorRef& highlightedTextColor() const { return highlightedTextColor_; }
  void setHighlightedTextColor(ui::ColorRef c) { highlightedTextColor_ = std::move(c); }
  int accessoryType() const { return accessoryType_; }
  void setAccessoryType(int type);
  double maxWidth() const { return maxWidth_; }
  void setMaxWidth(double w);

  // The tint's components (grey: white for each of red, green, blue); false
  // for a colour of another space, writing nothing.
  bool getTintColorRed(double* red, double* green, double* blue, double* alpha) const;
  // The width the chevron takes at a size and thickness.
  static double chevronWidth(double size, double thickness) { return size / 2 + thickness; }
  // The title as drawn (tail-truncated within the room the token leaves it).
  std::string displayedTitle() const;
  // Times the token was resized or asked to redraw by its setters (tests).
  int redrawCount() const { return redraws_; }

  ui::Size sizeThatFits(ui::Size size) const override;
  void setSelected(bool s) override;
  void setHighlighted(bool h) override;
  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  RUXI_CLASS(TQToken, ui::Control)

 private:
  double accessoryWidth() const;
  ui::Size titleSize() const;
  void resizeAndRedraw();
  std::string title_;
  fnd::Value representedObject_;
  ui::FontRef font_;
  ui::ColorRef tintColor_;
  ui::ColorRef textColor_;
  ui::ColorRef highlightedTextColor_;
  int accessoryType_ = 0;
  double maxWidth_ = 200;
  int redraws_ = 0;
};
