#include "Class/Controllers/RUXI-Common/QVRXTActionSheet.h"

#include "Class/Controllers/RUXI-Common/QVTActionSheetDelegate.h"
#include "Platform/Foundation/NotificationCenter.h"

std::shared_ptr<QVRXTActionSheet> QVRXTActionSheet::create(const std::string& title,
                                                           std::vector<std::shared_ptr<Item>> items) {
  auto sheet = std::make_shared<QVRXTActionSheet>(title, std::move(items));
  sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(sheet));
  return sheet;
}

QVRXTActionSheet::QVRXTActionSheet(const std::string& title, std::vector<std::shared_ptr<Item>> items)
    : ui::ActionSheet(title, nullptr, "", "", {}), items_(std::move(items)) {
  addObservers();
  setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  for (const auto& item : items_) addButtonWithTitle(item ? item->buttonTitle() : "");
  setCancelButtonIndex(numberOfButtons() - 1);
}

QVRXTActionSheet::~QVRXTActionSheet() { removeObservers(); }

void QVRXTActionSheet::addObservers() {
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, fnd::kApplicationDidEnterBackgroundNotification,
      [this](const fnd::Notification&) { handleApplicationDidEnteredBackground(); });
}

void QVRXTActionSheet::removeObservers() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void QVRXTActionSheet::handleApplicationDidEnteredBackground() {
  if (isVisible()) dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

void QVRXTActionSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet&, long index) {
  if (index < 0 || index >= static_cast<long>(items_.size())) return;
  const auto& item = items_[static_cast<size_t>(index)];
  auto delegate = fwDelegate();
  auto* receiver = dynamic_cast<QVTActionSheetDelegate*>(delegate.get());
  if (!item || !receiver) return;
  receiver->actionSheetWillPerformSelectorWithUserInfo(shared_from_this(), item->selector(), item->userInfo());
}
