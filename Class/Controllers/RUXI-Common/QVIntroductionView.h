// QVIntroductionView: a first-use hint over a screen: a transparent overlay
// that is one tap target (tag 200), with a dark box holding a picture and a
// label. It fades in over 0.2 s, stays until a tap (or a left or right swipe
// once made with initWithBlackSquareFrame), fades out over 0.2 s, runs its
// completion block when the dismissal asks for it, and removes itself.
//
// Made with initWithFrame or initWithBlackSquareFrame (targets need the
// overlay's shared ownership). Main thread only.
#pragma once

#include "Class/Controllers/RUXI-Common/QVIntroFade.h"

#include <functional>
#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/Button.h"

namespace ui {
class ImageView;
class Label;
class SwipeGestureRecognizer;
}  // namespace ui

class QVIntroductionView : public ui::Button {
 public:
  static constexpr long kTag = 200;
  static constexpr double kFadeDuration = introfade::kFadeDuration;

  static std::shared_ptr<QVIntroductionView> initWithFrame(const ui::Rect& frame);
  static std::shared_ptr<QVIntroductionView> initWithBlackSquareFrame(const ui::Rect& frame);
  explicit QVIntroductionView(const ui::Rect& frame);
  RUXI_CLASS(QVIntroductionView, ui::Button)

  // Made on first use with a zero frame.
  const std::shared_ptr<ui::View>& blackBgView();
  const std::shared_ptr<ui::ImageView>& tipImageView();
  const std::shared_ptr<ui::Label>& label();
  const std::shared_ptr<ui::SwipeGestureRecognizer>& swipGestureRecognizer();
  const std::function<void()>& completedBlock() const { return completedBlock_; }

  // Stores the block, puts the overlay at alpha 0 into the view and fades it
  // in after the delay (the block is not run by the fade-in).
  void fadeInIntroInView(ui::View& view, double delay, std::function<void()> completedBlock = {});
  // Fades out, then runs the block when asked and one is set, then leaves its superview.
  void dismissIntroductionViewWithBlockExecuted(bool executed);
  void buttonPressed(const fnd::ObjectRef& sender);
  void didSwipe(const fnd::ObjectRef& sender);

 protected:
  // Targets and the black box (called once after making).
  virtual void setUp();
  void attachSwipe();

 private:
  std::shared_ptr<ui::View> blackBgView_;
  std::shared_ptr<ui::ImageView> tipImageView_;
  std::shared_ptr<ui::Label> label_;
  std::shared_ptr<ui::SwipeGestureRecognizer> swipGestureRecognizer_;
  std::function<void()> completedBlock_;
};
