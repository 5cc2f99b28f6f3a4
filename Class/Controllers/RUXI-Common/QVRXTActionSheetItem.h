// QVRXTActionSheetItem: one choice of an action sheet (the first screen family's); its fields are the
// family-independent ActionSheetChoice.
#pragma once

#include "Class/Controllers/RUXI-Common/ActionSheetChoice.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRXTActionSheetItem : public ActionSheetChoice<QVRXTActionSheetItem> {
 public:
  using ActionSheetChoice::ActionSheetChoice;
  RUXI_CLASS(QVRXTActionSheetItem, fnd::Object)
};
