/*
 * Paints one filled rectangle over a background colour; the shorter constructors delegate to the
 * longest one, filling in defaults.
 */
#include "Class/Controllers/RUXI-Common/HJLineView.h"

#include "Platform/UI/GraphicsContext.h"

HJLineView::HJLineView(const ui::Rect& frame, ui::ColorRef bgColor, ui::ColorRef lineColor, const ui::Rect& lineRect)
    : ui::View(frame), lineColor_(std::move(lineColor)), lineRect_(lineRect) {
  setBackgroundColor(std::move(bgColor));
}

// The line is in the view's own coordinates: a height of 44 puts it at y = 43.5. It is computed
// once, so later resizing does not move it.
HJLineView::HJLineView(const ui::Rect& frame, ui::ColorRef bgColor, ui::ColorRef lineColor)
    : HJLineView(frame, std::move(bgColor), std::move(lineColor),
                 ui::Rect{0, frame.height() - 0.5, frame.width(), 0.5}) {}

HJLineView::HJLineView(const ui::Rect& frame)
    : HJLineView(frame, ui::Color::whiteColor(), ui::Color::lightGrayColor()) {}

void HJLineView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  // Without a colour only the background shows.
  if (lineColor_) context.fillRect(lineRect_, *lineColor_);
}
