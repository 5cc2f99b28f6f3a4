// The timelines: every list of posts shown as a feed, and the small requests
// that go with them (cards, a channel's discovery entries, the news check, a
// person's pinned post).
//
// The feeds base pages 20 entries of "feeds" and turns each by its "type",
// compared exactly, into a post entry ("Post") or a like entry ("Likes",
// "AlbumLikes", "AlbumCreate"); other types are dropped. It asks for 20 on
// every request but the one right after a caller set another size (a size of
// 2 stays): callers rely on that. The tag-feeds base keeps only the post
// entries of "discoveries".
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVFeedItem;
class QVPostFeedItem;
class QVRSSFeedItem;
class QVFeedCardItem;
class QVDiscoveryItem;

class WSQVFeedsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVFeedsRequestModel, WSQVBaseRequestModel)
  // A leaf's description: 20 a page of "feeds", main request, plus its own path, flags and inputs.
  static wsqv::Endpoint feeds(const char* path, uint32_t flags = 0, std::vector<wsqv::Input> inputs = {});
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  // Whether the posts of "Likes" entries are all marked as liked by the user.
  virtual bool shouldSetAllToFaver() const { return false; }
  const std::vector<std::shared_ptr<QVFeedItem>>& feedItems() const { return feedItems_; }

 protected:
  std::vector<std::shared_ptr<QVFeedItem>> feedItems_;
};

#define WSQV_FEEDS_LEAF(Name)                 \
  class Name : public WSQVFeedsRequestModel { \
   public:                                    \
    WSQV_MODEL(Name, WSQVFeedsRequestModel)   \
  };

WSQV_FEEDS_LEAF(WSQVTimelineRequestModel)
WSQV_FEEDS_LEAF(WSQVHotFeedsRequestModel)
WSQV_FEEDS_LEAF(WSQVTopFavedFeedsRequestModel)
WSQV_FEEDS_LEAF(WSQVTimelineLikeRequestModel)
WSQV_FEEDS_LEAF(WSQVFavorPostFeedsRequestModel)

// The followed timeline with posts only; a first page is reported no sooner than 0.5 s after sending.
class WSQVTimelinePostRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVTimelinePostRequestModel, WSQVFeedsRequestModel)
  void fullFillRequestSettings() override;
};

// One request fetches postPerScreenCount x screensCount entries; currentPostItems
// hands them out a screen at a time and wraps after the last screen.
class WSQVRecommendRandomFeedsRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendRandomFeedsRequestModel, WSQVFeedsRequestModel)
  void fullFillRequestSettings() override;
  // The next screen's entries (fewer at the end, none past it); nil without entries.
  std::optional<std::vector<std::shared_ptr<QVFeedItem>>> currentPostItems();
  // YES before the first screen and after the last one was handed out.
  bool needRefresh() const { return currentIndex_ == 0; }
  int64_t currentIndex() const { return currentIndex_; }
  int64_t postPerScreenCount() const { return postPerScreenCount_; }
  void setPostPerScreenCount(int64_t v) { postPerScreenCount_ = v; }
  uint64_t screensCount() const { return screensCount_; }
  void setScreensCount(uint64_t v) { screensCount_ = v; }

 private:
  int64_t postPerScreenCount_ = 14;
  uint64_t screensCount_ = 3;
  int64_t currentIndex_ = 0;
};

// A person's timeline, posts and likes.
class WSQVProfileTimelineRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVProfileTimelineRequestModel, WSQVFeedsRequestModel)
  WSQV_STRING(userId, setUserId)
};

// A person's posts, oldest first when asked, starting at a pinned post. A
// network reply updates the play states of its posts; the last page names the
// person's earliest post.
class WSQVProfilePostFeedsRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVProfilePostFeedsRequestModel, WSQVFeedsRequestModel)
  WSQV_STRING(userId, setUserId)
  WSQV_STRING(pinPostId, setPinPostId)
  WSQV_BOOL(orderPostsIsAscending, setOrderPostsIsAscending)
  void fullFillRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};

class WSQVProfilePostAndLikeRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVProfilePostAndLikeRequestModel, WSQVFeedsRequestModel)
  WSQV_STRING(userId, setUserId)
  WSQV_BOOL(orderPostsIsAscending, setOrderPostsIsAscending)
  bool shouldSetAllToFaver() const override { return true; }
};

// The posts a person liked. When the person is the signed-in user, every post
// of the reply is marked liked; another person's likes keep the liked flags the
// service gives for the signed-in user (a like of theirs is no like of ours).
class WSQVProfileLikeFeedsRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVProfileLikeFeedsRequestModel, WSQVFeedsRequestModel)
  WSQV_STRING(userId, setUserId)
  bool shouldSetAllToFaver() const override { return listsMyself_; }
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;

 private:
  // Taken on the main thread when the request starts; read by the parse.
  std::atomic<bool> listsMyself_{false};
};

class WSQVFriendTagFeedsRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVFriendTagFeedsRequestModel, WSQVFeedsRequestModel)
  WSQV_STRING(tag, setTag)
};

class WSQVChannelPlayFeedsReqeusetModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVChannelPlayFeedsReqeusetModel, WSQVFeedsRequestModel)
  WSQV_STRING(tag, setTag)
};

// Nearby posts. The first network page is kept in the user's caches file
// "bath"; loadLocalData shows it again without a request.
class WSQVNearbyFeedsRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVNearbyFeedsRequestModel, WSQVFeedsRequestModel)
  WSQV_DOUBLE(latitude, setLatitude)
  WSQV_DOUBLE(longitude, setLongitude)
  // Reads the stored page and reports it; nothing at all without a readable file.
  void loadLocalData();
  fnd::ErrorRef handleRawDataDictionary() override;
  void requestDidSuccess() override;
  bool didUseLocalCache() const { return didUseLocalCache_; }

 private:
  bool didUseLocalCache_ = false;
};

// A channel's lists: only the post entries of "discoveries".
class WSQVTagFeedsRequestModel : public WSQVFeedsRequestModel {
 public:
  WSQV_MODEL(WSQVTagFeedsRequestModel, WSQVFeedsRequestModel)
  WSQV_STRING(tag, setTag)
  static wsqv::Endpoint tagFeeds(const char* path);
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
};

#define WSQV_TAG_FEEDS_LEAF(Name)                \
  class Name : public WSQVTagFeedsRequestModel { \
   public:                                       \
    WSQV_MODEL(Name, WSQVTagFeedsRequestModel)   \
  };
WSQV_TAG_FEEDS_LEAF(WSQVHotTagFeedsRequestModel)
WSQV_TAG_FEEDS_LEAF(WSQVNewTagFeedsRequestModel)
WSQV_TAG_FEEDS_LEAF(WSQVFeatureTagFeedsRequestModel)

// Whether a person has a pinned post: each "feeds" element as the post of one entry (the last wins).
class WSQVProfilePostTopCheckRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVProfilePostTopCheckRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(userId, setUserId)
  fnd::ErrorRef handleRawDataDictionary() override;
  const std::shared_ptr<QVPostFeedItem>& postFeedItem() const { return postFeedItem_; }

 private:
  std::shared_ptr<QVPostFeedItem> postFeedItem_;
};

class WSQVTimelineRSSRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTimelineRSSRequestModel, WSQVBaseRequestModel)
  void fullFillRequestSettings() override;
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVRSSFeedItem>>& items() const { return items_; }

 private:
  std::vector<std::shared_ptr<QVRSSFeedItem>> items_;
};

class WSQVFeedCardsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVFeedCardsRequestModel, WSQVBaseRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVFeedCardItem>>& feedCardItems() const { return feedCardItems_; }

 private:
  std::vector<std::shared_ptr<QVFeedCardItem>> feedCardItems_;
};

class WSQVDiscoveryRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVDiscoveryRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(channelId, setChannelId)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVDiscoveryItem>>& discoveryItems() const { return discoveryItems_; }

 private:
  std::vector<std::shared_ptr<QVDiscoveryItem>> discoveryItems_;
};

class WSQVTimelineNeededRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTimelineNeededRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  bool needed() const { return needed_; }

 private:
  bool needed_ = false;
};
