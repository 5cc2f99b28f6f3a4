// QVCellImageShowing: a cell that shows network images starts loading them
// only when its list screen calls showAvatarOnTable (for the visible rows,
// once scrolling has settled).
#pragma once

#include "Platform/UI/IndexPath.h"

class FWTableView;

class QVCellImageShowing {
 public:
  virtual ~QVCellImageShowing();
  virtual void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) = 0;
};
