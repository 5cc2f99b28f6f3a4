// JXShowReminderButtonItem: one button of the reminder pop-up: its title and
// the block run when it is pressed (nil: the button only closes the pop-up).
// The first item also says whether the message texts are centred.
#pragma once

#include <functional>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class JXShowReminderButtonItem : public fnd::Object {
 public:
  JXShowReminderButtonItem() = default;
  JXShowReminderButtonItem(std::string title, std::function<void()> action)
      : buttonTitle_(std::move(title)), buttonAction_(std::move(action)) {}
  RUXI_CLASS(JXShowReminderButtonItem, fnd::Object)

  const std::string& buttonTitle() const { return buttonTitle_; }
  void setButtonTitle(std::string t) { buttonTitle_ = std::move(t); }
  const std::function<void()>& buttonAction() const { return buttonAction_; }
  void setButtonAction(std::function<void()> a) { buttonAction_ = std::move(a); }
  bool isMessageCenter() const { return isMessageCenter_; }
  void setIsMessageCenter(bool v) { isMessageCenter_ = v; }

 private:
  std::string buttonTitle_;
  std::function<void()> buttonAction_;
  bool isMessageCenter_ = false;
};
