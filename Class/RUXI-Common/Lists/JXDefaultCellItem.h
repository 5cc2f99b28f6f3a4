// JXDefaultCellItem: the plain text row of the publishing lists.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

class JXDefaultCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXDefaultCellItem, JXBaseCellItem)
  void initSettings() override;
};
