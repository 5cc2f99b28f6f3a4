// QVPartHitIntroductionView: a dimmed full-screen hint (tag 201) with a
// picture and a confirm button; touches outside the button are swallowed and
// only the button dismisses it (0.2 s fades, the completion block on the
// button's dismissal).
//
// Made with initWithFrame. Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class QVPartHitIntroductionView : public ui::View {
 public:
  static constexpr long kTag = 201;
  static std::shared_ptr<QVPartHitIntroductionView> initWithFrame(const ui::Rect& frame);
  explicit QVPartHitIntroductionView(const ui::Rect& frame);
  RUXI_CLASS(QVPartHitIntroductionView, ui::View)

  const std::shared_ptr<ui::ImageView>& tipImageView();
  const std::shared_ptr<ui::Button>& touchButton();
  void fadeInIntroInView(ui::View& view, double delay, std::function<void()> completedBlock = {});
  void dismissIntroductionViewWithBlockExecuted(bool executed);
  void buttonPress(const fnd::ObjectRef& sender);

 private:
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::Button> touchButton_;
  std::function<void()> completedBlock_;
};
