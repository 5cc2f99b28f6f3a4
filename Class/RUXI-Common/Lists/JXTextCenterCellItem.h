// JXTextCenterCellItem: the centred text row of the publishing lists.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/JXDefaultCellItem.h"

class JXTextCenterCellItem : public JXDefaultCellItem {
 public:
  RUXI_CLASS(JXTextCenterCellItem, JXDefaultCellItem)
  void initSettings() override;
};
