#include "Class/RUXI-Common/Lists/FWTableCellItem.h"

#include "Class/RUXI-Common/Lists/FWTableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

FWTableCellItem::FWTableCellItem() : cellClass_(FWCellClass::of<FWTableViewCell>()) {
  cellWidth_ = UIDeviceTools::screenWidth();
}

FWTableCellItem::~FWTableCellItem() = default;

void FWTableCellItem::reloadRawObject() {
  fnd::Value same = rawObject_;
  setRawObject(same);
}

const std::string& FWTableCellItem::identifier() {
  if (!identifier_) identifier_ = "Cell" + cellClass_.name + "Identifier";
  return *identifier_;
}
