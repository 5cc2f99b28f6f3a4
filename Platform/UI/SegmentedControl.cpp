/*
 * Draws a row of equal segments from a list of titles and turns a lifted touch into a new
 * selection. segmentRect() is the one source of geometry: both hit testing and drawing go through
 * it, so they cannot drift apart. The selection and the titles are the only state, and each setter
 * asks for a redraw.
 */
#include "Platform/UI/SegmentedControl.h"

#include <algorithm>
#include <cmath>

#include "Platform/UI/Font.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"
#include "Platform/UI/Touch.h"

namespace ui {

namespace {
ColorRef segmentedTint(const View& v) { return v.tintColor() ? v.tintColor() : Color::rgb(0, 122 / 255.0, 1); }
}  // namespace

SegmentedControl::SegmentedControl(std::vector<std::string> items) : SegmentedControl(Rect{}, std::move(items)) {
  // The delegated constructor starts from an empty frame, so the size has to come from the titles,
  // which are already stored by now.
  sizeToFit();
}

SegmentedControl::SegmentedControl(const Rect& frame, std::vector<std::string> items)
    : Control(frame), items_(std::move(items)) {
  setOpaque(false);
}

void SegmentedControl::setTitle(const std::string& title, size_t index) {
  if (index < items_.size()) items_[index] = title;
  setNeedsDisplay();
}

void SegmentedControl::setSelectedSegmentIndex(long index) {
  // The cast keeps the comparison signed. Against a size_t, kNoSegment (-1) would become a huge
  // number and clearing the selection would be refused.
  if (index < kNoSegment || index >= static_cast<long>(items_.size())) return;
  selected_ = index;
  setNeedsDisplay();
}

Rect SegmentedControl::segmentRect(size_t index) const {
  Rect b = bounds();
  // An empty control gives zero-width segments instead of dividing by zero.
  double w = items_.empty() ? 0 : b.width() / static_cast<double>(items_.size());
  return {b.x() + w * static_cast<double>(index), b.y(), w, b.height()};
}

long SegmentedControl::segmentAtPoint(Point p) const {
  for (size_t i = 0; i < items_.size(); ++i)
    if (segmentRect(i).contains(p)) return static_cast<long>(i);
  return kNoSegment;
}

void SegmentedControl::endTrackingWithTouch(Touch* touch, Event*) {
  if (!touch) return;
  long index = segmentAtPoint(touch->locationInView(this));
  if (index == kNoSegment || index == selected_) return;
  setSelectedSegmentIndex(index);
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

Size SegmentedControl::sizeThatFits(Size) const {
  auto font = Font::systemFont(13);
  double widest = 0;
  for (auto& t : items_) widest = std::max(widest, TextMeasurer::current().boundingSize(t, *font, {1e6, 1e6}).width);
  // Every segment gets the width of the widest title plus 20 points, rounded up: a widest title of
  // 41.3 with three segments gives 62 * 3 = 186 by 29.
  return {std::ceil(widest + 20) * static_cast<double>(std::max<size_t>(1, items_.size())), 29};
}

void SegmentedControl::drawRect(GraphicsContext& context, const Rect&) {
  Rect b = bounds();
  ColorRef tint = segmentedTint(*this);
  auto font = Font::systemFont(13);
  for (size_t i = 0; i < items_.size(); ++i) {
    Rect r = segmentRect(i);
    bool on = static_cast<long>(i) == selected_;
    if (on) context.fillRect(r, *tint);
    // The separator sits on the left edge of each segment but the first, whose left edge belongs
    // to the outline.
    if (i > 0) context.fillRect({r.x(), r.y(), 1, r.height()}, *tint);
    double h = font->lineHeight();
    context.drawString(items_[i], *font, on ? *Color::whiteColor() : *tint,
                       {r.x(), r.y() + (r.height() - h) / 2, r.width(), h}, TextAlignment::Center,
                       LineBreakMode::TruncateTail);
  }
  context.strokeRoundedRect(b.insetBy(0.5, 0.5), 4, 1, *tint);
}

}  // namespace ui
