/*
 * Dims the area it covers and puts a picture and a button on it. The factory attaches the two
 * subviews, fadeInIntroInView stores the caller's block and hands the overlay to introfade, and a
 * tap on the button fades it out again and runs that block. Both subviews are made with empty
 * frames, so their layout is left to the caller.
 */
#include "Class/Controllers/RUXI-Common/QVPartHitIntroductionView.h"

#include "Class/Controllers/RUXI-Common/QVIntroFade.h"

#include "Class/Controllers/RUXI-Common/QVIntroductionView.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"

std::shared_ptr<QVPartHitIntroductionView> QVPartHitIntroductionView::initWithFrame(const ui::Rect& frame) {
  // The subviews are attached here and not in the constructor because touchButton() calls
  // shared_from_this(), which needs a shared_ptr that already owns the overlay.
  auto overlay = std::make_shared<QVPartHitIntroductionView>(frame);
  overlay->addSubview(overlay->tipImageView());
  overlay->addSubview(overlay->touchButton());
  return overlay;
}

QVPartHitIntroductionView::QVPartHitIntroductionView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::rgb(40 / 255.0, 34 / 255.0, 33 / 255.0, 0.8));
  setTag(kTag);
  setUserInteractionEnabled(true);
}

const std::shared_ptr<ui::ImageView>& QVPartHitIntroductionView::tipImageView() {
  if (!tipImageView_) tipImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  return tipImageView_;
}

const std::shared_ptr<ui::Button>& QVPartHitIntroductionView::touchButton() {
  if (!touchButton_) {
    touchButton_ = std::make_shared<ui::Button>(ui::Rect{});
    touchButton_->addTarget(std::static_pointer_cast<QVPartHitIntroductionView>(shared_from_this()),
                            &QVPartHitIntroductionView::buttonPress, ui::ControlEvent::TouchUpInside, "buttonPress:");
  }
  return touchButton_;
}

void QVPartHitIntroductionView::fadeInIntroInView(ui::View& view, double delay, std::function<void()> completedBlock) {
  completedBlock_ = std::move(completedBlock);
  introfade::fadeIn(std::static_pointer_cast<ui::View>(shared_from_this()), view, delay);
}

void QVPartHitIntroductionView::dismissIntroductionViewWithBlockExecuted(bool executed) {
  introfade::fadeOut(std::static_pointer_cast<ui::View>(shared_from_this()),
                     fnd::guard(this, [executed](QVPartHitIntroductionView& v) {
                       // Runs as the fade-out's callback, and calls the block only when executed
                       // is true and a block was given; dismissing with false fades without
                       // telling the caller.
                       if (executed && v.completedBlock_) v.completedBlock_();
                     }));
}

void QVPartHitIntroductionView::buttonPress(const fnd::ObjectRef&) { dismissIntroductionViewWithBlockExecuted(true); }
