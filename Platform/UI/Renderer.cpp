#include "Platform/UI/Renderer.h"

#include <cairo.h>

#include <algorithm>

#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ImageContext.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/View.h"

namespace ui {

namespace {

void paintContents(View& v, GraphicsContext& gc);

// Paints v in its superview's bounds coordinates.
void paintView(View& v, GraphicsContext& gc) {
  if (v.isHidden() || v.alpha() < 0.01) return;
  cairo_t* cr = gc.cairo();
  cairo_save(cr);
  Point a = v.layer().anchorPoint();
  Rect b = v.bounds();
  cairo_translate(cr, v.center().x, v.center().y);
  if (!v.transform().isIdentity()) gc.concat(v.transform());
  cairo_translate(cr, -a.x * b.width() - b.x(), -a.y * b.height() - b.y());
  paintContents(v, gc);
  cairo_restore(cr);
}

void paintContents(View& v, GraphicsContext& gc) {
  cairo_t* cr = gc.cairo();
  const Rect b = v.bounds();
  const Layer& layer = v.layer();
  double radius = layer.cornerRadius();
  bool group = v.alpha() < 1.0 || layer.maskImage();
  if (layer.shadowOpacity() > 0 && layer.shadowColor()) {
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
  if (const auto& bg = v.backgroundColor(); bg && (bg->alpha() > 0 || bg->space() == Color::Space::Pattern)) {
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
  if (const auto& contents = layer.contents()) gc.drawImage(*contents, b);
  v.drawRect(gc, b);
  for (auto& s : std::vector<ViewRef>(v.subviews())) paintView(*s, gc);
  cairo_restore(cr);
  if (layer.borderWidth() > 0 && layer.borderColor())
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
      cairo_paint_with_alpha(cr, std::clamp(v.alpha(), 0.0, 1.0));
    }
  }
}

}  // namespace

void Renderer::paint(View& view, GraphicsContext& context) { paintContents(view, context); }

ImageRef Renderer::render(View& view, double scale) {
  View::layoutPendingViews();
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
