// JXShowReminderView: the second family's notice pop-up. One shared object lays
// a dimming layer over the application window with, in its middle, a white card
// holding a close button, a large title, the message paragraphs (bulleted when
// there are several) and one or two text buttons along the bottom. The card
// springs open from a point; a button runs its item's block and closes the
// pop-up.
//
// Every showing builds the card anew (a showing while the previous spring still
// runs starts a fresh spring) and every closing drops the card, so views never
// stack up across showings.
//
// Main thread only (getInstance itself may be called from any thread).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"

namespace ui {
class Button;
class Label;
class View;
}  // namespace ui
class JXShowReminderButtonItem;

class JXShowReminderView : public QVSingletonObject {
 public:
  static std::shared_ptr<JXShowReminderView> getInstance() { return sharedInstance<JXShowReminderView>(); }
  JXShowReminderView();
  RUXI_CLASS(JXShowReminderView, QVSingletonObject)

  static constexpr const char* kSpringKey = "layerScaleSpringAnimation";
  // How long the stand-in's opening spring takes to settle.
  static constexpr double kSpringDuration = 0.5;

  using Items = std::vector<std::shared_ptr<JXShowReminderButtonItem>>;
  // Stores the four values, lays the dimming layer over the window, builds the
  // card and springs it open.
  void setShowReminderViewWithtopTitleButtonArrayMessageArrIsbgViewEnable(const std::string& topTitle,
                                                                          const Items& buttons,
                                                                          const std::vector<std::string>& messages,
                                                                          bool bgViewEnable);

  void closeButtonClick(const fnd::ObjectRef& sender);
  void leftButtonAction();
  void rightButtonAction();
  // Closes when a tap outside the card is allowed.
  void viewDidTap(const fnd::ObjectRef& sender);
  // Over 0.15 s (animated: the card fades too) or 0.1 s the status bar shows
  // and the pop-up fades; then the dimming layer and the card go.
  void dismissWithAnimated(bool animated);

  const std::string& topTitle() const { return topTitle_; }
  void setTopTitle(std::string t) { topTitle_ = std::move(t); }
  const Items& buttonArray() const { return buttonArray_; }
  void setButtonArray(Items items) { buttonArray_ = std::move(items); }
  const std::vector<std::string>& messageArray() const { return messageArray_; }
  void setMessageArray(std::vector<std::string> m) { messageArray_ = std::move(m); }
  bool isbgViewEnable() const { return isbgViewEnable_; }
  void setIsbgViewEnable(bool v) { isbgViewEnable_ = v; }
  bool isScaleAnimaing() const { return isScaleAnimaing_; }
  const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
  const std::shared_ptr<ui::View>& backGroudView() const { return backGroudView_; }
  const std::shared_ptr<ui::View>& contentView() const { return contentView_; }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
  const std::shared_ptr<ui::View>& seperateLine() const { return seperateLine_; }
  const std::shared_ptr<ui::View>& horizeLine() const { return horizeLine_; }

  // Back to hidden (tests).
  void resetForTesting();

 private:
  void makeContainer();
  void setupUI();
  void scaleAnimation();
  std::string topTitle_;
  Items buttonArray_;
  std::vector<std::string> messageArray_;
  bool isbgViewEnable_ = false;
  bool isScaleAnimaing_ = false;
  uint64_t springGeneration_ = 0;
  std::shared_ptr<ui::View> containerView_;
  std::shared_ptr<ui::View> backGroudView_;
  std::shared_ptr<ui::View> contentView_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::Label> topLabel_;
  std::shared_ptr<ui::View> seperateLine_;
  std::shared_ptr<ui::View> horizeLine_;
};
