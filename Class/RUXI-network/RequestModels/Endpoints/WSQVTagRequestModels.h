// Tags, which users see as channels: pages of tags and tag entries (with their
// image and post), one tag's information, subscribing, pinning and their
// counts, the editor's application and tags, the moderation of a post inside
// a tag, changing a post's tags, and the timeline ads that stand on the tag
// page base.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Class/RUXI-Common/Items/QVRawItem.h"

class QVTagItem;
class QVAdTimelineItem;

// A page of tags, 20 at a time under "tags", each through the tag factory.
class WSQVTagsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTagsRequestModel, WSQVBaseRequestModel)
  static wsqv::Endpoint tags(const char* path, const char* listKeyword = "tags", uint32_t flags = 0);
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const QVRawItem::List<QVTagItem>& tagItems() const { return tagItems_; }

 protected:
  QVRawItem::List<QVTagItem> tagItems_;
};

class WSQVTagsRecommendRequestModel : public WSQVTagsRequestModel {
 public:
  WSQV_MODEL(WSQVTagsRecommendRequestModel, WSQVTagsRequestModel)
};

// Tag search: the keyword as set (required). Each new request empties the
// previous items first.
class WSQVSearchTagsRequestModel : public WSQVTagsRequestModel {
 public:
  WSQV_MODEL(WSQVSearchTagsRequestModel, WSQVTagsRequestModel)
  WSQV_STRING(keyword, setKeyword)
  void fullFillRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t totalCount() const { return totalCount_; }

 private:
  int64_t totalCount_ = 0;
};
class WSQVSuggestTagsRequestModel : public WSQVSearchTagsRequestModel {
 public:
  WSQV_MODEL(WSQVSuggestTagsRequestModel, WSQVSearchTagsRequestModel)
};

// A page of tag entries: the tag of each entry's name, with its picture (56
// points) and post; leaves read their own counters in the hook.
class WSQVTagListRequestModel : public WSQVTagsRequestModel {
 public:
  WSQV_MODEL(WSQVTagListRequestModel, WSQVTagsRequestModel)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  virtual void tagItemWillBeAddedIntoTagItemsArrayRawInfo(QVTagItem& tagItem, const fnd::Dictionary& rawInfo) {}
};

// Recommended channels; the server's "index" is carried to the next page.
class WSQVRecommendGeneralTagListRequestModel : public WSQVTagListRequestModel {
 public:
  WSQV_MODEL(WSQVRecommendGeneralTagListRequestModel, WSQVTagListRequestModel)
  void fullFillRequestSettings() override;
  void tagItemWillBeAddedIntoTagItemsArrayRawInfo(QVTagItem& tagItem, const fnd::Dictionary& rawInfo) override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t index() const { return index_; }
  void setIndex(int64_t v) { index_ = v; }

 private:
  int64_t index_ = 0;
};

class WSQVSubscribedTagListRequestModel : public WSQVTagListRequestModel {
 public:
  WSQV_MODEL(WSQVSubscribedTagListRequestModel, WSQVTagListRequestModel)
  void tagItemWillBeAddedIntoTagItemsArrayRawInfo(QVTagItem& tagItem, const fnd::Dictionary& rawInfo) override;
};

// One tag: the kept item of its name, its counters and editors, and the
// viewer's check-in flag of today.
class WSQVTagInfoRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTagInfoRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVTagItem>& tagItem() const { return tagItem_; }

 private:
  std::shared_ptr<QVTagItem> tagItem_;
};

class WSQVTagSubscribeCountRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTagSubscribeCountRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t subscribeCount() const { return subscribeCount_; }

 private:
  int64_t subscribeCount_ = 0;
};

// Actions on a set of tags: one "tag" form field per name, in order; nil or
// no names fail with 802.
#define WSQV_TAGS_ACTION(Name, Super)                 \
  class Name : public Super {                         \
   public:                                            \
    WSQV_MODEL(Name, Super)                           \
    WSQV_STRINGS(tags, setTags)                       \
    fnd::ErrorRef errorBeforeFetchingData() override; \
  };
WSQV_TAGS_ACTION(WSQVTagSubscribeRequestModel, WSQVBaseRequestModel)
WSQV_TAGS_ACTION(WSQVTagSubscribeEnhanceRequestModel, WSQVBaseRequestModel)
WSQV_TAGS_ACTION(WSQVTagSubscribeBaseRequestModel, WSQVBaseRequestModel)
#undef WSQV_TAGS_ACTION
#define WSQV_TAGS_ACTION_LEAF(Name)                      \
  class Name : public WSQVTagSubscribeBaseRequestModel { \
   public:                                               \
    WSQV_MODEL(Name, WSQVTagSubscribeBaseRequestModel)   \
  };
WSQV_TAGS_ACTION_LEAF(WSQVTagUnsubscribeRequestModel)
WSQV_TAGS_ACTION_LEAF(WSQVTagSubscribeTopRequestModel)
WSQV_TAGS_ACTION_LEAF(WSQVTagSubscribeUntopRequestModel)
#undef WSQV_TAGS_ACTION_LEAF

class WSQVEditorApplyRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVEditorApplyRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
};

// The tags the signed-in user edits, kept in the account record (memory only).
// Made with blocks it asks the older path.
class WSQVEditorInfoRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVEditorInfoRequestModel, WSQVBaseRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
};

// Pins a post inside a tag, and unpins it.
class WSQVTagUserPostTopRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTagUserPostTopRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
  WSQV_STRING(postId, setPostId)
};
class WSQVTagUserPostUnTopRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVTagUserPostUnTopRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
  WSQV_STRING(postId, setPostId)
};

// Puts a post of a tag on its hot list (with a summary when set), takes it
// off, blocks it.
class WSQVPostHotRequestModel : public WSQVPostBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostHotRequestModel, WSQVPostBaseRequestModel)
  WSQV_STRING(summary, setSummary)
};
class WSQVPostUnHotRequestModel : public WSQVPostBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostUnHotRequestModel, WSQVPostBaseRequestModel)
};
class WSQVPostBlockRequestModel : public WSQVPostBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostBlockRequestModel, WSQVPostBaseRequestModel)
};

// Changes the tags of a published post; made with blocks (without them it has
// no path).
class WSQVUpdateTagRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVUpdateTagRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(post, setPost)
  WSQV_STRINGS(addedTag, setAddedTag)
  WSQV_STRINGS(deletedTag, setDeletedTag)
};

// The ads of the followed-people timeline: the tag page base without its list.
class WSQVAdTimelineRequestModel : public WSQVTagsRequestModel {
 public:
  WSQV_MODEL(WSQVAdTimelineRequestModel, WSQVTagsRequestModel)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::vector<std::shared_ptr<QVAdTimelineItem>>& timelineAds() const { return timelineAds_; }
  bool timelineShowClose() const { return timelineShowClose_; }

 private:
  std::vector<std::shared_ptr<QVAdTimelineItem>> timelineAds_;
  bool timelineShowClose_ = false;
};

class WSQVAdTimelineCloseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVAdTimelineCloseRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(advertID, setAdvertID)
};
