#include "Class/Controllers/Feeds/QVDiscoveryHalfCellItem.h"

#include "Class/Controllers/Discovery/QVDiscoveryPostItem.h"
#include "Class/Controllers/Feeds/QVDiscoveryHalfCell.h"
#include "Class/RUXI-Common/Items/QVDiscoveryItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlayingPlaceHolder.h"
#include "Platform/UI/Screen.h"

QVDiscoveryHalfCellItem::QVDiscoveryHalfCellItem() {
  setCellClass<QVDiscoveryHalfCell>();
  setAccessoryThemeUIType(std::string());
  setCellAccessoryType(0);
  setCellSelectionStyle(0);
  setSelectable(false);
  setShowSeperatorLine(false);
  setCellHeight(tileSide() + kTextHeight + kTileMargin);
}

double QVDiscoveryHalfCellItem::tileSide() { return (ui::Screen::main().size().width - 3 * kTileMargin) / 2; }

std::vector<std::shared_ptr<QVDiscoveryItem>> QVDiscoveryHalfCellItem::entries() const {
  std::vector<std::shared_ptr<QVDiscoveryItem>> out;
  if (const fnd::Array* list = rawObject().arrayPtr())
    for (const auto& entry : *list)
      if (auto item = entry.objectAs<QVDiscoveryItem>()) out.push_back(std::move(item));
  return out;
}

void QVDiscoveryHalfCellItem::setEntries(const std::vector<std::shared_ptr<QVDiscoveryItem>>& entries) {
  fnd::Array list;
  for (const auto& entry : entries) list.push_back(fnd::Value(std::static_pointer_cast<fnd::Object>(entry)));
  setRawObject(fnd::Value(std::move(list)));
}

std::shared_ptr<QVPostItem> QVDiscoveryHalfCellItem::playingPostItem() const {
  auto list = entries();
  const size_t index = isPlayingLeft_ ? 0 : 1;
  if (index >= list.size()) return nullptr;
  auto post = std::dynamic_pointer_cast<QVDiscoveryPostItem>(list[index]);
  return post ? post->postItem() : nullptr;
}

std::shared_ptr<QVFeedPlaying> QVDiscoveryHalfCellItem::playingObject() const {
  auto post = playingPostItem();
  return post ? std::make_shared<QVFeedPlayingPlaceHolder>(post) : nullptr;
}
