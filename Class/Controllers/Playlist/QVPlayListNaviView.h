// QVPlayListNaviView: the playlist screen's own top bar: the top strip of the
// blurred background, the title "播放列表" in bold white and a white back button.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVPlayListNaviView : public ui::View {
 public:
  explicit QVPlayListNaviView(const ui::Rect& frame);
  RUXI_CLASS(QVPlayListNaviView, ui::View)

  const std::shared_ptr<ui::ImageView>& bgImageView() const { return bgImageView_; }
  const std::shared_ptr<ui::Button>& leftButton() const { return leftButton_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }

 private:
  std::shared_ptr<ui::ImageView> bgImageView_;
  std::shared_ptr<ui::Button> leftButton_;
  std::shared_ptr<ui::Label> titleLabel_;
};
