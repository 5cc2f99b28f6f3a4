/*
 * Does rectangle and affine transform arithmetic in doubles, and formats the results as short
 * text. A null rectangle, with an infinite origin, means no area at all: intersection() and
 * insetBy() return it when nothing is left, and unionWith() treats it as adding nothing.
 */
#include "Platform/UI/Geometry.h"

#include <algorithm>
#include <cstdio>
#include <limits>

namespace ui {

bool Rect::isEmpty() const { return isNull() || size.width == 0 || size.height == 0; }

Rect Rect::standardized() const { return {minX(), minY(), std::abs(size.width), std::abs(size.height)}; }

bool Rect::contains(Point p) const {
  if (isNull()) return false;
  // The right and bottom edges are excluded, so of two rectangles sharing an edge only one
  // contains a point on it.
  return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::contains(const Rect& r) const {
  if (isNull() || r.isNull()) return false;
  return r.minX() >= minX() && r.maxX() <= maxX() && r.minY() >= minY() && r.maxY() <= maxY();
}

bool Rect::intersects(const Rect& r) const {
  Rect i = intersection(r);
  // Rectangles that merely touch have a zero-size, non-null intersection, so emptiness must be
  // tested too: 0 to 10 and 10 to 20 do not intersect.
  return !i.isNull() && !i.isEmpty();
}

Rect Rect::null() {
  double inf = std::numeric_limits<double>::infinity();
  return {inf, inf, 0, 0};
}

Rect Rect::intersection(const Rect& r) const {
  if (isNull() || r.isNull()) return null();
  double x0 = std::max(minX(), r.minX());
  double y0 = std::max(minY(), r.minY());
  double x1 = std::min(maxX(), r.maxX());
  double y1 = std::min(maxY(), r.maxY());
  if (x1 < x0 || y1 < y0) return null();
  return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::unionWith(const Rect& r) const {
  if (isNull()) return r;
  if (r.isNull()) return *this;
  double x0 = std::min(minX(), r.minX());
  double y0 = std::min(minY(), r.minY());
  double x1 = std::max(maxX(), r.maxX());
  double y1 = std::max(maxY(), r.maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

// Negative insets grow the rectangle. For width 10, dx 4 leaves 2, dx 5 leaves 0 and dx 6 gives
// null.
Rect Rect::insetBy(double dx, double dy) const {
  Rect s = standardized();
  Rect out{s.origin.x + dx, s.origin.y + dy, s.size.width - 2 * dx, s.size.height - 2 * dy};
  if (out.size.width < 0 || out.size.height < 0) return null();
  return out;
}

Rect Rect::offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }

// Rounds outwards so the original stays covered: 1.2 to 3.7 becomes 1 to 4.
Rect Rect::integral() const {
  if (isNull()) return *this;
  double x0 = std::floor(minX()), y0 = std::floor(minY());
  double x1 = std::ceil(maxX()), y1 = std::ceil(maxY());
  return {x0, y0, x1 - x0, y1 - y0};
}

AffineTransform AffineTransform::rotation(double angle) {
  double c = std::cos(angle), s = std::sin(angle);
  return {c, s, -s, c, 0, 0};
}

// Order matters: scaling by 2 then moving by 10 takes x = 3 to 16, the reverse order to 26.
AffineTransform AffineTransform::concat(const AffineTransform& t) const {
  // Apply this first, then t.
  return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
          c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
}

AffineTransform AffineTransform::inverted() const {
  double det = a * d - b * c;
  // A transform that flattens the plane has no inverse and comes back unchanged, which also avoids
  // dividing by zero.
  if (det == 0) return *this;
  double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
  return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
}

Rect AffineTransform::apply(const Rect& r) const {
  // Infinite coordinates multiplied by a zero coefficient would become NaN, so null passes
  // straight through.
  if (r.isNull()) return r;
  return boundingBoxOfCorners(r, [this](Point p) { return apply(p); });
}

// %g keeps six significant digits, so 1234567 prints as 1.23457e+06 and the text cannot restore
// exact values.
static std::string num(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string toString(Point p) { return "{" + num(p.x) + ", " + num(p.y) + "}"; }
std::string toString(Size s) { return "{" + num(s.width) + ", " + num(s.height) + "}"; }
std::string toString(const Rect& r) { return "{" + toString(r.origin) + ", " + toString(r.size) + "}"; }
std::string toString(const EdgeInsets& e) {
  return "{" + num(e.top) + ", " + num(e.left) + ", " + num(e.bottom) + ", " + num(e.right) + "}";
}

}  // namespace ui
