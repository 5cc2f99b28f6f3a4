// QVSwitchView: a selectable tile: a 60 x 60 cover picture loaded from a URL,
// a title under it and a check mark over its lower-right corner while on.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"
#include "Platform/UI/View.h"

class QVTImageView;
namespace ui {
class Label;
class ImageView;
}  // namespace ui

class QVSwitchView : public ui::View {
 public:
  QVSwitchView(const ui::Rect& frame, const std::string& title, const std::string& iconUrl);

  bool isOn() const { return on_; }
  void setOn(bool on);
  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }
  const std::shared_ptr<QVTImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& checkerImageView() const { return checkerImageView_; }
  RUXI_CLASS(QVSwitchView, ui::View)

 private:
  bool on_ = false;
  fnd::Value userInfo_;
  std::shared_ptr<QVTImageView> imageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> checkerImageView_;
};
