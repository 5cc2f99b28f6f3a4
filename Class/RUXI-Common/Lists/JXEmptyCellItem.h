// JXEmptyCellItem: the empty row of the request-driven lists: its text alone, centred where it would stand under an image.
#pragma once

#include <optional>
#include <string>

#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"

class JXEmptyCellItem : public QVEmptyCellItem {
 public:
  RUXI_CLASS(JXEmptyCellItem, QVEmptyCellItem)
  void initSettings() override;
};
