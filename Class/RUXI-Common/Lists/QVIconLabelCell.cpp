/*
 * Places the icon and title of a default cell once, at construction, using the item's height.
 */
#include "Class/RUXI-Common/Lists/QVIconLabelCell.h"

#include "Class/RUXI-Common/Lists/QVIconLabelCellItem.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVIconLabelCell::QVIconLabelCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Without an item the height falls back to 80, the value QVIconLabelCellItem sets.
  defaultImageView()->setFrame(ui::Rect{15, 0, 30, item ? item->cellHeight() : 80});
  defaultImageView()->setContentMode(ui::ContentMode::Left);
  UILabelTheme::setThemeUIType(*defaultTitleLabel(), "|Root|TableView|Subtitle|TitleLabel");
  // Reads the icon's right edge, 15 + 30 = 45, so the icon frame must be set first.
  UIViewTools::setLeft(*defaultTitleLabel(), UIViewTools::right(*defaultImageView()));
}
