// People and relations: the person lists (followers, followings, watched
// followings, friends, blacklist, hot players, people to follow), one person's
// profile and the editing of the user's own, follow and unfollow, blacklist,
// reports, new-post pushes per person, recommendations after registration,
// friends of other networks who joined, pinned posts on the own profile and
// the read marks of a person's subscription entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"

class QVPersonItem;
class QVPersonsGroupItem;
class QVInternalUnreadItem;

#define WSQV_RELATIONS_LEAF(Name)                 \
  class Name : public WSQVRelationsRequestModel { \
   public:                                        \
    WSQV_MODEL(Name, WSQVRelationsRequestModel)   \
  };
WSQV_RELATIONS_LEAF(WSQVWatchedFollowingsRequestModel)
WSQV_RELATIONS_LEAF(WSQVFriendsRequestModel)
WSQV_RELATIONS_LEAF(WSQVBlacklistRequestModel)
WSQV_RELATIONS_LEAF(WSQVHotPlayersRequestModel)
WSQV_RELATIONS_LEAF(WSQVRecommendInternalRequestModel)
#undef WSQV_RELATIONS_LEAF

// Followers and followings of a person (required): the first page is reported
// no earlier than 0.5 s after it was sent, later pages at once.
class WSQVProfileFollowersRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVProfileFollowersRequestModel, WSQVRelationsRequestModel)
  void fullFillRequestSettings() override;
};
class WSQVProfileFollowingsRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVProfileFollowingsRequestModel, WSQVRelationsRequestModel)
  void fullFillRequestSettings() override;
};

// One person's profile, built anew (not through the identity map). The
// signed-in user's own id is not sent: the server answers for the account, and
// the answer replaces the account's own person and its stored row.
class WSQVPersonInfoRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPersonInfoRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(userId, setUserId)
  void fullFillRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  int64_t receivedGiftCount() const { return receivedGiftCount_; }
  int64_t favCount() const { return favCount_; }
  int64_t albumCount() const { return albumCount_; }
  bool watched() const { return watched_; }

  // Installs the person identity map's profile fetch: a profile request of
  // the id, answered from a stored reply when there is one, merged into the
  // live person of that id. The app installs it at launch.
  static void installProfileFetch();

 private:
  std::shared_ptr<QVPersonItem> personItem_;
  int64_t receivedGiftCount_ = 0;
  int64_t favCount_ = 0;
  int64_t albumCount_ = 0;
  bool watched_ = false;
};

// Edits the own profile: only the inputs that are set are sent.
class WSQVUpdateProfileRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUpdateProfileRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(name, setName)
  WSQV_STRING(signature, setSignature)
  WSQV_STRING(avatarId, setAvatarId)
  WSQV_STRING(backgroundId, setBackgroundId)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
};

// Follows one person, many, or both: "user" repeats, personId first. On
// success the persons of personItems are marked followed and the change to
// the people the user follows is counted.
class WSQVFollowPersonRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVFollowPersonRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  const std::vector<std::shared_ptr<QVPersonItem>>& personItems() const { return personItems_; }
  void setPersonItems(std::vector<std::shared_ptr<QVPersonItem>> v) { personItems_ = std::move(v); }
  // Kept for the caller; never sent.
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  void requestDidSuccess() override;
  const std::optional<std::string>& responseId() const { return responseId_; }

 private:
  std::vector<std::shared_ptr<QVPersonItem>> personItems_;
  std::shared_ptr<QVPersonItem> personItem_;
  std::optional<std::string> responseId_;
};

// POST "user" = personId (required); the person item is kept for the caller.
class WSQVPersonActionRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPersonActionRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  static wsqv::Endpoint personAction(const char* path, uint32_t flags = 0);
  const std::shared_ptr<QVPersonItem>& personItem() const { return personItem_; }
  void setPersonItem(std::shared_ptr<QVPersonItem> v) { personItem_ = std::move(v); }

 private:
  std::shared_ptr<QVPersonItem> personItem_;
};

class WSQVUnFollowPersonRequestModel : public WSQVPersonActionRequestModel {
 public:
  WSQV_MODEL(WSQVUnFollowPersonRequestModel, WSQVPersonActionRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  // Counts the change to the people the user follows.
  void requestDidSuccess() override;
  const std::optional<std::string>& responseId() const { return responseId_; }

 private:
  std::optional<std::string> responseId_;
};

#define WSQV_PERSON_ACTION_LEAF(Name)                \
  class Name : public WSQVPersonActionRequestModel { \
   public:                                           \
    WSQV_MODEL(Name, WSQVPersonActionRequestModel)   \
  };
WSQV_PERSON_ACTION_LEAF(WSQVAddBlacklistRequestModel)
WSQV_PERSON_ACTION_LEAF(WSQVDeleteBlacklistRequestModel)
WSQV_PERSON_ACTION_LEAF(WSQVFriendPostPushWatchedRequestModel)
WSQV_PERSON_ACTION_LEAF(WSQVFriendPostPushUnWatchedRequestModel)
WSQV_PERSON_ACTION_LEAF(WSQVRecommendIgnoreRequestModel)
#undef WSQV_PERSON_ACTION_LEAF

// Reports: "id" and "type" (the reason 1 to 4 as decimal text), both required.
class WSQVReportPostRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVReportPostRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  WSQV_STRING(type, setType)
};
class WSQVReportCommentRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVReportCommentRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(commendId, setCommendId)
  WSQV_STRING(type, setType)
};
class WSQVReportUserRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVReportUserRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(personId, setPersonId)
  WSQV_STRING(type, setType)
};

// People recommended after registration: one category per dictionary entry,
// all in one group item.
#define WSQV_RECOMMEND_USER_REG(Name)                                                                 \
  class Name : public WSQVBaseRequestModel {                                                          \
   public:                                                                                            \
    WSQV_MODEL(Name, WSQVBaseRequestModel)                                                            \
    void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;                           \
    const std::shared_ptr<QVPersonsGroupItem>& personsGroupItem() const { return personsGroupItem_; } \
                                                                                                      \
   private:                                                                                           \
    std::shared_ptr<QVPersonsGroupItem> personsGroupItem_;                                            \
  };
WSQV_RECOMMEND_USER_REG(WSQVRecommendUserRegRequestModel)
WSQV_RECOMMEND_USER_REG(WSQVRecommendUserReg51RequestModel)
#undef WSQV_RECOMMEND_USER_REG

// Friends of the phone book, Weibo and QQ who joined; the flag says the three
// lists are final, whatever the outcome.
class WSQVRecommendInternalUnreadRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendInternalUnreadRequestModel, WSQVBaseRequestModel)
  using Items = std::optional<std::vector<std::shared_ptr<QVInternalUnreadItem>>>;
  void listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray, const std::string& keyword) override;
  void requestDidSuccess() override;
  void requestDidFail(const fnd::ErrorRef& error) override;
  const Items& mobileUnreadItems() const { return mobileUnreadItems_; }
  const Items& weiboUnreadItems() const { return weiboUnreadItems_; }
  const Items& qqConnectUnreadItems() const { return qqConnectUnreadItems_; }
  bool unreadItemsAlreadyGot() const { return unreadItemsAlreadyGot_; }

 private:
  Items mobileUnreadItems_;
  Items weiboUnreadItems_;
  Items qqConnectUnreadItems_;
  bool unreadItemsAlreadyGot_ = false;
};

// Pins and unpins a post on the own profile.
class WSQVTopPostReqeustModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTopPostReqeustModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
};
class WSQVUnTopPostRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUnTopPostRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
};

// Read and unread marks of a person's subscription entry. Both read the
// number of unread posts the service answers as the number it is (their
// family base reads it as a flag: 5 unread posts gave 1).
class WSQVUserRSSReadRequestModel : public WSQVUserRSSCountRequestModel {
 public:
  WSQV_MODEL(WSQVUserRSSReadRequestModel, WSQVUserRSSCountRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};
class WSQVUserRSSUnReadRequestModel : public WSQVUserRSSCountRequestModel {
 public:
  WSQV_MODEL(WSQVUserRSSUnReadRequestModel, WSQVUserRSSCountRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};
