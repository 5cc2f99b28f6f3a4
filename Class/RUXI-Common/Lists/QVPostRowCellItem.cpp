/*
 * Gives a post row its height and builds, on demand, the object the player works with. That object
 * reaches back into the item through hooks, so it reads the post, refer tag and statistics type
 * when a hook runs, not when it is made.
 */
#include "Class/RUXI-Common/Lists/QVPostRowCellItem.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Media/Player/QVOwnedPlaying.h"

QVPostRowCellItem::QVPostRowCellItem() : QVDefaultCellItem(std::nullopt, std::nullopt, 0, std::string()) {
  setCellHeight(kHeight);
}

std::shared_ptr<QVPostItem> QVPostRowCellItem::postItem() const { return rawObject().objectAs<QVPostItem>(); }

std::shared_ptr<QVFeedPlaying> QVPostRowCellItem::playingObject() {
  // Kept after the first call, so the player meets the same object each time.
  if (playing_) return playing_;
  using Playing = QVOwnedPostPlaying<QVPostRowCellItem>;
  // shared_from_this needs the item to be owned by a shared_ptr already, so this cannot run from a
  // constructor.
  playing_ = std::make_shared<Playing>(
      std::static_pointer_cast<QVPostRowCellItem>(shared_from_this()),
      Playing::Hooks{.post = [](QVPostRowCellItem& item) { return item.postItem(); },
                     .stateDidChange = [](QVPostRowCellItem& item, const std::shared_ptr<QVTFeedPlayer>&,
                                          unsigned long state) { item.playerStateDidChange(state); },
                     .referTag = [](QVPostRowCellItem& item) -> std::shared_ptr<QVTagItem> {
                       if (!item.referTag() || item.referTag()->empty()) return nullptr;
                       return QVTagItemFactory::getInstance()->tagItemWithTag(*item.referTag());
                     },
                     .statisticsFromType = [](QVPostRowCellItem& item) { return item.playerFromType(); }});
  return playing_;
}
