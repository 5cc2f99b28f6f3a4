/*
 * Shows an item's two strings as a bold title with a grey subtitle. setItem fills in the texts and
 * the subtitle's colours, while itemDidSet sets only the labels' vertical positions.
 */
#include "Class/RUXI-Common/Lists/QVVerticalDetailCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/QVVerticalDetailCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

QVVerticalDetailCell::QVVerticalDetailCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : QVSubtitleCell(style, reuseIdentifier, item) {
  defaultTitleLabel()->setFont(ui::Font::boldSystemFont(15));
}

void QVVerticalDetailCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVSubtitleCell::setItem(item);
  auto it = std::dynamic_pointer_cast<QVVerticalDetailCellItem>(item);
  if (!it) return;
  // These texts come after the base's setItem, so they replace what it put in the labels.
  defaultTitleLabel()->setText(it->defaultTitleStr().value_or(""));
  defaultSubtitleLabel1()->setText(it->subTitleStr().value_or(""));
  defaultSubtitleLabel1()->setTextColor(ui::Color::lightGrayColor());
  // The same grey when highlighted keeps the subtitle from changing colour.
  defaultSubtitleLabel1()->setHighlightedTextColor(ui::Color::lightGrayColor());
}

void QVVerticalDetailCell::itemDidSet(const std::shared_ptr<FWTableCellItem>& item) {
  // Replaces the subtitle-count layout entirely.
  double h = item ? item->cellHeight() : 80;
  // The pair counts as 40 points high whatever the labels measure: a height of 80 puts the title's
  // top at 20, and 65 gives 12.5, rounded down to 12.
  UIViewTools::setTop(*defaultTitleLabel(), std::floor((h - 40) * 0.5));
  UIViewTools::setTop(*defaultSubtitleLabel1(), UIViewTools::bottom(*defaultTitleLabel()) + 5);
}
