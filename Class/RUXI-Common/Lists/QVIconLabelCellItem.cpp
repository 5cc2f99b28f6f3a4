/*
 * Sets up a default cell item so that its row is selectable and shown by a QVIconLabelCell.
 */
#include "Class/RUXI-Common/Lists/QVIconLabelCellItem.h"

#include "Class/RUXI-Common/Lists/QVIconLabelCell.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVIconLabelCellItem::QVIconLabelCellItem(std::optional<std::string> title, std::optional<std::string> imageName)
    : QVDefaultCellItem(std::move(title), std::move(imageName), 0, std::string()) {
  setCellAccessoryType(0);
  setCellClass<QVIconLabelCell>();
  // The cell reads this height only in its constructor, to size the icon's frame.
  setCellHeight(80);
  setSelectable(true);
  setCellSelectionStyle(1);
}
