/*
 * Builds the spinner once per cell and starts it when an item is filled in, whatever the item
 * holds.
 */
#include "Class/RUXI-Common/Lists/QVLoadingCollectionCell.h"

#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/ActivityIndicatorView.h"

QVLoadingCollectionCell::QVLoadingCollectionCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame(bounds());
  spinner_->setContentMode(ui::ContentMode::Center);
  // The cell may be made with an empty frame, so the spinner must grow with its parent to fill it.
  UIViewVyAutoresizing::fullfillPrarentView(*spinner_);
  contentView()->addSubview(spinner_);
}

void QVLoadingCollectionCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  spinner_->startAnimating();
}
