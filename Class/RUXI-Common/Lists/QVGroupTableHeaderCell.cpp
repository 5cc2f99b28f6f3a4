/*
 * Turns the themed row into a group header. The constructor moves the separator, takes out the
 * views a header doesn't use and picks one of two backgrounds from the item; setItem then applies
 * the item's own font, colour and centring.
 */
#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCell.h"

#include "Class/RUXI-Common/Lists/QVGroupTableHeaderCellItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVGroupTableHeaderCell::QVGroupTableHeaderCell(long style, const std::string& reuseIdentifier,
                                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  auto line = separatorLineImageView();
  UIViewTools::setLeft(*line, 0);
  UIViewTools::setBottom(*line, UIViewTools::bottom(*contentView()) - 1);
  if (topShadowImageView()) topShadowImageView()->removeFromSuperview();
  defaultAccessoryImageView()->removeFromSuperview();
  setAccessoryView(nullptr);
  // Removal only takes the view off the screen. The base still holds its pointer, so inherited
  // code can go on using it.
  defaultImageView()->removeFromSuperview();
  // The title ends 6 points above the bottom: with the bottom at 45 it runs from 19 to 39.
  defaultTitleLabel()->setFrame(ui::Rect{13, UIViewTools::bottom(*this) - 26, 304, 20});
  UILabelTheme::setThemeUIType(*defaultTitleLabel(), "|Root|TableView|GroupTableHeaderTitle");
  auto header = std::dynamic_pointer_cast<QVGroupTableHeaderCellItem>(item);
  // Decided once, at construction; setItem doesn't switch the background.
  if (header && header->whiteBackground()) {
    contentView()->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
    // Font and colour follow the theme type so that they replace its styling.
    defaultTitleLabel()->setFont(UIFontRUXI::ruxiFontHuge());
    defaultTitleLabel()->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  } else {
    double w = item ? item->cellWidth() : 320;
    double h = item ? item->cellHeight() : 36;
    borderImageView_ = std::make_shared<ui::ImageView>(RoundedRectMake(0, 0, w, h));
    UIImageViewTheme::setThemeUIType(*borderImageView_, "|Root|Border|SeperatorBorderImageView");
    borderImageView_->setUserInteractionEnabled(false);
    // Index 0 puts the border behind the title and separator.
    contentView()->insertSubview(borderImageView_, 0);
  }
}

void QVGroupTableHeaderCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVGroupTableHeaderCellItem>(item);
  if (!it) return;
  // An unset font or colour leaves the label's current one in place.
  if (it->textFont()) defaultTitleLabel()->setFont(it->textFont());
  if (it->textColor()) defaultTitleLabel()->setTextColor(it->textColor());
  // In a 45-point row the 20-point title is moved to run from 12.5 to 32.5.
  if (it->textCenter()) UIViewTools::setMiddleY(*defaultTitleLabel(), it->cellHeight() * 0.5);
}
