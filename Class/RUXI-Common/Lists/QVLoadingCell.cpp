/*
 * Adds one spinner at construction and runs it from the fill path; nothing is read from the item
 * here.
 */
#include "Class/RUXI-Common/Lists/QVLoadingCell.h"

#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/ActivityIndicatorView.h"

QVLoadingCell::QVLoadingCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)) {
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame(bounds());
  spinner_->setContentMode(ui::ContentMode::Center);
  // The frame above comes from the bounds at construction, so the spinner has to resize with the
  // row afterwards.
  UIViewVyAutoresizing::fullfillPrarentView(*spinner_);
  contentView()->addSubview(spinner_);
}

void QVLoadingCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::setValuesWithCellItem(item);
  spinner_->startAnimating();
}
