/*
 * Adds an image view and a centred label to a cell's content view at construction, and fills them
 * on each show(). The caller's function decides which image names fall back to the standard
 * picture.
 */
#include "Class/RUXI-Common/Lists/EmptyTip.h"

#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

EmptyTipViews::EmptyTipViews(const ui::Rect& cellBounds, ui::View& contentView) {
  imageView_ = std::make_shared<ui::ImageView>(cellBounds);
  label_ = std::make_shared<ui::Label>(contentView.bounds());
  label_->setTextAlignment(ui::TextAlignment::Center);
  label_->setTextColor(ui::Color::lightGrayColor());
  UIViewVyAutoresizing::fullfillPrarentView(*label_);
  contentView.addSubview(imageView_);
  contentView.addSubview(label_);
}

void EmptyTipViews::show(const std::optional<std::string>& tip, const std::optional<std::string>& imageName,
                         bool (*isStandardImageName)(const std::string& name)) {
  label_->setText(tip.value_or(""));
  if (!imageName) return;
  // The image goes in first because sizeToFit takes the view's size from it.
  imageView_->setImage(ui::Image::imageNamed(isStandardImageName(*imageName) ? "common_empty" : *imageName));
  imageView_->sizeToFit();
}
