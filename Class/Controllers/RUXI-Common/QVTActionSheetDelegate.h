// QVTActionSheetDelegate: what a first-family action sheet tells its delegate
// when an item is chosen: the item's selector and user info.
#pragma once

#include <string>

#include "Platform/Foundation/Value.h"

class QVTActionSheetDelegate {
 public:
  virtual ~QVTActionSheetDelegate() = default;
  virtual void actionSheetWillPerformSelectorWithUserInfo(const fnd::ObjectRef& sheet, const std::string& selector,
                                                          const fnd::Value& userInfo) = 0;
};
