// JXBaseCellItem: the base row of the second family's publishing lists: a
// swipe row with a thin separator line (hidden or 4 points thick on request)
// on a white background, without accessory.
#pragma once

#include "Class/RUXI-Common/Lists/QVSwipeCellItem.h"

class JXBaseCellItem : public QVSwipeCellItem {
 public:
  RUXI_CLASS(JXBaseCellItem, QVSwipeCellItem)
  void initSettings() override;

  bool seperatorLineHidden() const { return seperatorLineHidden_; }
  void setSeperatorLineHidden(bool v) { seperatorLineHidden_ = v; }
  bool seperatorLineFat() const { return seperatorLineFat_; }
  void setSeperatorLineFat(bool v) { seperatorLineFat_ = v; }

 private:
  bool seperatorLineHidden_ = false;
  bool seperatorLineFat_ = false;
};
