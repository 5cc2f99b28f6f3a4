// Renderer: paints a view tree with cairo: background colours (pattern colours
// tiled), layer shadows, corner radii with clipping, borders, alpha, transforms
// around the anchor point, bounds origins, each view's drawRect (label text,
// images, button parts), subviews in order. Hidden views and views with alpha
// below 0.01 are skipped.
#pragma once

#include <memory>
#include <string>

#include "Platform/UI/Image.h"

namespace ui {

class View;
class GraphicsContext;

class Renderer {
 public:
  // Lays out pending views, then paints the view (and its subtree) at the
  // scale (<= 0: screen scale) into a new image of the view's bounds size.
  static ImageRef render(View& view, double scale = 0);
  // Paints into a context positioned at the view's bounds origin.
  static void paint(View& view, GraphicsContext& context);
  // render() then writes a PNG; false on failure.
  static bool renderToPNG(View& view, const std::string& path, double scale = 0);
};

}  // namespace ui
