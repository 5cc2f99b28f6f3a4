// What the two offline lists share: the storage row ("已占用…，剩余…"), the
// refusal while the upgrade of old rows runs, the "更多" bar button and its
// sheet, and the answer of the "全部删除" question.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Platform/UI/ActionSheet.h"

class FWTableCellItem;
class FWTableViewCell;
class QVDefaultCellItem;
namespace ui {
class AlertView;
class BarButtonItem;
}  // namespace ui

namespace offline {

inline constexpr const char* kEmptyTip = "你缓存过的Ruxi会出现在这里";
inline constexpr const char* kUpgradingNotice = "正在升级数据库,\n 暂时无法操作,\n请稍后重试";
inline constexpr const char* kStorageRowIdentifier = "tipCellItem";
inline constexpr const char* kTitle = "已缓存";

// The storage row: untitled until it is displayed, not selectable.
std::shared_ptr<QVDefaultCellItem> makeStorageRow();
// Whether the item is a storage row.
bool isStorageRow(const std::shared_ptr<FWTableCellItem>& item);
// The storage row's look, with the text of this moment.
void styleStorageRow(FWTableViewCell& cell);
// The notice while the upgrade runs; YES when it showed.
bool postUpgradingAlert();
// The empty list's height: the screen below the navigation bar less 100.
unsigned long emptyTipHeight();

// A sheet's answer as a function of the tapped index.
class SheetAnswer : public ui::ActionSheetDelegate {
 public:
  explicit SheetAnswer(std::function<void(long)> answer) : answer_(std::move(answer)) {}
  void actionSheetClickedButtonAtIndex(ui::ActionSheet&, long index) override {
    if (answer_) answer_(index);
  }

 private:
  std::function<void(long)> answer_;
};

// What each offline list keeps of the above: its storage row (made on the
// first ask), the "更多" and "完成" bar items, the "更多" sheet with its answer
// and the "全部删除" question.
struct ListControls {
  const std::shared_ptr<QVDefaultCellItem>& storage() {
    if (!storageRow) storageRow = makeStorageRow();
    return storageRow;
  }

  std::shared_ptr<QVDefaultCellItem> storageRow;
  std::shared_ptr<ui::BarButtonItem> moreItem;
  std::shared_ptr<ui::BarButtonItem> doneItem;
  std::shared_ptr<ui::ActionSheet> moreSheet;
  std::shared_ptr<SheetAnswer> sheetAnswer;
  std::shared_ptr<ui::AlertView> deleteAllAlert;
};

}  // namespace offline
