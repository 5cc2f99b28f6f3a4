// QVProgressView: a flat bar whose done part is red and whose rest is dim
// black; progress is kept within 0...1.
#pragma once

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

class QVProgressView : public ui::View {
 public:
  explicit QVProgressView(const ui::Rect& frame = {});

  double progress() const { return progress_; }
  // Clamped to 0...1, then redrawn.
  void setProgress(double progress);

  void drawRect(ui::GraphicsContext& context, const ui::Rect& rect) override;
  RUXI_CLASS(QVProgressView, ui::View)

 private:
  double progress_ = 0;
};
