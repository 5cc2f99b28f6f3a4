/*
 * Describes a ranking row of fixed height to the list and reads its raw object back as a check-in
 * entry.
 */
#include "Class/Controllers/Channels/QVTrackRankListCellItem.h"

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/Channels/QVTrackRankListCell.h"

QVTrackRankListCellItem::QVTrackRankListCellItem() {
  setCellClass<QVTrackRankListCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  // The cell falls back to the same constant when its item gives no height.
  setCellHeight(kHeight);
  setSelectable(false);
}

std::shared_ptr<QVTagTrackItem> QVTrackRankListCellItem::trackItem() const { return as<QVTagTrackItem>(); }
