// QVRXTActionSheet: the platform's action sheet built from items (the sheet
// itself is ItemActionSheet, shared with HJActionSheet). A chosen item goes to
// the delegate when it adopts QVTActionSheetDelegate; the screen base then
// performs the item's selector on itself.
//
// Made with create (the sheet is its own platform delegate). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/ItemActionSheet.h"
#include "Class/Controllers/RUXI-Common/QVRXTActionSheetItem.h"

class QVRXTActionSheet : public ItemActionSheet<QVRXTActionSheet, QVRXTActionSheetItem> {
 public:
  using ItemActionSheet::ItemActionSheet;
  RUXI_CLASS(QVRXTActionSheet, ui::ActionSheet)

 protected:
  void deliverChoice(const Item& item, fnd::Object& delegate) override;
};
