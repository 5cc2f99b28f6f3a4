/*
 * Turns a tile code into an image name and a localized title. cellItemWithType makes an item and
 * leaves the work to setType, which reads the offline cache or the account for the two tiles with
 * a count. The count is fixed into the text at that moment, so a fresh one needs another setType.
 */
#include "Class/Controllers/Profile/QVMyProfileFounctionCollectionCellItem.h"

#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"

std::shared_ptr<QVMyProfileFounctionCollectionCellItem> QVMyProfileFounctionCollectionCellItem::cellItemWithType(
    uint64_t type) {
  auto item = std::make_shared<QVMyProfileFounctionCollectionCellItem>();
  item->setType(type);
  return item;
}

void QVMyProfileFounctionCollectionCellItem::setType(uint64_t type) {
  type_ = type;
  const char* title = nullptr;
  const char* image = nullptr;
  int64_t count = 0;
  switch (type) {
    case kOfflineCache: {
      title = "缓存";
      image = "myprofile_download";
      auto offline = QVOfflineFileManager::getInstance();
      // The list is prepared before its size is read for the count.
      offline->prepareCachedItem();
      count = static_cast<int64_t>(offline->offlineFileItems().size());
      break;
    }
    case kAlbums:
      title = "个人专辑";
      image = "myprofile_album";
      break;
    case kHistory:
      title = "历史播放";
      image = "myprofile_historyplay";
      break;
    case kLikes:
      title = "我喜欢";
      image = "myprofile_favors";
      count = WSQVAccountItem::getInstance()->likeCount();
      break;
    case kFollowedChannels:
      title = "关注的频道";
      image = "myprofile_follow_tag";
      break;
    case kDrafts:
      title = "我的草稿";
      image = "myprofile_draft";
      break;
    // An unknown code is stored, but image and text stay as they were: empty on a new item.
    default: return;
  }
  imageName_ = image;
  const std::string localized = fnd::localizedString(title);
  // A count of zero or less leaves the title alone; 3 cached files add "(3)".
  text_ = count > 0 ? fnd::format("%@(%ld)", localized, static_cast<long>(count)) : localized;
}
