#include "Class/RUXI-Common/Lists/QVEmptyCell.h"

#include "Class/RUXI-Common/Lists/QVEmptyCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

QVEmptyCell::QVEmptyCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)) {
  tipImageView_ = std::make_shared<ui::ImageView>(bounds());
  tipLabel_ = std::make_shared<ui::Label>(contentView()->bounds());
  tipLabel_->setTextAlignment(ui::TextAlignment::Center);
  tipLabel_->setTextColor(ui::Color::lightGrayColor());
  UIViewVyAutoresizing::fullfillPrarentView(*tipLabel_);
  UIViewTools::setWidth(*tipLabel_, UIDeviceTools::screenWidth());
  setBackgroundColor(ui::Color::clearColor());
  contentView()->addSubview(tipImageView_);
  contentView()->addSubview(tipLabel_);
}

void QVEmptyCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::setValuesWithCellItem(item);
  auto empty = std::dynamic_pointer_cast<QVEmptyCellItem>(item);
  if (!empty) return;
  tipLabel_->setText(empty->tip().value_or(""));
  if (const auto& name = empty->tipImageViewName()) {
    tipImageView_->setImage(ui::Image::imageNamed(name->empty() ? "common_empty" : *name));
    tipImageView_->sizeToFit();
  }
}
