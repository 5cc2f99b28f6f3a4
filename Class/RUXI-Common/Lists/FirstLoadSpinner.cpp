/*
 * Keeps at most one spinner per list: repeated shows reuse it, while a show after dismiss makes a
 * new one with the list's frame at that moment.
 */
#include "Class/RUXI-Common/Lists/FirstLoadSpinner.h"

#include "Platform/UI/ActivityIndicatorView.h"

FirstLoadSpinner::~FirstLoadSpinner() {
  if (spinner_) spinner_->removeFromSuperview();
}

void FirstLoadSpinner::show(ui::View& list) {
  if (!spinner_) {
    spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
    spinner_->setFrame(list.frame());
    spinner_->setAutoresizingMask(list.autoresizingMask());
    spinner_->setUserInteractionEnabled(false);
  }
  // A list without a parent leaves the spinner unattached; a later show attaches it.
  if (!spinner_->superviewPtr()) {
    if (auto parent = list.superview()) parent->addSubview(spinner_);
  }
  spinner_->startAnimating();
}

void FirstLoadSpinner::dismiss() {
  if (!spinner_) return;
  spinner_->stopAnimating();
  spinner_->removeFromSuperview();
  spinner_.reset();
}
