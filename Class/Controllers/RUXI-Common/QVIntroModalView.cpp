/*
 * Shows a picture with a clear button over the window and runs a stored block once it is
 * dismissed. Showing stores the block, rebuilds the button and hands the view to the shared fade;
 * a press goes through the dismissal with true, and the block runs from the callback given to the
 * fade-out. Showing and dismissing both call shared_from_this(), so a shared_ptr must already own
 * the view.
 */
#include "Class/Controllers/RUXI-Common/QVIntroModalView.h"

#include "Class/Controllers/RUXI-Common/QVAppShellServices.h"
#include "Class/Controllers/RUXI-Common/QVIntroFade.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Window.h"

QVIntroModalView::QVIntroModalView(const ui::Rect& frame) : ui::ImageView(frame) {
  setBackgroundColor(ui::Color::clearColor());
  setUserInteractionEnabled(true);
}

QVIntroModalView::~QVIntroModalView() { fnd::RunLoop::main().cancelPerforms(this); }

void QVIntroModalView::showIntroViewWithButtonFameAfterDelayBgImageNameFinishBlock(const ui::Rect& buttonFrame,
                                                                                   double /*delay*/,
                                                                                   const std::string& bgImageName,
                                                                                   std::function<void()> finishBlock) {
  finishBlock_ = std::move(finishBlock);
  setAlpha(0);
  setImage(ui::Image::imageNamed(bgImageName));
  // The view can be shown again: the earlier button goes first, so only the one at the new frame
  // stays.
  if (invisibleButton_) invisibleButton_->removeFromSuperview();
  invisibleButton_ = std::make_shared<ui::Button>(buttonFrame);
  invisibleButton_->setBackgroundColor(ui::Color::clearColor());
  invisibleButton_->addTarget(std::static_pointer_cast<QVIntroModalView>(shared_from_this()),
                              &QVIntroModalView::invisibleButtonPress, ui::ControlEvent::TouchUpInside,
                              "invisibleButtonPress:");
  addSubview(invisibleButton_);
  auto window = QVAppShellServices::applicationWindow();
  // Without a window the call ends here at alpha 0, with the block stored but not run.
  if (!window) return;
  introfade::fadeIn(std::static_pointer_cast<ui::View>(shared_from_this()), *window, 0);
}

void QVIntroModalView::dismissIntroViewWithBlockExecuted(bool executed) {
  introfade::fadeOut(std::static_pointer_cast<ui::View>(shared_from_this()),
                     fnd::guard(this, [executed](QVIntroModalView& v) {
                       // Calling an empty std::function throws, so a missing block is tested for
                       // as well as the flag.
                       if (executed && v.finishBlock_) v.finishBlock_();
                     }));
}

void QVIntroModalView::invisibleButtonPress(const fnd::ObjectRef&) { dismissIntroViewWithBlockExecuted(true); }
