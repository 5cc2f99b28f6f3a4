// QVBadgeView: a drawn red capsule with a short text (tab bars, the operation
// grid, profile screens). The creator's frame, usually a square (a circle),
// is the minimum; a text at least 0.8 of the height wide widens it. Its owner
// shows and hides it.
//
// Main thread only.
#pragma once

#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/View.h"

class QVBadgeView : public ui::View {
 public:
  QVBadgeView();
  explicit QVBadgeView(const ui::Rect& frame);
  RUXI_CLASS(QVBadgeView, ui::View)

  const std::string& text() const { return text_; }
  // Stores the text; a blank one (white space and newlines only) changes
  // neither the size nor the drawing.
  void setText(const std::string& text);
  const ui::FontRef& font() const { return font_; }
  void setFont(ui::FontRef font);
  const ui::ColorRef& textColor() const { return textColor_; }
  void setTextColor(ui::ColorRef color);
  const ui::ColorRef& badgeColor() const { return badgeColor_; }
  void setBadgeColor(ui::ColorRef color);
  const ui::ColorRef& outlineColor() const { return outlineColor_; }
  void setOutlineColor(ui::ColorRef color);
  bool outline() const { return outline_; }
  void setOutline(bool outline);
  double outlineWidth() const { return outlineWidth_; }
  void setOutlineWidth(double width);
  // The measured size of the last text that was not blank.
  ui::Size textSize() const { return textSize_; }

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;

 private:
  void initSettings();
  std::string text_;
  ui::FontRef font_;
  ui::ColorRef textColor_;
  ui::ColorRef badgeColor_;
  ui::ColorRef outlineColor_;
  bool outline_ = false;
  double outlineWidth_ = 0;
  ui::Size textSize_;
};
