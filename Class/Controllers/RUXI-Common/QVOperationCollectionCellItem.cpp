/*
 * Makes grid entries headed by a number text or an icon; both factories turn the separator on and
 * let setType look up the caption.
 */
#include "Class/Controllers/RUXI-Common/QVOperationCollectionCellItem.h"

#include "Platform/Foundation/Localization.h"

void QVOperationCollectionCellItem::setType(uint64_t type) {
  type_ = type;
  // The index is the type code, so the order must match the enum in the header. Codes 1 and 6
  // share the same caption.
  static const char* const kCaptions[] = {"Ruxi", "关注", "粉丝", "播放", "随便听听",
                                          "停止", "关注", "设置", "签到", "已签到"};
  // Codes from 10 up skip the lookup, which leaves a new entry's caption empty.
  if (type < sizeof kCaptions / sizeof kCaptions[0]) subTitle = fnd::localizedString(kCaptions[type]);
}

std::shared_ptr<QVOperationCollectionCellItem> QVOperationCollectionCellItem::itemWithTitle(const std::string& title,
                                                                                            uint64_t type) {
  auto item = std::make_shared<QVOperationCollectionCellItem>();
  item->showSplit = true;
  item->setType(type);
  item->firstTitle = title;
  return item;
}

std::shared_ptr<QVOperationCollectionCellItem> QVOperationCollectionCellItem::itemWithImageName(
    const std::string& imageName, uint64_t type) {
  auto item = std::make_shared<QVOperationCollectionCellItem>();
  item->showSplit = true;
  item->setType(type);
  item->iconName = imageName;
  return item;
}
