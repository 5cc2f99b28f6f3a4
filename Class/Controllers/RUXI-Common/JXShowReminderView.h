// JXShowReminderView: the second family's notice pop-up, on the pop-up cards'
// shared body (PopupCard.h). One shared object lays a dimming layer over the
// application window with, in its middle, a white card holding a close button, a large title, the message paragraphs (bulleted when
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

#include "Class/Controllers/RUXI-Common/PopupCard.h"
#include "Platform/Foundation/ClassRegistry.h"

class JXShowReminderButtonItem;
namespace ui {
class Button;
class Label;
}  // namespace ui

class JXShowReminderView : public PopupCard {
 public:
  static std::shared_ptr<JXShowReminderView> getInstance() { return sharedInstance<JXShowReminderView>(); }
  JXShowReminderView();
  RUXI_CLASS(JXShowReminderView, PopupCard)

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
  // Over 0.15 s (animated: the card fades too) or 0.1 s the status bar shows
  // and the pop-up fades; then the dimming layer and the card go.
  void dismissWithAnimated(bool animated) override;

  const std::string& topTitle() const { return topTitle_; }
  void setTopTitle(std::string t) { topTitle_ = std::move(t); }
  const Items& buttonArray() const { return buttonArray_; }
  void setButtonArray(Items items) { buttonArray_ = std::move(items); }
  const std::vector<std::string>& messageArray() const { return messageArray_; }
  void setMessageArray(std::vector<std::string> m) { messageArray_ = std::move(m); }
  const std::shared_ptr<ui::Button>& closeButton() const { return closeButton_; }
  const std::shared_ptr<ui::Label>& topLabel() const { return topLabel_; }
  const std::shared_ptr<ui::View>& seperateLine() const { return seperateLine_; }
  const std::shared_ptr<ui::View>& horizeLine() const { return horizeLine_; }

  // Back to hidden (tests).
  void resetForTesting();

 private:
  void setupUI();
  std::string topTitle_;
  Items buttonArray_;
  std::vector<std::string> messageArray_;
  std::shared_ptr<ui::Button> closeButton_;
  std::shared_ptr<ui::Label> topLabel_;
  std::shared_ptr<ui::View> seperateLine_;
  std::shared_ptr<ui::View> horizeLine_;
};
