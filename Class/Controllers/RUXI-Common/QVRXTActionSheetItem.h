// QVRXTActionSheetItem: one choice of an action sheet: its button title, the
// selector (a registered message name, may be empty) to run when chosen and
// the one argument passed to it. destructive is kept and not used.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Value.h"

class QVRXTActionSheetItem : public fnd::Object {
 public:
  QVRXTActionSheetItem() = default;
  QVRXTActionSheetItem(std::string title, std::string selector, fnd::Value userInfo = {})
      : buttonTitle_(std::move(title)), selector_(std::move(selector)), userInfo_(std::move(userInfo)) {}
  RUXI_CLASS(QVRXTActionSheetItem, fnd::Object)

  // A new "取消" item with no selector and no user info.
  static std::shared_ptr<QVRXTActionSheetItem> cancelActionSheetItem() {
    return std::make_shared<QVRXTActionSheetItem>("取消", "");
  }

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
