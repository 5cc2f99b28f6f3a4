/*
 * Stacks an image view and a separating band, both as wide as the screen. The constructor makes
 * the views, with the image still at zero size; setValuesWithCellItem then gives the image its
 * picture and height and moves the band below it. The image frame must be set before the band,
 * which is placed from its bottom edge.
 */
#include "Class/RUXI-Common/Lists/JXSingleImageViewCell.h"

#include "Class/RUXI-Common/Lists/JXSingleImageViewCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+JX.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"

JXSingleImageViewCell::JXSingleImageViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : JXBaseCell(style, std::move(reuseIdentifier)) {
  singleImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  singleImageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
  singleImageView_->setClipsToBounds(true);
  bottomSepareateView_ = std::make_shared<ui::View>(ui::Rect{0, 0, UIDeviceTools::screenWidth(), 10});
  bottomSepareateView_->setBackgroundColor(UIColorJX::JXLineColor());
  contentView()->addSubview(singleImageView_);
  contentView()->addSubview(bottomSepareateView_);
}

void JXSingleImageViewCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  JXBaseCell::setValuesWithCellItem(item);
  auto single = std::dynamic_pointer_cast<JXSingleImageViewCellItem>(item);
  if (!single) return;
  singleImageView_->setImage(ui::Image::imageNamed(single->singleImageName().value_or("topic_banner")));
  // The height comes from the item unchecked, so whoever makes the item sets it. With 60 the band
  // covers 60 to 70, which fills the item's default 70-point row.
  singleImageView_->setFrame({0, 0, UIDeviceTools::screenWidth(), single->imageHeight()});
  UIViewTools::setTop(*bottomSepareateView_, UIViewTools::bottom(*singleImageView_));
}
