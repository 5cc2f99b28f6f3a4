// Geometry of the UI stand-in: points, sizes, rectangles, edge insets and affine
// transforms, all in double-precision points as on the phone platform.
//
// The system keeps frames on whole points with single-precision rounding: a
// double is narrowed to float, rounded (halves away from zero), and widened
// back. The *Single helpers below do exactly that and are the only rounding the
// layout code should use.
#pragma once

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {

// ---- Single-precision rounding -------------------------------------------
inline double toSingle(double v) { return static_cast<double>(static_cast<float>(v)); }
// Narrow to float, round to the nearest whole number, halves away from zero.
inline double roundSingle(double v) { return static_cast<double>(std::round(static_cast<float>(v))); }
// Narrow to float, then raise to the next whole number.
inline double ceilSingle(double v) { return static_cast<double>(std::ceil(static_cast<float>(v))); }
// Narrow to float, then lower to the previous whole number.
inline double floorSingle(double v) { return static_cast<double>(std::floor(static_cast<float>(v))); }
// Narrow to float, then cut toward zero.
inline double truncSingle(double v) { return static_cast<double>(std::trunc(static_cast<float>(v))); }
// a / b computed in single precision (palette components "n / 255").
inline double divideSingle(double a, double b) {
  return static_cast<double>(static_cast<float>(a) / static_cast<float>(b));
}

// ---- Points, sizes, rectangles -------------------------------------------
struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

struct Size {
  double width = 0;
  double height = 0;
  bool operator==(const Size&) const = default;
};

struct Rect {
  Point origin;
  Size size;

  Rect() = default;
  Rect(Point o, Size s) : origin(o), size(s) {}
  Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}

  double x() const { return origin.x; }
  double y() const { return origin.y; }
  double width() const { return size.width; }
  double height() const { return size.height; }
  // Edges of the standardized rectangle (negative sizes flipped).
  double minX() const { return size.width < 0 ? origin.x + size.width : origin.x; }
  double minY() const { return size.height < 0 ? origin.y + size.height : origin.y; }
  double maxX() const { return size.width < 0 ? origin.x : origin.x + size.width; }
  double maxY() const { return size.height < 0 ? origin.y : origin.y + size.height; }
  double midX() const { return origin.x + size.width * 0.5; }
  double midY() const { return origin.y + size.height * 0.5; }
  Point center() const { return {midX(), midY()}; }
  // True when the width or height is zero (or the rectangle is null).
  bool isEmpty() const;
  bool isNull() const { return std::isinf(origin.x) || std::isinf(origin.y); }
  // Standardized rectangle: non-negative width and height.
  Rect standardized() const;
  // Half-open test, as the platform's: the maximum edges are outside.
  bool contains(Point p) const;
  bool contains(const Rect& r) const;
  bool intersects(const Rect& r) const;
  // Empty intersection gives the null rectangle (isNull()).
  Rect intersection(const Rect& r) const;
  Rect unionWith(const Rect& r) const;
  // Moves each edge inward by dx / dy.
  Rect insetBy(double dx, double dy) const;
  Rect offsetBy(double dx, double dy) const;
  // Smallest rectangle on whole points containing this one.
  Rect integral() const;

  bool operator==(const Rect&) const = default;

  static Rect null();
  static Rect zero() { return {}; }
};

struct EdgeInsets {
  double top = 0;
  double left = 0;
  double bottom = 0;
  double right = 0;
  bool operator==(const EdgeInsets&) const = default;
  bool isZero() const { return top == 0 && left == 0 && bottom == 0 && right == 0; }
  // The rectangle with each edge moved inward by its inset (negative insets grow it).
  Rect inset(const Rect& r) const {
    return {r.origin.x + left, r.origin.y + top, r.size.width - (left + right), r.size.height - (top + bottom)};
  }
};

// ---- Affine transforms ----------------------------------------------------
// x' = a*x + c*y + tx;  y' = b*x + d*y + ty (the platform's convention).
struct AffineTransform {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static AffineTransform identity() { return {}; }
  static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
  static AffineTransform translation(double dx, double dy) { return {1, 0, 0, 1, dx, dy}; }
  // Rotation by angle radians (positive turns x toward y: clockwise on screen).
  static AffineTransform rotation(double angle);

  bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }
  // this, then t (the platform's CGAffineTransformConcat(this, t)).
  AffineTransform concat(const AffineTransform& t) const;
  AffineTransform scaled(double sx, double sy) const { return scale(sx, sy).concat(*this); }
  AffineTransform rotated(double angle) const { return rotation(angle).concat(*this); }
  AffineTransform translated(double dx, double dy) const { return translation(dx, dy).concat(*this); }
  // The inverse, or the transform itself when it cannot be inverted.
  AffineTransform inverted() const;
  bool isInvertible() const { return a * d - b * c != 0; }

  Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Size apply(Size s) const { return {a * s.width + c * s.height, b * s.width + d * s.height}; }
  // Bounding box of the transformed rectangle.
  Rect apply(const Rect& r) const;

  bool operator==(const AffineTransform&) const = default;
};

// The bounding box of a rectangle's four corners, each mapped by f (Point -> Point).
template <class F>
Rect boundingBoxOfCorners(const Rect& r, F&& f) {
  Point p[4] = {f(Point{r.minX(), r.minY()}), f(Point{r.maxX(), r.minY()}), f(Point{r.minX(), r.maxY()}),
                f(Point{r.maxX(), r.maxY()})};
  double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Point& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---- Rounded constructors (whole points, single-precision rule) ------------
inline Point roundedPoint(double x, double y) { return {roundSingle(x), roundSingle(y)}; }
inline Size roundedSize(double w, double h) { return {roundSingle(w), roundSingle(h)}; }
inline Rect roundedRect(double x, double y, double w, double h) {
  return {roundSingle(x), roundSingle(y), roundSingle(w), roundSingle(h)};
}

// "{x, y}", "{{x, y}, {w, h}}" as the platform prints them (%g numbers).
std::string toString(Point p);
std::string toString(Size s);
std::string toString(const Rect& r);
std::string toString(const EdgeInsets& e);

}  // namespace ui
