/*
 * Sets the row's list behaviour over the base settings: as high as the screen, selectable, without
 * separator line or default white background.
 */
#include "Class/Controllers/Publish/JXPublishIndexTopCellItem.h"

#include "Class/Controllers/Publish/JXPublishIndexTopCell.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

RUXI_HJ_CELL_LINK(JXPublishIndexTopCell)

void JXPublishIndexTopCellItem::initSettings() {
  JXBaseCellItem::initSettings();
  setDefaultWhiteBgColor(false);
  setSeperatorLineHidden(true);
  setSelectable(true);
  setCellHeight(UIDeviceTools::screenHeight());
}
