// The one body of the two cards that pop up over the application window:
// JXTrackResultViewManager (what a check-in earned) and JXShowReminderView (the
// second family's notice).
//
// PopupCard: a shared object that lays a dimming layer (black at 0.7 over the
// window's bounds, the screen's without a window) topmost on the application
// window, with a white card (corners of 5 points, clipped) in it; springs the
// card open from a dot; closes on a tap of the dimmed area only when
// isbgViewEnable; and on closing forgets the layer and the card at once (so a
// showing during the fade builds its own), fades them out and removes them.
// Each card derives from it and keeps only what differs: its name, the card's
// place and content, whether a showing during a running spring lets that
// spring carry the new card or starts a fresh one, and how it fades out.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "Platform/UI/Geometry.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

namespace ui {
class View;
}

class PopupCard : public QVSingletonObject {
 public:
  RUXI_CLASS(PopupCard, QVSingletonObject)

  static constexpr const char* kSpringKey = "layerScaleSpringAnimation";
  // How long the stand-in's opening spring takes to settle.
  static constexpr double kSpringDuration = 0.5;

  // The dimmed area's tap: closes, animated, only when isbgViewEnable.
  void viewDidTap(const fnd::ObjectRef& sender);
  virtual void dismissWithAnimated(bool animated) = 0;

  bool isbgViewEnable() const { return isbgViewEnable_; }
  void setIsbgViewEnable(bool v) { isbgViewEnable_ = v; }
  bool isScaleAnimaing() const { return isScaleAnimaing_; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<ui::View>& backGroudView() const { return backGroudView_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

 protected:
  // The layer and a card with that frame, each made when missing; the card in
  // the layer and the layer topmost on the window (also when already up).
  void layOverWindow(const ui::Rect& cardFrame);
  // The card becomes a dot and springs to full size. keepRunningSpring: a
  // spring still running carries it (no second spring); else a running spring
  // is dropped and a fresh one starts.
  void springOpen(bool keepRunningSpring);
  // Forgets the layer and the card, then over `duration` seconds (0: at once)
  // shows the status bar and fades the dimmed area (and the card when
  // fadeCard); then both leave the window.
  void fadeOut(double duration, bool fadeCard);
  // Off the window and forgotten, not springing, no closing by a tap.
  void resetCard();

 private:
  bool isbgViewEnable_ = false;
  bool isScaleAnimaing_ = false;
  uint64_t springGeneration_ = 0;
  std::shared_ptr<ui::View> containerView_;
  std::shared_ptr<ui::View> backGroudView_;
  std::shared_ptr<ui::View> contentView_;
};
