// JXTestImageCellItem: the developer test row (100 points, a dark test button).
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXBaseCellItem.h"

class JXTestImageCellItem : public JXBaseCellItem {
 public:
  RUXI_CLASS(JXTestImageCellItem, JXBaseCellItem)
  void initSettings() override;
};
