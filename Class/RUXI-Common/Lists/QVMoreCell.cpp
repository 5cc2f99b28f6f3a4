#include "Class/RUXI-Common/Lists/QVMoreCell.h"

#include "Class/RUXI-Common/Lists/QVMoreCellItem.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Color.h"

QVMoreCell::QVMoreCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : QVHJBaseCell(style, std::move(reuseIdentifier)) {
  setBackgroundColor(ui::Color::clearColor());
  spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  spinner_->setFrame(bounds());
  spinner_->setContentMode(ui::ContentMode::Center);
  UIViewVyAutoresizing::fullfillPrarentView(*spinner_);
  contentView()->addSubview(spinner_);
}

void QVMoreCell::setValuesWithCellItem(const std::shared_ptr<QVHJBaseCellItem>& item) {
  QVHJBaseCell::setValuesWithCellItem(item);
  auto more = std::dynamic_pointer_cast<QVMoreCellItem>(item);
  if (more && more->showSpinner()) {
    spinner_->startAnimating();
  } else {
    spinner_->stopAnimating();
  }
}
