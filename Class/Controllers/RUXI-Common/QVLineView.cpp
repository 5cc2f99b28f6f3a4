/*
 * Draws one filled rectangle as a line over a plain background, with the shorter constructors
 * filling in the colours and the line's place.
 */
#include "Class/Controllers/RUXI-Common/QVLineView.h"

#include "Platform/UI/GraphicsContext.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVLineView::QVLineView(const ui::Rect& frame, ui::ColorRef bgColor, ui::ColorRef lineColor, const ui::Rect& lineRect)
    : ui::View(frame), lineColor_(std::move(lineColor)), lineRect_(lineRect) {
  setBackgroundColor(std::move(bgColor));
}

// The line defaults to the bottom half point: a frame 44 high gets it from 43.5 to 44.
QVLineView::QVLineView(const ui::Rect& frame, ui::ColorRef bgColor, ui::ColorRef lineColor)
    : QVLineView(frame, std::move(bgColor), std::move(lineColor),
                 ui::Rect{0, frame.height() - 0.5, frame.width(), 0.5}) {}

QVLineView::QVLineView(const ui::Rect& frame)
    : QVLineView(frame, ui::Color::whiteColor(), UIColorRUXI::ruxiNavigationBarLineColor()) {}

void QVLineView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  // A null line colour leaves just the background.
  if (lineColor_) context.fillRect(lineRect_, *lineColor_);
}
