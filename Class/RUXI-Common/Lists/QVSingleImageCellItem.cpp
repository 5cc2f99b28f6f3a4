/*
 * Turns one theme path into both the base item's image name and the stored theme that
 * QVSingleImageCell applies.
 */
#include "Class/RUXI-Common/Lists/QVSingleImageCellItem.h"

#include "Class/RUXI-Common/Lists/QVSingleImageCell.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIImage+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

// The image name is looked up only here; setImageTheme later changes the stored path but not that
// name.
QVSingleImageCellItem::QVSingleImageCellItem(const std::string& imageTheme, int32_t uiType)
    : QVDefaultCellItem(std::nullopt, UIImageTheme::imageNameWithThemeUIType(imageTheme), uiType, std::string()),
      imageTheme_(imageTheme) {
  setCellAccessoryType(0);
  setCellClass<QVSingleImageCell>();
  setSelectable(false);
  setCellSelectionStyle(0);
}
