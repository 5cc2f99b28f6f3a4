// JXTrackResultViewManager: the card that tells what a check-in earned, over
// the whole application window (the pop-up cards' shared body, PopupCard.h): "获得%ld分", then either the medal granted
// ("授予勋章：%@" and its 45-point picture, a 210-point card) or how many
// people were overtaken ("已超越了%ld人", empty at 0; a 150-point card), and
// "下次签到时间：%@" 30 points above the bottom. The card is 260 points wide,
// centred, over a black layer at 0.7; it springs open from a dot and stays
// until its close button (touch area 10 points larger on every side) fades it
// out in 0.15 s. Taps on the dimmed area do nothing.
//
// One card at a time: a show while a card is up rebuilds that card for the
// new result; a show while the spring still runs restarts the card as a dot
// and lets the running spring carry it to full size.
//
// Main thread only (getInstance itself may be called from any thread).
#pragma once

#include <cstdint>
#include <memory>

#include "Class/Controllers/RUXI-Common/PopupCard.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVTImageView;
class QVTrackResultItem;
namespace ui {
class Button;
class Label;
}  // namespace ui

class JXTrackResultViewManager : public PopupCard {
 public:
  static std::shared_ptr<JXTrackResultViewManager> getInstance() { return sharedInstance<JXTrackResultViewManager>(); }
  JXTrackResultViewManager();
  RUXI_CLASS(JXTrackResultViewManager, PopupCard)

  static constexpr double kContentWidth = 260;
  static constexpr double kHeightWithMedal = 210;
  static constexpr double kHeightWithoutMedal = 150;
  static constexpr double kDismissDuration = 0.15;

  // Stores the result, sizes the card (210 with a medal, else 150) and shows it.
  void showWithTrackResultItem(const std::shared_ptr<QVTrackResultItem>& item);
  void show();
  // The three steps of show.
  void setupContentUI();
  void setupUI();
  void scaleAnimation();
  // The close button's action: dismisses with animation.
  void close(const fnd::ObjectRef& sender);
  // Fades out in kDismissDuration, or goes at once.
  void dismissWithAnimated(bool animated) override;

  // Whether a result has a medal (the record's medal carries a name).
  static bool hasMedal(const QVTrackResultItem& item);

  const std::shared_ptr<QVTrackResultItem>& trackResultItem() const { return trackResultItem_; }
  double contentWidth() const { return contentWidth_; }
  double contentHeight() const { return contentHeight_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& descriptionLabel() const { return descriptionLabel_; }
  const std::shared_ptr<ui::Label>& medalNameLabel() const { return medalNameLabel_; }
  const std::shared_ptr<QVTImageView>& medalImageView() const { return medalImageView_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }

  // Back to idle (tests).
  void resetForTesting();

 private:
  std::shared_ptr<QVTrackResultItem> trackResultItem_;
  double contentWidth_ = kContentWidth;
  double contentHeight_ = kHeightWithoutMedal;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> medalNameLabel_;
  std::shared_ptr<QVTImageView> medalImageView_;
  std::shared_ptr<ui::Label> dateLabel_;
};
