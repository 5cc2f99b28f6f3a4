// Single posts and their comments: fetch, like, unlike, delete, count a play,
// mark read or unread, report seen posts, list likers, footprints and
// comments, write and delete a comment; and the base of the post actions
// inside a channel.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVRelationsRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

class QVPostItem;
class QVCommentItem;

// The post actions inside a channel: POST "tag" and "post", both required; leaves set a path.
class WSQVPostBaseRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostBaseRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(tag, setTag)
  WSQV_STRING(postId, setPostId)
  static wsqv::Endpoint postAction(const char* path);
};

// One post, built anew (not through the identity map), with its gift count.
class WSQVPostInfoRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostInfoRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }

 private:
  std::shared_ptr<QVPostItem> postItem_;
};

// A POST on one post whose "response" is kept as text.
class WSQVPostResponseIdRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostResponseIdRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<std::string>& responseId() const { return responseId_; }

 protected:
  std::optional<std::string> responseId_;
};

#define WSQV_RESPONSE_ID_LEAF(Name)                    \
  class Name : public WSQVPostResponseIdRequestModel { \
   public:                                             \
    WSQV_MODEL(Name, WSQVPostResponseIdRequestModel)   \
  };
WSQV_RESPONSE_ID_LEAF(WSQVFavorPostRequestModel)
WSQV_RESPONSE_ID_LEAF(WSQVUnFavorPostRequestModel)
WSQV_RESPONSE_ID_LEAF(WSQVPostDeleteRequestModel)

// Read marks: "posts" = the post, "response" is the unread count. The base
// keeps GET and so sends no form; its leaves POST.
class WSQVPostCountRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostCountRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  static wsqv::Endpoint postCount(const char* path, const char* method);
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t unreadCount() const { return unreadCount_; }

 private:
  int64_t unreadCount_ = 0;
};
class WSQVPostReadRequestModel : public WSQVPostCountRequestModel {
 public:
  WSQV_MODEL(WSQVPostReadRequestModel, WSQVPostCountRequestModel)
};
class WSQVPostUnreadRequestModel : public WSQVPostCountRequestModel {
 public:
  WSQV_MODEL(WSQVPostUnreadRequestModel, WSQVPostCountRequestModel)
};

// One play of a post; silent and without an account.
class WSQVIncreseCountRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVIncreseCountRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  WSQV_STRING(referTag, setReferTag)
  WSQV_STRING(fromTypeName, setFromTypeName)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  int64_t playCount() const { return playCount_; }

 private:
  int64_t playCount_ = 0;
};

// The seen posts, their ids joined by ","; nothing at all while signed out.
class WSQVPostFootprintRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostFootprintRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postIds, setPostIds)
};

// People who left footprints on a post, and its likers.
class WSQVFootprintReqeustModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVFootprintReqeustModel, WSQVRelationsRequestModel)
  WSQV_STRING(postId, setPostId)
};
class WSQVPostFavorsRequestModel : public WSQVRelationsRequestModel {
 public:
  WSQV_MODEL(WSQVPostFavorsRequestModel, WSQVRelationsRequestModel)
  WSQV_STRING(postId, setPostId)
};

// A post's comments, 20 a page; entries of unknown type are dropped.
class WSQVCommentsRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVCommentsRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  void listWillHandleWithInfoArray(const fnd::Array& infoArray) override;
  const std::vector<std::shared_ptr<QVCommentItem>>& commentItems() const { return commentItems_; }

 private:
  std::vector<std::shared_ptr<QVCommentItem>> commentItems_;
};

// A new comment: text when there is text, else the voice file as a multipart
// upload with the upload time-out; mentions as one JSON array text.
class WSQVPostCommentRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVPostCommentRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(postId, setPostId)
  WSQV_STRING(comment, setComment)
  WSQV_STRING(audioPath, setAudioPath)
  WSQV_STRINGS(atPersonIds, setAtPersonIds)
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillPostRequestSettings() override;
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::shared_ptr<QVCommentItem>& commentItem() const { return commentItem_; }

 private:
  std::shared_ptr<QVCommentItem> commentItem_;
};

class WSQVDeleteCommentRequestModel : public WSQVBaseRequestModel {
 public:
  WSQV_MODEL(WSQVDeleteCommentRequestModel, WSQVBaseRequestModel)
  WSQV_STRING(commentId, setCommentId)
  fnd::ErrorRef readResponse(const fnd::Value& response) override;
  const std::optional<std::string>& responseId() const { return responseId_; }

 private:
  std::optional<std::string> responseId_;
};
