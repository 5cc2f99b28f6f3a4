// QVChannelHeaderView: a 40-point section header: a title 15 points in over a
// separator border image. No channel screen uses it yet.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVChannelHeaderView : public ui::View {
 public:
  static double headerViewHeight() { return 40; }
  // initWithFrame:title:
  QVChannelHeaderView(const ui::Rect& frame, const std::string& title);
  RUXI_CLASS(QVChannelHeaderView, ui::View)
  // 320 x 40.
  static std::shared_ptr<QVChannelHeaderView> channelHeaderViewWithTitle(const std::string& title);
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& borderImageView() const { return borderImageView_; }

 private:
  std::shared_ptr<ui::ImageView> borderImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
};
