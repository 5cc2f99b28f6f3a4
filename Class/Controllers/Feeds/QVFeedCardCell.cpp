/*
 * Builds the picture, text label and button label once in the constructor, then setItem fills and
 * places them for each row the cell is given. The sizes come from the row item, which measures
 * text when its card is set, so nothing is measured here. The download waits for
 * showAvatarOnTableIndexPath.
 */
#include "Class/Controllers/Feeds/QVFeedCardCell.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVFeedCardCellItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVFeedCardItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Screen.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVFeedCardCell::QVFeedCardCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double width = ui::Screen::main().size().width;
  // The picture's side is the screen width, the same figure QVFeedCardCellItem adds into the row
  // height, so the two must change together.
  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, 0, width, width});
  photoImageView_->setUserInteractionEnabled(false);
  photoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  photoImageView_->setClipsToBounds(true);
  contentView()->addSubview(photoImageView_);
  const double margin = QVFeedCardCellItem::kTextMargin;
  detailLabel_ = std::make_shared<ui::Label>(ui::Rect{margin, width + margin, width - 2 * margin, 0});
  UILabelTheme::setThemeUIType(*detailLabel_, "|Root|Feeds|PostFeedCaptionLabel");
  contentView()->addSubview(detailLabel_);
  // Only the height of 40 outlives setItem. The row ends 55 below the button's top, which leaves
  // 15 under it.
  textButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 0, 40});
  UIButtonTheme::setThemeUIType(*textButton_, "|Root|Feeds|FeedCardButton");
  textButton_->setUserInteractionEnabled(false);
  contentView()->addSubview(textButton_);
}

void QVFeedCardCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto cardRow = std::dynamic_pointer_cast<QVFeedCardCellItem>(item);
  auto card = item ? item->as<QVFeedCardItem>() : nullptr;
  photoImageView_->loadLocalImageWithImageUrl(card ? card->imageUrl() : std::nullopt);
  ui::Rect text = detailLabel_->frame();
  text.size.height = cardRow ? cardRow->textHeight() : 0;
  detailLabel_->setFrame(text);
  detailLabel_->setText(card ? card->detail().value_or("") : "");
  const double buttonWidth = cardRow ? cardRow->buttonWidth() : 0;
  // A cell not laid out yet has no width, so the screen's is used. The floor keeps x whole: a
  // width of 320 and a button of 95 give 112, not 112.5.
  const double cellWidth = bounds().width() > 0 ? bounds().width() : ui::Screen::main().size().width;
  textButton_->setFrame({std::floor((cellWidth - buttonWidth) / 2), text.maxY() + QVFeedCardCellItem::kTextMargin,
                         buttonWidth, textButton_->frame().height()});
  textButton_->setTitle(card ? card->buttonText().value_or("") : "", 0);
}

void QVFeedCardCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  // The row at this path may be of another kind by now; then nothing is loaded.
  auto card = std::dynamic_pointer_cast<QVFeedCardCellItem>(table.itemForIndexPath(indexPath));
  auto item = card ? card->as<QVFeedCardItem>() : nullptr;
  if (item) photoImageView_->loadImageWithImageUrl(item->imageUrl());
}
