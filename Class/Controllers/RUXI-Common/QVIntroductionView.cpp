/*
 * Builds a hint overlay in two steps and routes its gestures into one dismissal. The factories
 * make the object and then call setUp, which wires the overlay's own tap and creates the dark box;
 * the box in turn creates the picture and the label. Fading in stores the completion block, and
 * taps and swipes end in dismissIntroductionViewWithBlockExecuted, which passes that block's call
 * to the fade-out.
 */
#include "Class/Controllers/RUXI-Common/QVIntroductionView.h"

#include "Class/Controllers/RUXI-Common/QVIntroFade.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/FWThemeCenter.h"

std::shared_ptr<QVIntroductionView> QVIntroductionView::initWithFrame(const ui::Rect& frame) {
  auto overlay = std::make_shared<QVIntroductionView>(frame);
  // This can't move into the constructor: shared_from_this() has no owner there yet, and a virtual
  // call would not reach a subclass's setUp.
  overlay->setUp();
  return overlay;
}

std::shared_ptr<QVIntroductionView> QVIntroductionView::initWithBlackSquareFrame(const ui::Rect& frame) {
  auto overlay = initWithFrame(frame);
  // The setUp run inside initWithFrame has already made the box with a radius of 8, so the corners
  // are squared afterwards.
  overlay->blackBgView()->layer().setCornerRadius(0);
  overlay->blackBgView()->setBackgroundColor(ui::Color::blackColor()->withAlpha(0.8));
  overlay->attachSwipe();
  return overlay;
}

QVIntroductionView::QVIntroductionView(const ui::Rect& frame) : ui::Button(frame) {
  setTag(kTag);
  setBackgroundColor(ui::Color::clearColor());
  setUserInteractionEnabled(true);
}

void QVIntroductionView::setUp() {
  auto self = std::static_pointer_cast<QVIntroductionView>(shared_from_this());
  addTarget(self, &QVIntroductionView::buttonPressed, ui::ControlEvent::TouchUpInside, "buttonPressed:");
  addSubview(blackBgView());
}

// The first call also wires a tap target through shared_from_this(), so it needs a shared owner
// too. Later calls return the same box, with whatever changes callers have made to it.
const std::shared_ptr<ui::View>& QVIntroductionView::blackBgView() {
  if (!blackBgView_) {
    blackBgView_ = std::make_shared<ui::View>(ui::Rect{});
    blackBgView_->setBackgroundColor(ui::Color::blackColor()->withAlpha(0.8));
    blackBgView_->layer().setCornerRadius(8);
    // The box keeps clipping off: the picture and label lie in overlay coordinates.
    blackBgView_->setClipsToBounds(false);
    // The box lies over the overlay, so it gets its own tap action leading to the same handler as
    // the overlay's.
    UIViewVyTouch::addTargetTapAction(*blackBgView_, std::static_pointer_cast<QVIntroductionView>(shared_from_this()),
                                      &QVIntroductionView::buttonPressed, "buttonPressed:");
    blackBgView_->addSubview(tipImageView());
    blackBgView_->addSubview(label());
  }
  return blackBgView_;
}

const std::shared_ptr<ui::ImageView>& QVIntroductionView::tipImageView() {
  if (!tipImageView_) tipImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  return tipImageView_;
}

const std::shared_ptr<ui::Label>& QVIntroductionView::label() {
  if (!label_) {
    label_ = std::make_shared<ui::Label>(ui::Rect{});
    FWThemeCenter::getInstance()->setLabelWithThemeUIType(*label_, "|Root|Introduction|Label");
  }
  return label_;
}

const std::shared_ptr<ui::SwipeGestureRecognizer>& QVIntroductionView::swipGestureRecognizer() {
  if (!swipGestureRecognizer_) {
    swipGestureRecognizer_ = std::make_shared<ui::SwipeGestureRecognizer>(
        std::static_pointer_cast<QVIntroductionView>(shared_from_this()), &QVIntroductionView::didSwipe, "didSwipe:");
    // One recognizer takes both directions, and didSwipe treats them alike.
    swipGestureRecognizer_->setDirection(ui::SwipeDirection::Left | ui::SwipeDirection::Right);
  }
  return swipGestureRecognizer_;
}

void QVIntroductionView::attachSwipe() {
  blackBgView()->addGestureRecognizer(swipGestureRecognizer());
  addGestureRecognizer(swipGestureRecognizer());
}

void QVIntroductionView::fadeInIntroInView(ui::View& view, double delay, std::function<void()> completedBlock) {
  // Each call replaces the stored block; leaving the argument out clears an earlier one.
  completedBlock_ = std::move(completedBlock);
  introfade::fadeIn(std::static_pointer_cast<ui::View>(shared_from_this()), view, delay);
}

void QVIntroductionView::dismissIntroductionViewWithBlockExecuted(bool executed) {
  introfade::fadeOut(std::static_pointer_cast<ui::View>(shared_from_this()),
                     fnd::guard(this, [executed](QVIntroductionView& v) {
                       if (executed && v.completedBlock_) v.completedBlock_();
                     }));
}

// Taps and swipes pass true and so run the block; passing false to the dismissal fades the overlay
// out without it.
void QVIntroductionView::buttonPressed(const fnd::ObjectRef&) { dismissIntroductionViewWithBlockExecuted(true); }

void QVIntroductionView::didSwipe(const fnd::ObjectRef&) { dismissIntroductionViewWithBlockExecuted(true); }
