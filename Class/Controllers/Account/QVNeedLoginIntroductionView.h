// QVNeedLoginIntroductionView: the full-area placeholder shown instead of
// content that needs an account: a picture filling the area below an optional
// title bar, a title picture 56 points from its top and the "立即登录"
// button (200 x 45) 50 points above its bottom, which runs the screen's block
// (the screen asks the login gate there). With a title bar the picture starts
// 64 points down (44 below system 7.0): a white 20-point strip, then the title.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVNeedLoginIntroductionView : public ui::View {
 public:
  using LoginBlock = std::function<void(const fnd::ObjectRef&)>;

  static constexpr double kButtonWidth = 200;
  static constexpr double kButtonHeight = 45;
  static constexpr double kButtonBottomMargin = 50;
  static constexpr double kTitleImageTop = 56;

  // initWithFrame:showTitle:loginBlock:
  QVNeedLoginIntroductionView(const ui::Rect& frame, bool showTitle, LoginBlock loginBlock);
  // initWithFrame:loginBlock: (no title bar)
  QVNeedLoginIntroductionView(const ui::Rect& frame, LoginBlock loginBlock);
  RUXI_CLASS(QVNeedLoginIntroductionView, ui::View)

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<ui::ImageView>& titleImageView() const { return titleImageView_; }
  const std::shared_ptr<ui::Button>& loginButton() const { return loginButton_; }
  const LoginBlock& loginBlock() const { return loginBlock_; }

  // The button's action: runs the block with a nil argument.
  void loginButtonAction();

 private:
  std::string title_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<ui::ImageView> titleImageView_;
  std::shared_ptr<ui::Button> loginButton_;
  LoginBlock loginBlock_;
};
