#include "Class/Controllers/Share/RXShareActivityViewItem.h"

#include "Platform/Foundation/Localization.h"

RXShareActivityViewItem::RXShareActivityViewItem(fnd::ObjectRef originItem) : originItem_(std::move(originItem)) {}

void RXShareActivityViewItem::setActivityType(unsigned long type) {
  activityType_ = type;
  shareEntries_.clear();
  if (type != 0) return;
  for (unsigned long share : {kShareWeChatFriends, kShareWeChatMoment, kShareWeibo, kShareQQFriends, kShareCopyLink})
    shareEntries_.push_back(shareEntryWithType(share));
}

void RXShareActivityViewItem::setOperationType(unsigned long mask) {
  operationEntries_.clear();
  static constexpr unsigned long kOrder[] = {0x1,   0x2,   0x20,   0x10,   0x40,   0x100,  0x80,    0x200,
                                             0x400, 0x800, 0x1000, 0x2000, 0x4000, 0x8000, 0x10000, 0x20000};
  for (unsigned long bit : kOrder)
    if (mask & bit) operationEntries_.push_back(operationEntryWithType(bit));
}

RXShareActivityViewItem::Entry RXShareActivityViewItem::shareEntryWithType(unsigned long type) {
  struct Row {
    const char* icon;
    const char* title;
  };
  static constexpr Row kRows[] = {{"shareactivity_sina", "新浪微博"},
                                  {"shareactivity_wechat_friends", "微信好友"},
                                  {"shareactivity_wechat_moment", "微信朋友圈"},
                                  {"shareactivity_qq_friends", "QQ好友"},
                                  {"shareactivity_link", "复制链接"}};
  Entry entry;
  entry.type = type;
  if (type < std::size(kRows)) {
    entry.iconImageName = kRows[type].icon;
    entry.titleName = fnd::localizedString(kRows[type].title);
  }
  return entry;
}

RXShareActivityViewItem::Entry RXShareActivityViewItem::operationEntryWithType(unsigned long bit) {
  struct Row {
    unsigned long bit;
    const char* icon;
    const char* title;
  };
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
  Entry entry;
  entry.type = bit;
  for (const Row& row : kRows)
    if (row.bit == bit) {
      entry.iconImageName = row.icon;
      entry.titleName = fnd::localizedString(row.title);
    }
  return entry;
}
