/*
 * Ties each stored key of the first-use record to the field that holds it. The table extends the
 * base item's table, and the record itself belongs to the intro manager, which creates, saves and
 * replaces it.
 */
#include "Class/Controllers/RUXI-Common/QVHJIntroItem.h"

#include "Class/Controllers/RUXI-Common/QVHJIntroManager.h"
#include "Class/RUXI-Common/Items/ItemPropertyTable.h"

// Fetches the manager's current record on each call. The manager swaps in a new object when it
// reloads or resets, so a pointer kept from earlier may refer to a record that is no longer saved.
std::shared_ptr<QVHJIntroItem> QVHJIntroItem::sharedItem() { return QVHJIntroManager::getInstance()->introItem(); }

const items::PropertyTable& QVHJIntroItem::propertyTable() const {
  using I = QVHJIntroItem;
  // Built on the first call and shared by all records, which works because it holds member
  // pointers rather than values. The strings are the property names, odd spellings such as
  // "welecomeShow" included; changing one would leave values stored under the old name unread. The
  // two chat-detail flags are listed like the rest, but their getters return true whatever the
  // fields hold.
  static const items::PropertyTable table =
      items::PropertyTableBuilder<I>(&QVHJBaseItem::basePropertyTable())
          .add("matchShown", &I::matchShown_)
          .add("matchMutualHobbyShown", &I::matchMutualHobbyShown_)
          .add("matchLikeShown", &I::matchLikeShown_)
          .add("matchunLikeShown", &I::matchunLikeShown_)
          .add("welecomeShow", &I::welecomeShow_)
          .add("chatDetailIntroShow", &I::chatDetailIntroShow_)
          .add("followIntroFlag", &I::followIntroFlag_)
          .add("profileTakePhotoIntroFlag", &I::profileTakePhotoIntroFlag_)
          .add("profileAuthorTipIntroFlag", &I::profileAuthorTipIntroFlag_)
          .add("chatIntroFlag", &I::chatIntroFlag_)
          .add("chatDetailKeyboardIntroFlag", &I::chatDetailKeyboardIntroFlag_)
          .add("chatDetailOneItemIntroFlag", &I::chatDetailOneItemIntroFlag_)
          .add("myRssIntroFlag", &I::myRssIntroFlag_)
          .add("commentPersonIntroFlag", &I::commentPersonIntroFlag_)
          .add("postInsufficientFriendsFriend", &I::postInsufficientFriendsFriend_)
          .add("postSufficientFriend", &I::postSufficientFriend_)
          .add("postSufficientFriendsFriend", &I::postSufficientFriendsFriend_)
          .add("didShowNearbyFeed", &I::didShowNearbyFeed_)
          .add("fullfillDetailIntroFlag", &I::fullfillDetailIntroFlag_)
          .add("lastAppScoreReviewGuideShowDate", &I::lastAppScoreReviewGuideShowDate_)
          .add("appScoreReviewGuideTotalShowCounts", &I::appScoreReviewGuideTotalShowCounts_)
          .add("appStoreReviewGuideShown", &I::appStoreReviewGuideShown_)
          .add("friendImpressionGuideShown", &I::friendImpressionGuideShown_)
          .add("didShowNearbyIntro", &I::didShowNearbyIntro_)
          .add("contactGuideShown", &I::contactGuideShown_)
          .add("groupChatGuideShown", &I::groupChatGuideShown_)
          .add("userInfoCompleteShown", &I::userInfoCompleteShown_)
          .add("matchIntroShown", &I::matchIntroShown_)
          .build();
  return table;
}
