/*
 * Adds a badge button to the default row and keeps it in step with a QVBadgeCellItem. The
 * constructor picks the kind of button, from a theme or from a style number, and centres it
 * vertically at x 0. setItem then fills the badge and puts it at the right, using the item's
 * cellWidth, which must be right by then.
 */
#include "Class/RUXI-Common/Lists/QVBadgeCell.h"

#include "Class/Controllers/RUXI-Common/QVBadgeButton.h"
#include "Class/RUXI-Common/Lists/QVBadgeCellItem.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVBadgeCell::QVBadgeCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  defaultTitleLabel()->setFont(ui::Font::boldSystemFont(15));
  auto it = std::dynamic_pointer_cast<QVBadgeCellItem>(item);
  // These fallbacks serve an item of another type or none; 19 in a 55-point row puts the badge at
  // y 18.
  double side = it ? it->badgeSide() : 19;
  double h = item ? item->cellHeight() : 55;
  ui::Rect frame{0, (h - side) * 0.5, side, side};
  if (it && it->badgeTheme()) {
    badgeView_ = std::make_shared<QVBadgeButton>(frame, std::string_view(*it->badgeTheme()));
  } else {
    badgeView_ = std::make_shared<QVBadgeButton>(frame, static_cast<unsigned>(it ? it->badgeStyle() : 0));
  }
  addSubview(badgeView_);
}

QVBadgeCell::~QVBadgeCell() = default;

void QVBadgeCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVBadgeCellItem>(item);
  if (!it) return;
  badgeView_->setBadgeString(it->badgeString().value_or(""));
  badgeView_->setStyle(static_cast<unsigned>(it->badgeStyle()));
  double side = it->badgeSide();
  double h = it->cellHeight();
  ui::Rect f = badgeView_->frame();
  if (it->badgeTheme()) {
    UIButtonTheme::setThemeUIType(*badgeView_, *it->badgeTheme());
    // A themed badge keeps its current width and takes just its height from the item, while the
    // other branch makes it square.
    badgeView_->setFrame(RoundedRectMake(f.origin.x, (h - side) * 0.5, f.size.width, side));
    // In a 320-point row the right edge lands at 305.
    UIViewTools::setRight(*badgeView_, it->cellWidth() - 15);
  } else {
    badgeView_->setFrame(RoundedRectMake(f.origin.x, (h - side) * 0.5, side, side));
    // In a 320-point row the centre lands at 294, whatever the badge's width.
    UIViewTools::setLeft(*badgeView_, it->cellWidth() - 26 - UIViewTools::width(*badgeView_) * 0.5);
  }
}
