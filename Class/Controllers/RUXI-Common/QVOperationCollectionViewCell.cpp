/*
 * Fills a grid cell with an icon or a shortened number above the middle, a caption below it and an
 * optional badge beside the number. The constructor creates all the subviews once, and
 * setValuesWithCellItem then shows, hides and places them for each entry. Cells are reused, so
 * every pass sets the hidden state of the icon, number, separator and badge anew.
 */
#include "Class/Controllers/RUXI-Common/QVOperationCollectionViewCell.h"

#include <cstdio>

#include "Class/Controllers/RUXI-Common/QVBadgeView.h"
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {
std::shared_ptr<ui::Label> gridLabel(double w) {
  auto label = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 15});
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(ui::TextAlignment::Center);
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::boldSystemFont(13));
  return label;
}

// Moves a view vertically and keeps its x and size.
void setTop(ui::View& v, double top) {
  ui::Rect f = v.frame();
  v.setFrame({f.x(), top, f.width(), f.height()});
}
}  // namespace

QVOperationCollectionViewCell::QVOperationCollectionViewCell(const ui::Rect& frame) : ui::CollectionViewCell(frame) {
  double w = frame.width(), h = frame.height();
  iconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  titlelabel_ = gridLabel(w);
  subtitleLabel_ = gridLabel(w);
  splitView_ = std::make_shared<ui::ImageView>(ui::Rect{0, 10, 0.5, h - 20});
  splitView_->setBackgroundColor(UIColorRUXI::rgb255(91, 85, 78));
  splitView_->setFrame({w - 0.5, 10, 0.5, h - 20});
  badageView_ = std::make_shared<QVBadgeView>(ui::Rect{0, 0, 16, 16});
  // The list names the base type because the subviews differ in type. The badge is added last and
  // so lies on top.
  for (const std::shared_ptr<ui::View>& v : std::initializer_list<std::shared_ptr<ui::View>>{
           iconImageView_, titlelabel_, subtitleLabel_, splitView_, badageView_})
    addSubview(v);
}

std::string QVOperationCollectionViewCell::numberText(const std::string& firstTitle) {
  int32_t value = fnd::stringIntValue(firstTitle);
  if (value == 0) return "0";
  // Values up to 9999 are written in full. Above that they are counted in units of 10000 with one
  // decimal: 12345 gives "1.2万", while 10000 gives "1.0万", which the replacement shortens to "1万".
  if (value > 9999) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f万", value / 10000.0);
    return fnd::replaceAll(buf, ".0", "");
  }
  return std::to_string(value);
}

void QVOperationCollectionViewCell::setValuesWithCellItem(QVOperationCollectionCellItem& item) {
  double w = bounds().width(), h = bounds().height();
  splitView_->setHidden(!item.showSplit);
  std::string number = numberText(item.firstTitle);
  if (!item.iconName.empty()) {
    titlelabel_->setHidden(true);
    iconImageView_->setHidden(false);
    iconImageView_->setImage(ui::Image::imageNamed(item.iconName));
    iconImageView_->sizeToFit();
    ui::Size s = iconImageView_->frame().size;
    // The icon's bottom edge sits on the middle line: 24 high in a cell of 60, it spans 6 to 30.
    iconImageView_->setFrame({(w - s.width) / 2, h / 2 - s.height, s.width, s.height});
  } else {
    iconImageView_->setHidden(true);
    titlelabel_->setHidden(false);
    titlelabel_->setText(number);
    // In a cell 60 high the 15-point label runs from 13 to 28 and the caption starts at 32,
    // leaving 4 points between them.
    setTop(*titlelabel_, h / 2 - 2 - titlelabel_->frame().height());
  }
  subtitleLabel_->setText(item.subTitle);
  setTop(*subtitleLabel_, h / 2 + 2);

  if (item.type() != QVOperationCollectionCellItem::kFollowers || item.badageString.empty()) {
    badageView_->setHidden(true);
    return;
  }
  badageView_->setHidden(false);
  // From 100 up the text becomes the localized "99+", written back into the entry itself.
  if (fnd::stringIntValue(item.badageString) > 99) item.badageString = fnd::localizedString("99+");
  // The label is as wide as the cell, so the text's own width is measured to find where the digits
  // end.
  double numberWidth =
      NSStringVyLabelHeight::widthWithFontConstrainedheight(number, titlelabel_->font(), titlelabel_->frame().height());
  badageView_->setText(item.badageString);
  // Read after setText, so a size change made there is taken into account.
  ui::Rect b = badageView_->frame();
  // Centred text ends at (w + numberWidth) / 2: with w 80 and a number 20 wide that is 50, so the
  // badge starts at 52. Its bottom edge lies on the number's mid-line.
  badageView_->setFrame({(w + numberWidth) / 2 + 2, titlelabel_->frame().midY() - b.height(), b.width(), b.height()});
}
