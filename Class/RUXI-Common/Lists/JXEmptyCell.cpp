/*
 * Places the tip label by measuring it together with the tip image, then hides the image. The base
 * class fills both views first, and the label must be fitted to its text before its height and
 * centre are used.
 */
#include "Class/RUXI-Common/Lists/JXEmptyCell.h"

#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

JXEmptyCell::JXEmptyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVEmptyCell(style, std::move(reuseIdentifier)) {
  tipLabel()->setAutoresizingMask(ui::Autoresizing::None);
  tipLabel()->setBackgroundColor(ui::Color::clearColor());
  tipLabel()->setNumberOfLines(0);
}

void JXEmptyCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVEmptyCell::setValuesWithCellItem(item);
  if (!item) return;
  auto& label = *tipLabel();
  auto& image = *tipImageView();
  label.sizeToFit();
  UIViewTools::setMiddleX(label, UIDeviceTools::screenWidth() * 0.5);
  // For a 300-point row, a 100-point image and a 20-point label, the image starts at 80 and the
  // label at 180.
  UIViewTools::setTop(image, (item->cellHeight() - UIViewTools::height(image) - 20 - UIViewTools::height(label)) * 0.5);
  UIViewTools::setMiddleX(image, UIDeviceTools::screenWidth() * 0.5);
  UIViewTools::setTop(label, UIViewTools::bottom(image));
  image.setHidden(true);
}
