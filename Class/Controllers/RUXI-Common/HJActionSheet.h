// HJActionSheet: the second family's action sheet built from items: one button
// per item in order, the last one the cancel button. A chosen item's selector
// is performed on the delegate (fwDelegate, held weakly) with the item's user
// info when the delegate answers it (NSObjectTools). Entering the background
// closes the sheet with its cancel index and runs nothing.
//
// Made with create (the sheet is its own platform delegate). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/HJActionSheetItem.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/Foundation/ClassRegistry.h"

class HJActionSheet : public ui::ActionSheet, public ui::ActionSheetDelegate {
 public:
  using Item = HJActionSheetItem;
  static std::shared_ptr<HJActionSheet> create(const std::string& title, std::vector<std::shared_ptr<Item>> items);
  HJActionSheet(const std::string& title, std::vector<std::shared_ptr<Item>> items);
  ~HJActionSheet() override;
  RUXI_CLASS(HJActionSheet, ui::ActionSheet)

  const std::vector<std::shared_ptr<Item>>& actionSheetItems() const { return items_; }
  void setActionSheetItems(std::vector<std::shared_ptr<Item>> items) { items_ = std::move(items); }
  fnd::ObjectRef fwDelegate() const { return fwDelegate_.lock(); }
  void setFwDelegate(const fnd::ObjectRef& d) { fwDelegate_ = d; }

  void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, long index) override;
  void handleApplicationDidEnteredBackground();
  void addObservers();
  void removeObservers();
  bool canBecomeFirstResponder() const override { return false; }

 private:
  std::vector<std::shared_ptr<Item>> items_;
  std::weak_ptr<fnd::Object> fwDelegate_;
};
