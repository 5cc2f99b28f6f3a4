// ItemActionSheet: what the action sheets of either screen family built from
// items share (HJActionSheet, QVRXTActionSheet): one button per item in order,
// the last one the cancel button, the black translucent style; a chosen item
// goes, with the delegate (fwDelegate, held weakly) when it is still there, to
// the family's deliverChoice. Entering the background closes the sheet with its
// cancel index and runs nothing.
//
// Made with create (the sheet is its own platform delegate). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/ActionSheet.h"

template <class Self, class ItemClass>
class ItemActionSheet : public ui::ActionSheet, public ui::ActionSheetDelegate {
 public:
  RUXI_CLASS(ItemActionSheet, ui::ActionSheet)
  using Item = ItemClass;

  static std::shared_ptr<Self> create(const std::string& title, std::vector<std::shared_ptr<Item>> items) {
    auto sheet = std::make_shared<Self>(title, std::move(items));
    sheet->setDelegate(std::static_pointer_cast<ui::ActionSheetDelegate>(sheet));
    return sheet;
  }

  ItemActionSheet(const std::string& title, std::vector<std::shared_ptr<Item>> items)
      : ui::ActionSheet(title, nullptr, "", "", {}), items_(std::move(items)) {
    addObservers();
    setActionSheetStyle(ui::ActionSheetStyle::BlackTranslucent);
    for (const auto& item : items_) addButtonWithTitle(item ? item->buttonTitle() : "");
    setCancelButtonIndex(numberOfButtons() - 1);
  }
  ~ItemActionSheet() override { removeObservers(); }

  const std::vector<std::shared_ptr<Item>>& actionSheetItems() const { return items_; }
  void setActionSheetItems(std::vector<std::shared_ptr<Item>> items) { items_ = std::move(items); }
  fnd::ObjectRef fwDelegate() const { return fwDelegate_.lock(); }
  void setFwDelegate(const fnd::ObjectRef& d) { fwDelegate_ = d; }

  void actionSheetClickedButtonAtIndex(ui::ActionSheet&, long index) override {
    if (index < 0 || index >= static_cast<long>(items_.size())) return;
    const auto& item = items_[static_cast<size_t>(index)];
    auto delegate = fwDelegate();
    if (item && delegate) deliverChoice(*item, *delegate);
  }
  void handleApplicationDidEnteredBackground() {
    if (isVisible()) dismissWithClickedButtonIndex(cancelButtonIndex(), false);
  }
  void addObservers() {
    fnd::NotificationCenter::defaultCenter().addObserver(
        this, fnd::kApplicationDidEnterBackgroundNotification,
        [this](const fnd::Notification&) { handleApplicationDidEnteredBackground(); });
  }
  void removeObservers() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }
  bool canBecomeFirstResponder() const override { return false; }

 protected:
  // The chosen item, told to the delegate the family's way.
  virtual void deliverChoice(const Item& item, fnd::Object& delegate) = 0;

 private:
  std::vector<std::shared_ptr<Item>> items_;
  std::weak_ptr<fnd::Object> fwDelegate_;
};
