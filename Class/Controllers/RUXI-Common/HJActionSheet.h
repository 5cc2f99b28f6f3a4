// HJActionSheet: the second family's action sheet built from items (the sheet
// itself is ItemActionSheet, shared with QVRXTActionSheet). A chosen item's
// selector is performed on the delegate with the item's user info when the
// delegate answers it (NSObjectTools).
//
// Made with create (the sheet is its own platform delegate). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/HJActionSheetItem.h"
#include "Class/Controllers/RUXI-Common/ItemActionSheet.h"

class HJActionSheet : public ItemActionSheet<HJActionSheet, HJActionSheetItem> {
 public:
  using ItemActionSheet::ItemActionSheet;
  RUXI_CLASS(HJActionSheet, ui::ActionSheet)

 protected:
  void deliverChoice(const Item& item, fnd::Object& delegate) override;
};
