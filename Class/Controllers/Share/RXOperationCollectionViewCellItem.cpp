/*
 * Makes a row entry from one operation bit by searching a fixed table that pairs the bit with an
 * icon name and a title key, localized as the entry is made.
 */
#include "Class/Controllers/Share/RXOperationCollectionViewCellItem.h"

#include "Class/Controllers/Share/RXOperationCollectionViewCell.h"
#include "Platform/Foundation/Localization.h"

RUXI_COLLECTION_CELL_LINK(RXOperationCollectionViewCell)

std::shared_ptr<RXOperationCollectionViewCellItem> RXOperationCollectionViewCellItem::cellItemWithType(
    unsigned long bit) {
  struct Row {
    unsigned long bit;
    const char* icon;
    const char* title;
  };
  // Keyed by bit, not by position, because the bits have gaps: 0x4 and 0x8 have no row.
  static constexpr Row kRows[] = {
      {0x1, "shareactivity_operation_dowload", "缓存"},       {0x2, "shareactivity_operation_gift", "送礼物"},
      {0x10, "shareactivity_operation_report", "举报"},       {0x20, "shareactivity_operation_delete", "删除"},
      {0x40, "shareactivity_operation_block", "过滤"},        {0x80, "shareactivity_operation_hot", "推荐"},
      {0x100, "shareactivity_operation_hot", "取消推荐"},     {0x200, "shareactivity_operation_pinned", "置顶"},
      {0x400, "shareactivity_operation_pinned", "取消置顶"},  {0x800, "shareactivity_operation_pinned", "频道置顶"},
      {0x1000, "shareactivity_operation_pinned", "取消置顶"}, {0x2000, "shareactivity_operation_pinned", "分享专辑"},
      {0x4000, "shareactivity_operation_block", "取消喜欢"},  {0x8000, "shareactivity_operation_dowload", "全部缓存"},
      {0x10000, "shareactivity_operation_edit", "编辑专辑"},  {0x20000, "shareactivity_operation_manage", "管理内容"},
  };
  auto item = cellItem<RXOperationCollectionViewCellItem>();
  item->setType(bit);
  // The whole value is compared, so a mask such as 0x3 matches neither 0x1 nor 0x2 and the entry
  // keeps its type with an empty icon and title. The bits in the table are distinct, so at most
  // one row applies.
  for (const Row& row : kRows)
    if (row.bit == bit) {
      item->setIconImageName(row.icon);
      item->setTitleName(fnd::localizedString(row.title));
    }
  return item;
}
