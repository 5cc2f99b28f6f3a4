// QVProfileVerifyView: the verification marks beside a person's name: the
// product's own verified mark (a button its owner attaches an action to), the
// microblog icon and the QQ-microblog icon, side by side with 5-point gaps.
// Its width follows the marks shown, so its owner can centre or align it.
//
// Main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/View.h"

class QVPersonItem;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVProfileVerifyView : public ui::View {
 public:
  // The frame's height sets the marks' vertical centre.
  explicit QVProfileVerifyView(const ui::Rect& frame);
  RUXI_CLASS(QVProfileVerifyView, ui::View)

  // The action runs when the own verified mark is tapped (touch up inside).
  void addTargetRuxiVerifyAction(const fnd::ObjectRef& target, ui::ActionFn action);
  void updateWithPersonItem(const std::shared_ptr<QVPersonItem>& person);
  // Off: only the product's own mark shows, whatever the person's microblog
  // flags say (the person is left as it is). On by default.
  bool showsMicroblogMarks() const { return showsMicroblogMarks_; }
  void setShowsMicroblogMarks(bool v) { showsMicroblogMarks_ = v; }

  const std::shared_ptr<ui::Button>& ruxiVerifyButton() const { return ruxiVerifyButton_; }
  const std::shared_ptr<ui::ImageView>& sinaVerifyImageView() const { return sinaVerifyImageView_; }
  const std::shared_ptr<ui::ImageView>& qqWeiboVerifyImageView() const { return qqWeiboVerifyImageView_; }

 private:
  std::shared_ptr<ui::Button> ruxiVerifyButton_;
  std::shared_ptr<ui::ImageView> sinaVerifyImageView_;
  std::shared_ptr<ui::ImageView> qqWeiboVerifyImageView_;
  bool showsMicroblogMarks_ = true;
};
