/*
 * Draws a gap row as a themed image the size of the item, with the title label near its bottom
 * edge; both frames are computed once, at construction.
 */
#include "Class/RUXI-Common/Lists/QVSeparatorCell.h"

#include "Class/RUXI-Common/Lists/QVSeparatorCellItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSeparatorCell::QVSeparatorCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  double w = item ? item->cellWidth() : 320;
  // Without an item the gap has no height.
  double h = item ? item->cellHeight() : 0;
  gapImageView_ = std::make_shared<ui::ImageView>(RoundedRectMake(0, 0, w, h));
  UIImageViewTheme::setThemeUIType(*gapImageView_, "|Root|Border|SeperatorBorderImageView");
  gapImageView_->setUserInteractionEnabled(false);
  // Index 0 puts the image behind the other subviews, so it does not cover the title.
  insertSubview(gapImageView_, 0);
  // Leaves 5 points under the title: in a 40-point gap it runs from y 15 to 35.
  defaultTitleLabel()->setFrame(ui::Rect{16, h - 25, 304, 20});
  UILabelTheme::setThemeUIType(*defaultTitleLabel(), "|Root|TableView|GroupTableHeaderTitle");
}
