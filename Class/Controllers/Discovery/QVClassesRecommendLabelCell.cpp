/*
 * Draws a heading as a title over a stretched pill. The constructor places the pill once from the
 * item's size, and setItem fills the title and fits it to the row.
 */
#include "Class/Controllers/Discovery/QVClassesRecommendLabelCell.h"

#include <cmath>

#include "Class/RUXI-Common/Lists/QVDefaultCellItem.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVClassesRecommendLabelCell::QVClassesRecommendLabelCell(long style, const std::string& reuseIdentifier,
                                                         const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  // Without an item both sizes are 0 until setItem gives the label its frame.
  const double width = item ? item->cellWidth() : 0;
  const double height = item ? item->cellHeight() : 0;
  auto picture = ui::Image::imageNamed(kBackgroundImage);
  // Rounded down to whole points to keep the edges sharp: in a 320 x 54 row the pill starts at x
  // 42 (from 42.5) and y 9 (from 9.5).
  backgroundImageView_ = std::make_shared<ui::ImageView>(ui::Rect{std::floor((width - kBackgroundWidth) / 2),
                                                                  std::floor((height - kBackgroundHeight) / 2),
                                                                  kBackgroundWidth, kBackgroundHeight});
  if (picture) {
    // Round ends kept, the middle stretched.
    const double cap = kCap;
    // The two 19-point ends leave 235 - 38 = 197 points of the pill to stretch.
    backgroundImageView_->setImage(picture->resizable({0, cap, 0, cap}, ui::Image::ResizingMode::Stretch));
  }
  // Put at the very back, with the title brought to the front below, so the pill cannot cover the
  // text.
  contentView()->insertSubview(backgroundImageView_, 0);
  auto label = defaultTitleLabel();
  UILabelTheme::setThemeUIType(*label, kLabelType);
  label->setFrame({0, 0, width, height});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  contentView()->bringSubviewToFront(label);
}

QVClassesRecommendLabelCell::~QVClassesRecommendLabelCell() = default;

void QVClassesRecommendLabelCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVDefaultCellItem>(item);
  // An item of another class, or one without a title, empties the label, so no earlier title
  // remains.
  defaultTitleLabel()->setText(row && row->titleString() ? *row->titleString() : std::string());
  // Only the title is laid out again; the pill keeps its place from the constructor.
  defaultTitleLabel()->setFrame({0, 0, item ? item->cellWidth() : 0, item ? item->cellHeight() : 0});
}
