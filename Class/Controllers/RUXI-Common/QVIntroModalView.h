// QVIntroModalView: a picture over the whole window with an invisible hit
// area; a tap in the area fades it out and runs its finish block. It shares
// the fades of the other first-use overlays (QVIntroFade).
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/ImageView.h"

namespace ui {
class Button;
}

class QVIntroModalView : public ui::ImageView {
 public:
  explicit QVIntroModalView(const ui::Rect& frame);
  // Cancels the delayed performs aimed at the overlay.
  ~QVIntroModalView() override;
  RUXI_CLASS(QVIntroModalView, ui::ImageView)

  // Shows the named picture over the application delegate's window, with a
  // clear button at `buttonFrame` that dismisses it (running the block); the
  // delay is not used: the fade in starts at once.
  void showIntroViewWithButtonFameAfterDelayBgImageNameFinishBlock(const ui::Rect& buttonFrame, double delay,
                                                                   const std::string& bgImageName,
                                                                   std::function<void()> finishBlock);
  void dismissIntroViewWithBlockExecuted(bool executed);
  void invisibleButtonPress(const fnd::ObjectRef& sender);
  const std::shared_ptr<ui::Button>& invisibleButton() const { return invisibleButton_; }

 private:
  std::function<void()> finishBlock_;
  std::shared_ptr<ui::Button> invisibleButton_;
};
