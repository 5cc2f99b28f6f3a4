// QVHJIntroItem: the second family's record of first-use flags, one per
// QVHJIntroManager, kept as the dictionary of its properties under the
// application-wide setting "kASIntro". Numeric properties start at -1 when the
// stored dictionary lacks them; the two chat-detail flags always read YES.
// No screen reads or writes the flags today.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-Common/Items/QVHJBaseItem.h"

class QVHJIntroItem : public QVHJBaseItem {
 public:
  RUXI_CLASS(QVHJIntroItem, QVHJBaseItem)
  // The manager's record.
  static std::shared_ptr<QVHJIntroItem> sharedItem();

  const items::PropertyTable& propertyTable() const override;

  bool chatDetailKeyboardIntroFlag() const { return true; }
  bool chatDetailOneItemIntroFlag() const { return true; }
  int64_t appScoreReviewGuideTotalShowCounts() const { return appScoreReviewGuideTotalShowCounts_; }
  const std::optional<std::string>& lastAppScoreReviewGuideShowDate() const { return lastAppScoreReviewGuideShowDate_; }
  bool welecomeShow() const { return welecomeShow_; }

 private:
  bool matchShown_ = false, matchMutualHobbyShown_ = false, matchLikeShown_ = false, matchunLikeShown_ = false;
  bool welecomeShow_ = false, chatDetailIntroShow_ = false, followIntroFlag_ = false;
  bool profileTakePhotoIntroFlag_ = false, profileAuthorTipIntroFlag_ = false, chatIntroFlag_ = false;
  bool chatDetailKeyboardIntroFlag_ = true, chatDetailOneItemIntroFlag_ = true;
  bool myRssIntroFlag_ = false, commentPersonIntroFlag_ = false, postInsufficientFriendsFriend_ = false;
  bool postSufficientFriend_ = false, postSufficientFriendsFriend_ = false, didShowNearbyFeed_ = false;
  bool fullfillDetailIntroFlag_ = false;
  std::optional<std::string> lastAppScoreReviewGuideShowDate_;
  int64_t appScoreReviewGuideTotalShowCounts_ = -1;
  bool appStoreReviewGuideShown_ = false, friendImpressionGuideShown_ = false, didShowNearbyIntro_ = false;
  bool contactGuideShown_ = false, groupChatGuideShown_ = false, userInfoCompleteShown_ = false;
  bool matchIntroShown_ = false;
};
