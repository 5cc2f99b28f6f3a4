#include "Platform/UI/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "Platform/UI/Animation.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"

namespace ui {

namespace {

void paintContents(View& v, GraphicsContext& gc);

// True when r (user coordinates) meets the current clip. The clip's extents are
// a bounding box, so a rotated view is kept whenever it may show.
bool meetsClip(cairo_t* cr, const Rect& r) {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
  return r.x() < x2 && r.x() + r.width() > x1 && r.y() < y2 && r.y() + r.height() > y1;
}

// What the view paints itself (not its subviews) may cover: its bounds, what its
// drawing reaches past them, its border's outer half and its shadow.
Rect ownPaintExtent(const View& v) {
  const Layer& layer = v.layer();
  Rect b = v.presentedBounds();
  Rect d = v.drawingBounds();
  double x1 = std::min(b.x(), d.x()), y1 = std::min(b.y(), d.y());
  double x2 = std::max(b.x() + b.width(), d.x() + d.width()), y2 = std::max(b.y() + b.height(), d.y() + d.height());
  double grow = std::max(0.0, layer.borderWidth());
  if (layer.shadowOpacity() > 0 && layer.shadowColor()) {
    Size off = layer.shadowOffset();
    double blur = std::max(0.0, layer.shadowRadius());
    grow = std::max(grow, blur + std::max(std::abs(off.width), std::abs(off.height)));
  }
  return {x1 - grow, y1 - grow, x2 - x1 + 2 * grow, y2 - y1 + 2 * grow};
}

// Paints v in its superview's bounds coordinates.
void paintView(View& v, GraphicsContext& gc) {
  if (v.isHidden() || v.presentedAlpha() < 0.01) return;
  cairo_t* cr = gc.cairo();
  cairo_save(cr);
  Point a = v.layer().anchorPoint();
  Rect b = v.presentedBounds();
  cairo_translate(cr, v.presentedCenter().x, v.presentedCenter().y);
  if (!v.presentedTransform().isIdentity()) gc.concat(v.presentedTransform());
  cairo_translate(cr, -a.x * b.width() - b.x(), -a.y * b.height() - b.y());
  paintContents(v, gc);
  cairo_restore(cr);
}

void paintContents(View& v, GraphicsContext& gc) {
  cairo_t* cr = gc.cairo();
  const Rect b = v.presentedBounds();
  const Layer& layer = v.layer();
  // Views wholly outside the area being drawn (off screen, scrolled away, or
  // outside the damaged tiles of a frame) are not painted. Subviews of a view
  // that does not clip may lie anywhere, so only a clipping view's whole
  // subtree is skipped.
  const bool paintsSelf = meetsClip(cr, ownPaintExtent(v));
  if (!paintsSelf && v.clipsToBounds()) return;
  double radius = layer.cornerRadius();
  bool group = v.presentedAlpha() < 1.0 || layer.maskImage();
  if (paintsSelf && layer.shadowOpacity() > 0 && layer.shadowColor()) {
    // A soft shadow: a few widening layers under the view's shape.
    Size off = layer.shadowOffset();
    double blur = std::max(0.0, layer.shadowRadius());
    auto rgba = layer.shadowColor()->rgba();
    int steps = blur > 0 ? 4 : 1;
    for (int i = steps; i >= 1; --i) {
      double grow = blur * i / steps;
      Rect r{b.x() + off.width - grow / 2, b.y() + off.height - grow / 2, b.width() + grow, b.height() + grow};
      double alpha = layer.shadowOpacity() * rgba[3] / steps;
      gc.fillRoundedRect(r, radius + grow / 2, *Color::rgb(rgba[0], rgba[1], rgba[2], alpha));
    }
  }
  if (group) cairo_push_group(cr);
  cairo_save(cr);
  if (v.clipsToBounds()) gc.clipToRoundedRect(b, radius);
  if (const auto& bg = v.presentedBackgroundColor();
      paintsSelf && bg && (bg->alpha() > 0 || bg->space() == Color::Space::Pattern)) {
    if (bg->space() == Color::Space::Pattern) {
      cairo_save(cr);
      gc.clipToRoundedRect(b, radius);
      cairo_translate(cr, b.x(), b.y());
      gc.fillRect({0, 0, b.width(), b.height()}, *bg);
      cairo_restore(cr);
    } else {
      gc.fillRoundedRect(b, radius, *bg);
    }
  }
  if (paintsSelf) {
    if (const auto& contents = layer.contents()) gc.drawImage(*contents, b);
    v.drawRect(gc, b);
  }
  for (auto& s : std::vector<ViewRef>(v.subviews())) paintView(*s, gc);
  cairo_restore(cr);
  if (paintsSelf && layer.borderWidth() > 0 && layer.borderColor())
    gc.strokeRoundedRect(b, radius, layer.borderWidth(), *layer.borderColor());
  if (group) {
    cairo_pop_group_to_source(cr);
    if (const auto& mask = layer.maskImage()) {
      // The mask's alpha, stretched over the bounds, keeps or hides the content.
      cairo_surface_t* ms = cairoSurfaceOf(*mask);
      cairo_save(cr);
      cairo_translate(cr, b.x(), b.y());
      cairo_scale(cr, b.width() / mask->pixelWidth(), b.height() / mask->pixelHeight());
      cairo_mask_surface(cr, ms, 0, 0);
      cairo_restore(cr);
      cairo_surface_destroy(ms);
    } else {
      cairo_paint_with_alpha(cr, std::clamp(v.presentedAlpha(), 0.0, 1.0));
    }
  }
}

}  // namespace

void Renderer::paint(View& view, GraphicsContext& context) { paintContents(view, context); }

ImageRef Renderer::render(View& view, double scale) {
  View::layoutPendingViews();
  Animator::sample();
  view.layoutIfNeeded();
  Rect b = view.bounds();
  ImageContext ctx({std::max(1.0, b.width()), std::max(1.0, b.height())}, false,
                   scale > 0 ? scale : Screen::main().scale());
  ctx.context().translate(-b.x(), -b.y());
  paintContents(view, ctx.context());
  return ctx.image();
}

bool Renderer::renderToPNG(View& view, const std::string& path, double scale) {
  ImageRef img = render(view, scale);
  return img && img->writeToFile(path);
}

}  // namespace ui
