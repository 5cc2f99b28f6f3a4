// QVSimpleProgressView: a pill-shaped bar with an outline and a pill-shaped
// fill; progress is kept within 0...1.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

// Of the setters, only setProgress requests a redraw; a changed colour or border width shows at
// the next draw.
class QVSimpleProgressView : public ui::View {
 public:
  explicit QVSimpleProgressView(const ui::Rect& frame = {});

  float progress() const { return progress_; }
  void setProgress(float progress);
  float borderWidth() const { return borderWidth_; }
  void setBorderWidth(float w) { borderWidth_ = w; }
  const ui::ColorRef& innerColor() const { return innerColor_; }
  void setInnerColor(ui::ColorRef c) { innerColor_ = std::move(c); }
  const ui::ColorRef& outerColor() const { return outerColor_; }
  void setOuterColor(ui::ColorRef c) { outerColor_ = std::move(c); }
  const ui::ColorRef& emptyColor() const { return emptyColor_; }
  void setEmptyColor(ui::ColorRef c) { emptyColor_ = std::move(c); }

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  RUXI_CLASS(QVSimpleProgressView, ui::View)

 private:
  float progress_ = 0;
  // Stroke width of the outline. The insets in drawRect are fixed at 1 and 2 points, so changing
  // this does not move the fill.
  float borderWidth_ = 0;
  // Fill colour; null leaves the fill out.
  ui::ColorRef innerColor_;
  ui::ColorRef outerColor_;
  // Track colour behind the fill, clear from the constructor on; null skips the track.
  ui::ColorRef emptyColor_;
};
