/*
 * Fits the inherited image view to the row and themes it whenever an item is set, so a reused cell
 * follows its new item.
 */
#include "Class/RUXI-Common/Lists/QVSingleImageCell.h"

#include "Class/RUXI-Common/Lists/QVSingleImageCellItem.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIImage+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

void QVSingleImageCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVSingleImageCellItem>(item);
  // For another item type this class leaves the frame and theme alone.
  if (!it) return;
  defaultImageView()->setFrame(ui::Rect{0, 0, it->cellWidth(), it->cellHeight()});
  UIImageViewTheme::setThemeUIType(*defaultImageView(), it->imageTheme());
}
