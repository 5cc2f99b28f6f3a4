/*
 * Draws a bar as two rectangles side by side, split where the progress falls. setProgress clamps
 * the value and requests the redraw that uses it.
 */
#include "Class/Controllers/RUXI-Common/QVProgressView.h"

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

QVProgressView::QVProgressView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::clearColor());
  setClipsToBounds(true);
}

void QVProgressView::setProgress(double progress) {
  progress_ = std::clamp(progress, 0.0, 1.0);
  setNeedsDisplay();
}

void QVProgressView::drawRect(ui::GraphicsContext& context, const ui::Rect&) {
  const ui::Rect& b = bounds();
  // Rounded down to whole units so the two parts meet without overlap: width 101 at 0.5 gives 50
  // and 51.
  double done = ui::floorSingle(b.width() * progress_);
  context.fillRect({b.x(), b.y(), done, b.height()}, *UIColorRUXI::ruxiRedColor());
  context.fillRect({b.x() + done, b.y(), b.width() - done, b.height()}, *ui::Color::blackColor()->withAlpha(0.2));
}
