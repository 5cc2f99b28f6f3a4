// QVRXTActionSheet: the platform's action sheet built from items: one button
// per item in order, the last one the cancel button. A chosen item goes to the
// delegate (fwDelegate, held weakly) when it adopts QVTActionSheetDelegate; the
// screen base then performs the item's selector on itself. Entering the
// background closes the sheet with its cancel index and runs nothing.
//
// Made with create (the sheet is its own platform delegate). Main thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Class/Controllers/RUXI-Common/QVRXTActionSheetItem.h"
#include "Platform/UI/ActionSheet.h"
#include "Platform/Foundation/ClassRegistry.h"

class QVRXTActionSheet : public ui::ActionSheet, public ui::ActionSheetDelegate {
 public:
  using Item = QVRXTActionSheetItem;
  static std::shared_ptr<QVRXTActionSheet> create(const std::string& title, std::vector<std::shared_ptr<Item>> items);
  QVRXTActionSheet(const std::string& title, std::vector<std::shared_ptr<Item>> items);
  ~QVRXTActionSheet() override;
  RUXI_CLASS(QVRXTActionSheet, ui::ActionSheet)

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
