// JXGroupHeaderCellItem: a group header row (clear, not selectable, no separator).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

class JXGroupHeaderCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXGroupHeaderCellItem, JXBaseCellItem)
  void initSettings() override;

  // A 35-point header for the profile-editing lists: the separator across the
  // full width, the title in the 16-point system font, black, 10 points from
  // the left edge.
  static std::shared_ptr<JXGroupHeaderCellItem> groupHeaderCellItemForModifyInfoWithTitle(
      std::optional<std::string> title);
};
