// HJActionSheetItem: one choice of a second-family action sheet; its fields are the
// family-independent ActionSheetChoice.
#pragma once

#include "Class/Controllers/RUXI-Common/ActionSheetChoice.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJActionSheetItem : public ActionSheetChoice<HJActionSheetItem> {
 public:
  using ActionSheetChoice::ActionSheetChoice;
  RUXI_CLASS(HJActionSheetItem, fnd::Object)
};
