// JXEmbedUrlEmptyView: what a second-family web page shows over itself when the
// page could not be loaded: a transparent view with one centred line of text,
// "加载失败，轻触屏幕重新加载" (tipLabel: 50 points high, as wide as the view,
// vertically centred, any number of lines). A tap anywhere on it runs
// viewPressedBlock when one is set.
//
// Made with HJView::make<JXEmbedUrlEmptyView>(frame). Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Class/Controllers/RUXI-Common/HJView.h"

namespace ui {
class Label;
}  // namespace ui

class JXEmbedUrlEmptyView : public HJView {
 public:
  static constexpr const char* kTipText = "加载失败，轻触屏幕重新加载";
  static constexpr double kTipHeight = 50;

  explicit JXEmbedUrlEmptyView(const ui::Rect& frame = {}) : HJView(frame) {}
  RUXI_CLASS(JXEmbedUrlEmptyView, HJView)

  void initSettings() override;
  void layoutSubviews() override;

  const std::shared_ptr<ui::Label>& tipLabel() const { return tipLabel_; }
  void setViewPressedBlock(std::function<void()> block) { viewPressedBlock_ = std::move(block); }
  const std::function<void()>& viewPressedBlock() const { return viewPressedBlock_; }

  // The tap on the view.
  void viewPressed();

 private:
  std::shared_ptr<ui::Label> tipLabel_;
  std::function<void()> viewPressedBlock_;
};
