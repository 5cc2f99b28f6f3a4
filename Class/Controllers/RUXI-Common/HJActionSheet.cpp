#include "Class/Controllers/RUXI-Common/HJActionSheet.h"

#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "Platform/Foundation/NotificationCenter.h"

std::shared_ptr<HJActionSheet> HJActionSheet::create(const std::string& title,
                                                     std::vector<std::shared_ptr<Item>> items) {
  auto sheet = std::make_shared<HJActionSheet>(title, std::move(items));
  sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(sheet));
  return sheet;
}

HJActionSheet::HJActionSheet(const std::string& title, std::vector<std::shared_ptr<Item>> items)
    : ui::ActionSheet(title, nullptr, "", "", {}), items_(std::move(items)) {
  addObservers();
  setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
  for (const auto& item : items_) addButtonWithTitle(item ? item->buttonTitle() : "");
  setCancelButtonIndex(numberOfButtons() - 1);
}

HJActionSheet::~HJActionSheet() { removeObservers(); }

void HJActionSheet::addObservers() {
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, fnd::kApplicationDidEnterBackgroundNotification,
      [this](const fnd::Notification&) { handleApplicationDidEnteredBackground(); });
}

void HJActionSheet::removeObservers() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

void HJActionSheet::handleApplicationDidEnteredBackground() {
  if (isVisible()) dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

void HJActionSheet::actionSheetClickedButtonAtIndex(ui::ActionSheet&, long index) {
  if (index < 0 || index >= static_cast<long>(items_.size())) return;
  const auto& item = items_[static_cast<size_t>(index)];
  auto delegate = fwDelegate();
  if (!item || !delegate || item->selector().empty()) return;
  if (!NSObjectTools::respondsToSelector(*delegate, item->selector())) return;
  NSObjectTools::performSelector(*delegate, item->selector(), fnd::Array{item->userInfo()});
}
