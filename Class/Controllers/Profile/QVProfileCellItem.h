// QVProfileCellItem: the square header row of a person's profile (as high as
// the screen is wide), shared by the profile's list pages. Setting the person
// derives the centre block's height (113, plus the signature's height and 5 when
// there is a signature, plus 20 for any verification) and whether the block
// must move up to leave room for the verification text.
//
// Main thread only.
#pragma once

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"

class QVProfileCellItem : public QVDefaultCellItem {
 public:
  QVProfileCellItem();
  RUXI_CLASS(QVProfileCellItem, QVDefaultCellItem)

  // A person derives the heights; any other object is kept as it is.
  void setRawObject(const fnd::Value& object) override;

  double profileInfoHeight() const { return profileInfoHeight_; }
  double signatureHeight() const { return signatureHeight_; }
  bool shouldOffSetInfoView() const { return shouldOffSetInfoView_; }

 private:
  double profileInfoHeight_ = 0;
  double signatureHeight_ = 0;
  bool shouldOffSetInfoView_ = false;
};
