/*
 * Narrows the large row's content area by 40 points and fills the space to its right with an empty
 * view level with the photo.
 */
#include "Class/RUXI-Common/Lists/QVDefaultLargeWithOperationCell.h"

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVDefaultLargeWithOperationCell::QVDefaultLargeWithOperationCell(long style, const std::string& reuseIdentifier,
                                                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultLargeCell(style, reuseIdentifier, item) {
  auto& content = defaultContentView();
  UIViewTools::setWidth(*content, UIDeviceTools::screenWidth() - 120 - 40);
  const ui::Rect photo = photoImageView()->frame();
  // Read after the narrowing, as the operation area starts where the content now ends.
  double left = content->frame().maxX();
  double cellWidth = item ? item->cellWidth() : UIDeviceTools::screenWidth();
  // The 40 makes up for the container's offset from the row. With screen and cell 320 wide and a
  // 70-point photo, left is 295 and the width 55.
  defaultOperationView_ =
      std::make_shared<ui::View>(ui::Rect{left, photo.minY(), cellWidth + 40 - left - 10, photo.height()});
  containerView()->addSubview(defaultOperationView_);
}

QVDefaultLargeWithOperationCell::~QVDefaultLargeWithOperationCell() = default;
