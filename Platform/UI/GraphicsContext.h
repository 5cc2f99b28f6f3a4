// GraphicsContext: what a view's drawRect() draws with: fills, strokes, rounded
// rectangles, images (nine-slice for resizable ones), text, clipping and
// transforms, in the view's own point coordinates. Backed by cairo; the renderer
// and image contexts make one.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Geometry.h"
#include "Platform/UI/TextMeasurer.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

class Image;

// A path in point coordinates: lines, cubic curves and arcs, in figures that
// closePath ends. Filled with the non-zero rule.
class Path {
 public:
  enum class Op { Move, Line, Curve, Arc, Close };
  struct Element {
    Op op;
    double v[6];
  };
  void moveTo(Point p) { elements_.push_back({Op::Move, {p.x, p.y}}); }
  void lineTo(Point p) { elements_.push_back({Op::Line, {p.x, p.y}}); }
  void curveTo(Point c1, Point c2, Point to) { elements_.push_back({Op::Curve, {c1.x, c1.y, c2.x, c2.y, to.x, to.y}}); }
  // An arc around center from angle start to end (radians), clockwise on screen.
  void addArc(Point center, double radius, double start, double end) {
    elements_.push_back({Op::Arc, {center.x, center.y, radius, start, end}});
  }
  void closePath() { elements_.push_back({Op::Close, {}}); }
  // The same path moved by (dx, dy).
  Path offsetBy(double dx, double dy) const;
  const std::vector<Element>& elements() const { return elements_; }

 private:
  std::vector<Element> elements_;
};

// An ARGB32 cairo surface over the image's pixels (the one the image keeps for
// drawing), a reference the caller destroys. Check its status before drawing
// with it.
cairo_surface_t* cairoSurfaceOf(const Image& image);

// The lines of a text shaped for drawing, kept between draws by whoever draws
// the same text with the same layout again (a label, until its look or width
// changes: frames draw a label in every tile it meets). A kept line is brought
// to the context it is drawn in (its scale and font options) before it is
// drawn, and shaped again only when those differ, so it draws the pixels a
// fresh shaping draws. Copies start empty.
class ShapedText {
 public:
  ShapedText() = default;
  ~ShapedText();
  ShapedText(const ShapedText&) {}
  ShapedText& operator=(const ShapedText& other);
  // Forgets the lines (the text or its layout changed).
  void clear();

 private:
  friend class GraphicsContext;
  void clearLocked();
  struct Line {
    PangoLayout* text = nullptr;
    PangoLayout* shadow = nullptr;
  };
  std::vector<Line> lines_;
};

// Renders ahead, on any thread, what drawImage(image, r) draws under a scale on
// whole device pixels (a photo resized to its place), so that its first draw
// on the main thread copies that rendering instead of filtering the bitmap.
void prepareImageForDrawing(const Image& image, const Rect& r, double scale);

class GraphicsContext {
 public:
  // Wraps a cairo context (not owned).
  explicit GraphicsContext(cairo_t* cr);
  cairo_t* cairo() const { return cr_; }

  void save();
  void restore();
  void translate(double dx, double dy);
  void scale(double sx, double sy);
  void concat(const AffineTransform& t);
  void clipToRect(const Rect& r);
  void clipToRoundedRect(const Rect& r, double radius);
  // Multiplies the alpha of everything drawn until the matching endTransparencyLayer.
  void beginTransparencyLayer(double alpha);
  void endTransparencyLayer();

  void fillRect(const Rect& r, const Color& color);
  void fillRoundedRect(const Rect& r, double radius, const Color& color);
  void fillEllipse(const Rect& r, const Color& color);
  void strokeRect(const Rect& r, double lineWidth, const Color& color);
  void strokeRoundedRect(const Rect& r, double radius, double lineWidth, const Color& color);
  void strokeLine(Point from, Point to, double lineWidth, const Color& color);
  void fillPath(const Path& path, const Color& color);
  // The line is centred on the path.
  void strokePath(const Path& path, double lineWidth, const Color& color);
  void clipToPath(const Path& path);
  // Fills the path with its shadow first: the colour's copy of the shape moved by
  // offset, softened over blur points (approximated by rings of fading alpha).
  void fillPathWithShadow(const Path& path, const Color& color, Size offset, double blur, const Color& shadow);
  // A pattern colour tiles its image from the rect's origin.
  void fillRectWithColor(const Rect& r, const Color& color) { fillRect(r, color); }

  // Draws the image scaled into the rectangle; a resizable image draws nine-slice.
  void drawImage(const Image& image, const Rect& r, double alpha = 1.0);
  // Draws laid-out text into the rectangle (top-aligned, alignment per line from
  // the paragraph style or `alignment`), with shadows as attributed.
  // With `kept`, lines shaped before for this text and layout are drawn again
  // and the lines shaped now are kept there.
  void drawText(const AttributedString& text, const TextLayout& layout, const Rect& r, TextAlignment alignment,
                ShapedText* kept = nullptr);
  // One-call text: lays out in r.width with the mode and draws the lines that
  // fit in r.height (at least one), the last ending as the mode says ("…" at
  // its end for TruncateTail) when more text follows; clipped to r.
  void drawString(const std::string& text, const Font& font, const Color& color, const Rect& r,
                  TextAlignment alignment = TextAlignment::Left, LineBreakMode mode = LineBreakMode::WordWrap);

 private:
  cairo_t* cr_;
  std::vector<double> layerAlphas_;
};

}  // namespace ui
