// QVPostPlayModeSwitchView: a tappable switch between repeating one post and
// not: a picture over its title ("单曲循环" while repeat-all, the picture of
// repeat-one; "取消循环" once one post repeats). A tap switches the mode and
// tells the delegate the new one.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class QVPostPlayModeSwitchViewDelegate {
 public:
  virtual ~QVPostPlayModeSwitchViewDelegate() = default;
  virtual void postPlayModeSwitchRepeatModeToRepeatAll(bool repeatAll) {}
};

class QVPostPlayModeSwitchView : public ui::View {
 public:
  // initWithFrame:repeatAll:
  QVPostPlayModeSwitchView(const ui::Rect& frame, bool repeatAll);
  ~QVPostPlayModeSwitchView() override;
  RUXI_CLASS(QVPostPlayModeSwitchView, ui::View)

  // Held weakly.
  void setDelegate(const std::shared_ptr<QVPostPlayModeSwitchViewDelegate>& d) { delegate_ = d; }
  bool currentModeRepeatAll() const { return currentModeRepeatAll_; }
  void setUIWithCurrentRepeatMode(bool repeatAll);
  void postPlayModeSwitchViewTapped();

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& label() const { return label_; }

 private:
  std::weak_ptr<QVPostPlayModeSwitchViewDelegate> delegate_;
  bool currentModeRepeatAll_ = false;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;
};
