/*
 * Keeps one spinner per cell and matches it to the item's showSpinner at each fill; a later change
 * to the item shows only after another fill.
 */
#include "Class/RUXI-Common/Lists/QVMoreCollectionCell.h"

#include "Class/RUXI-Common/Lists/QVMoreCollectionCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/ActivityIndicatorView.h"

QVMoreCollectionCell::QVMoreCollectionCell(const ui::Rect& frame) : QVBaseCollectionCell(frame) {
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame(bounds());
  spinner_->setContentMode(ui::ContentMode::Center);
  UIViewVyAutoresizing::fullfillPrarentView(*spinner_);
  contentView()->addSubview(spinner_);
}

void QVMoreCollectionCell::setValuesWithCellItem(const std::shared_ptr<QVBaseCollectionCellItem>& item) {
  QVBaseCollectionCell::setValuesWithCellItem(item);
  // Null for an item of another type, which stops the spinner.
  auto more = std::dynamic_pointer_cast<QVMoreCollectionCellItem>(item);
  if (more && more->showSpinner()) {
    spinner_->startAnimating();
  } else {
    // Needed for reuse, as the last item may have left it running.
    spinner_->stopAnimating();
  }
}
