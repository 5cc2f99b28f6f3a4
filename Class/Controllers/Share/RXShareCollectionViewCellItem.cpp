/*
 * Makes a share entry by using its type as the index into a table of icon names and title keys,
 * localized as the entry is made.
 */
#include "Class/Controllers/Share/RXShareCollectionViewCellItem.h"

#include <iterator>

#include "Class/Controllers/Share/RXShareCollectionViewCell.h"
#include "Platform/Foundation/Localization.h"

RUXI_COLLECTION_CELL_LINK(RXShareCollectionViewCell)

std::shared_ptr<RXShareCollectionViewCellItem> RXShareCollectionViewCellItem::cellItemWithType(unsigned long type) {
  struct Row {
    const char* icon;
    const char* title;
  };
  // A row's position is its share type, so the order must follow 0 to 4; moving a row would give
  // types the wrong icon and title.
  static constexpr Row kRows[] = {{"shareactivity_sina", "新浪微博"},
                                  {"shareactivity_wechat_friends", "微信好友"},
                                  {"shareactivity_wechat_moment", "微信朋友圈"},
                                  {"shareactivity_qq_friends", "QQ好友"},
                                  {"shareactivity_link", "复制链接"}};
  auto item = cellItem<RXShareCollectionViewCellItem>();
  item->setType(type);
  // Type 5 or above would read past the table.
  if (type < std::size(kRows)) {
    item->setIconImageName(kRows[type].icon);
    item->setTitleName(fnd::localizedString(kRows[type].title));
  }
  return item;
}
