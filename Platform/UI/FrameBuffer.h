// FrameBuffer: a window's last frame, kept between frames and redrawn only
// where it changed. The window host shows it; headless tests drive it the same
// way.
//
// Invalidation: every change that can alter pixels bumps View::changeCount()
// (setNeedsDisplay, geometry, alpha, hidden, colours, layer looks, subview
// order, layout). update() does nothing at all while the count is unchanged.
// Otherwise it lays out pending views and walks the tree once, computing each
// visible view's device-pixel box (bounds plus shadow, border and a margin for
// antialiasing, through every transform). A view whose box moved, or that is
// marked needsDisplay (its subtree with it), damages its old and new boxes; a
// view leaving the window damages the boxes it was last drawn in. The damage,
// as pixel-aligned rectangles, is cleared and the whole tree is painted with
// the clip set to it, so pixels inside the damage are exactly those of a full
// redraw and pixels outside stay as they were.
//
// Scrolling: when a scroll view's content moved by whole device pixels and
// nothing else in it changed, the kept pixels of its visible area are moved
// with it, and only what comes into view, what changed, what is painted over
// the area (its old and new places) and the scroll indicator's strip are drawn.
// This holds only where moving is exact: the scroll view paints an opaque plain
// colour over its whole box (or, with no background of its own, lies over a
// plain parent view of one opaque colour that nothing else paints under it),
// lies on whole pixels inside every clip above it,
// and nothing above it blends it (alpha, mask, border); otherwise its content
// is drawn like any other change.
//
// Cached renderings: images resized onto whole device pixels are drawn from a
// kept rendering (GraphicsContext), and image pixels are read in place.
//
// The boxes drawn last are kept on the views, so one frame buffer tracks a
// window at a time (the host's, or a test's).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Platform/UI/Geometry.h"
#include "Platform/UI/Image.h"

typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class View;

struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

class FrameBuffer {
 public:
  // The side of the tiles damage is redrawn in, in pixels.
  static constexpr int kTile = 128;
  // Every tile of the view drawn afresh, touching no frame's records (a
  // screenshot): the picture any frame buffer of the view converges to.
  static ImageRef renderFull(View& root, double scale = 0);

  FrameBuffer() = default;
  ~FrameBuffer();
  FrameBuffer(const FrameBuffer&) = delete;
  FrameBuffer& operator=(const FrameBuffer&) = delete;

  // Brings the frame up to date with the view tree (the window) at the scale
  // (<= 0: the screen's). Returns true when pixels were drawn.
  bool update(View& root, double scale = 0);
  // The next update() redraws everything.
  void damageAll() { full_ = true; }

  // The tiles the last drawing update() repainted.
  const std::vector<PixelRect>& lastDamage() const { return lastDamage_; }
  // Every pixel the last update() changed: the tiles repainted and, when a
  // scroll's kept pixels were moved, its whole visible area (most of it moved,
  // not repainted). What a copy of the frame (the host's texture) must take.
  const std::vector<PixelRect>& lastChanged() const { return lastChanged_; }
  // Hands each rectangle of lastChanged() to `copy` with the frame's pixels
  // at its top-left corner (rows stride() bytes apart): a copy kept up to
  // date this way after every update() that answered true stays the frame.
  void copyChanged(const std::function<void(const PixelRect&, const unsigned char* first)>& copy) const;
  // Frames drawn so far, and pixels repainted in the last one.
  uint64_t framesDrawn() const { return frames_; }
  int64_t lastDamagedPixels() const;

  int pixelWidth() const { return width_; }
  int pixelHeight() const { return height_; }
  int stride() const;
  const unsigned char* data() const;
  // A copy of the frame.
  ImageRef image() const;

 private:
  cairo_surface_t* surface_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  double scale_ = 0;
  bool full_ = true;
  uint64_t drawnAt_ = 0;  // View::changeCount() the frame shows
  uint64_t frames_ = 0;
  std::vector<PixelRect> lastDamage_;
  std::vector<PixelRect> lastChanged_;
};

}  // namespace ui
