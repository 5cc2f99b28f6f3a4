// ScreenEdgePanGestureRecognizer: a pan that starts at an edge of the window:
// the touch goes down within kEdgeWidth points of one of the edges and first
// moves away from it (more along the edge's normal than along the edge).
#pragma once

#include "Platform/UI/PanGestureRecognizer.h"

namespace ui {

namespace RectEdge {
inline constexpr unsigned None = 0;
inline constexpr unsigned Top = 1 << 0;
inline constexpr unsigned Left = 1 << 1;
inline constexpr unsigned Bottom = 1 << 2;
inline constexpr unsigned Right = 1 << 3;
}  // namespace RectEdge

class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
 public:
  static constexpr double kEdgeWidth = 20;

  using PanGestureRecognizer::PanGestureRecognizer;
  unsigned edges() const { return edges_; }
  void setEdges(unsigned e) { edges_ = e; }
  std::string className() const override { return "UIScreenEdgePanGestureRecognizer"; }

 protected:
  bool shouldStartPan(Point start, Point delta) const override;

 private:
  unsigned edges_ = RectEdge::Left;
};

}  // namespace ui
