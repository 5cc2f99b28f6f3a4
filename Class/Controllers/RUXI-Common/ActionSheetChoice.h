// ActionSheetChoice: what an action-sheet item of either screen family holds:
// its button title, the selector (a registered message name, may be empty) to
// run when chosen and the one argument passed to it. destructive is kept and
// not used. Each family's item class derives from it under its own name.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

template <class Self>
class ActionSheetChoice : public fnd::Object {
 public:
  RUXI_CLASS(ActionSheetChoice, fnd::Object)

  ActionSheetChoice() = default;
  ActionSheetChoice(std::string title, std::string selector, fnd::Value userInfo = {})
      : buttonTitle_(std::move(title)), selector_(std::move(selector)), userInfo_(std::move(userInfo)) {}

  // A new "取消" item with no selector and no user info.
  static std::shared_ptr<Self> cancelActionSheetItem() { return std::make_shared<Self>("取消", ""); }

  const std::string& buttonTitle() const { return buttonTitle_; }
  void setButtonTitle(std::string t) { buttonTitle_ = std::move(t); }
  const std::string& selector() const { return selector_; }
  void setSelector(std::string s) { selector_ = std::move(s); }
  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }
  bool destructive() const { return destructive_; }
  void setDestructive(bool d) { destructive_ = d; }

 private:
  std::string buttonTitle_;
  std::string selector_;
  fnd::Value userInfo_;
  bool destructive_ = false;
};
