// QVRecommendIntroView: the 44-point bar under the navigation bar that tells a
// user with a thin timeline that recommended content waits: an icon, the text,
// a confirm button ("确定") and a close button (its touch area 10 points wider
// on every side). The bar only lays itself out and reports the two buttons
// through its blocks, each called with the bar; a block never set does nothing.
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
class Label;
}  // namespace ui

class QVRecommendIntroView : public ui::View {
 public:
  using Block = std::function<void(QVRecommendIntroView&)>;
  static constexpr double kHeight = 44;
  static constexpr const char* kText = "小Ru发现您的新鲜事过少，精心准备了更多有趣内容，快去看看吧~";

  explicit QVRecommendIntroView(const ui::Rect& frame);
  RUXI_CLASS(QVRecommendIntroView, ui::View)

  void addConfirmBlockCancelBlock(Block confirm, Block cancel);
  void confirmButtonClick();
  void cancelButtonClick();

  const std::shared_ptr<ui::ImageView>& iconImageView() const { return iconImageView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Button>& okButton() const { return okButton_; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }

 private:
  std::shared_ptr<ui::ImageView> iconImageView_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> okButton_;
  std::shared_ptr<ui::Button> cancelButton_;
  Block confirmBlock_;
  Block cancelBlock_;
};
