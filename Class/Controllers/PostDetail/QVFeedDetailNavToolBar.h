// QVFeedDetailNavToolBar: the post screen's own navigation bar: a clear bar with
// only a back button (the white arrow over the picture) and a shadow just below
// it. The screen fades the bar in to white while its list scrolls
// (updateUIWithAlpha).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVFeedDetailNavToolBar : public ui::View {
 public:
  explicit QVFeedDetailNavToolBar(const ui::Rect& frame);
  ~QVFeedDetailNavToolBar() override;
  RUXI_CLASS(QVFeedDetailNavToolBar, ui::View)

  // The back button sends the action on touch-up-inside.
  void addTarget(std::function<void(const fnd::ObjectRef&)> action);
  // The shadow's alpha and the bar's white background alpha.
  void updateUIWithAlpha(double alpha);

  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::ImageView>& shadowImageView() const { return shadowImageView_; }

 private:
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::ImageView> shadowImageView_;
};
