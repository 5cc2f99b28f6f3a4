/*
 * Describes the requests on single posts and their comments, and turns the replies into items, ids
 * or counts. The endpoint descriptions name path, method, flags and inputs; where a reply holds
 * something to keep, a readResponse or a list handler stores it in the member behind the getter.
 * Models that differ only in path share one reader: like, unlike and delete keep a text id, the
 * two read marks keep a number. Writing a comment is the exception, as it fills part of its form
 * by hand, because the fields depend on what the caller set.
 */
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"

#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVCommentItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/FileManager.h"
#include "QVCore/VyCore/Core/QVJSONWare.h"

using namespace wsqv;
using NSDictionaryWSTools::objectForWSKey;

// A channel action passes its own path and gets both required form inputs from here. The base
// registers itself with a null path, so it names no address of its own.
Endpoint WSQVPostBaseRequestModel::postAction(const char* path) {
  return Endpoint{.path = path,
                  .method = "POST",
                  .inputs = {WSQV_IN(tag, "tag", kForm | kRequired), WSQV_IN(postId, "post", kForm | kRequired)}};
}
WSQV_ENDPOINT(WSQVPostBaseRequestModel, postAction(nullptr))

WSQV_ENDPOINT(WSQVPostInfoRequestModel, {.path = "v2/post",
                                         .flags = kNoLogin | kSilent,
                                         .response = Shape::Dictionary,
                                         .inputs = {WSQV_IN(postId, "post", kQuery | kRequired)}})

fnd::ErrorRef WSQVPostInfoRequestModel::readResponse(const fnd::Value& response) {
  // The post lies under "post" and its gift count beside it, not inside it, so the count is set on
  // the item after the item is built. A reply whose "post" is no dictionary ends as a format error
  // and leaves postItem_ as it was.
  fnd::Value post = objectForWSKey(response, "post");
  if (!post.isDict()) return formatError();
  postItem_ = QVRawItem::createWithDict<QVPostItem>(post);
  postItem_->setGiftCount(static_cast<uint64_t>(objectForWSKey(response, "giftCount").int64Value()));
  return nullptr;
}

// The base names no path; the like, unlike and delete leaves give theirs and state the method and
// the "post" input again in full.
WSQV_ENDPOINT(WSQVPostResponseIdRequestModel,
              {.method = "POST", .inputs = {WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVFavorPostRequestModel,
              {.path = "v1/favor", .method = "POST", .inputs = {WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVUnFavorPostRequestModel,
              {.path = "v1/favor/delete", .method = "POST", .inputs = {WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVPostDeleteRequestModel,
              {.path = "v1/post/delete", .method = "POST", .inputs = {WSQV_IN(postId, "post", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVDeleteCommentRequestModel, {.path = "v1/comments/delete",
                                              .method = "POST",
                                              .inputs = {WSQV_IN(commentId, "commentId", kForm | kRequired)}})

fnd::ErrorRef WSQVPostResponseIdRequestModel::readResponse(const fnd::Value& response) {
  // The whole reply is the id, with no key around it, and may come as text or as a number; either
  // way it is kept as text.
  responseId_ = items::textOrNumberOf(response);
  return nullptr;
}

// Reads its reply as the post variant does, but has its own copy: its input is a comment id, so it
// derives from the common base and not from the post model.
fnd::ErrorRef WSQVDeleteCommentRequestModel::readResponse(const fnd::Value& response) {
  responseId_ = items::textOrNumberOf(response);
  return nullptr;
}

// The method is a parameter because the base registers with GET and both leaves with POST. The
// input is called "posts" although postId holds a single string.
Endpoint WSQVPostCountRequestModel::postCount(const char* path, const char* method) {
  return Endpoint{.path = path,
                  .method = method,
                  .response = Shape::Number,
                  .inputs = {WSQV_IN(postId, "posts", kForm | kRequired)}};
}
WSQV_ENDPOINT(WSQVPostCountRequestModel, postCount(nullptr, "GET"))
WSQV_ENDPOINT(WSQVPostReadRequestModel, postCount("v1/post/read", "POST"))
WSQV_ENDPOINT(WSQVPostUnreadRequestModel, postCount("v1/post/unread", "POST"))

fnd::ErrorRef WSQVPostCountRequestModel::readResponse(const fnd::Value& response) {
  // The reply is the bare number, so an answer of 7 gives an unreadCount of 7. Both read marks
  // inherit this reader.
  unreadCount_ = response.int64Value();
  return nullptr;
}

// Only the post is required; a play can be sent without "refer" and "from".
WSQV_ENDPOINT(WSQVIncreseCountRequestModel,
              {.path = "v1/post/count",
               .method = "POST",
               .flags = kNoLogin | kSilent,
               .inputs = {WSQV_IN(postId, "post", kForm | kRequired), WSQV_IN(referTag, "refer", kForm),
                          WSQV_IN(fromTypeName, "from", kForm)}})

fnd::ErrorRef WSQVIncreseCountRequestModel::readResponse(const fnd::Value& response) {
  // The reply is the count itself; playCount_ stays 0 until one has been read.
  playCount_ = response.int64Value();
  return nullptr;
}

// postIds is one string that already holds the joined ids, so the joining is up to the caller.
WSQV_ENDPOINT(WSQVPostFootprintRequestModel, {.path = "v1/post/footprint",
                                              .method = "POST",
                                              .flags = kForbidIfNotLogin,
                                              .inputs = {WSQV_IN(postIds, "posts", kForm | kRequired)}})
WSQV_ENDPOINT(WSQVFootprintReqeustModel,
              relations("v2/post/footprint", kMain | kNoLogin, {WSQV_IN(postId, "post", kQuery)}))
WSQV_ENDPOINT(WSQVPostFavorsRequestModel,
              relations("v2/favor/list", kMain | kNoLogin, {WSQV_IN(postId, "post", kQuery)}))

WSQV_ENDPOINT(WSQVCommentsRequestModel, {.path = "v2/comments",
                                         .count = 20,
                                         .listKeyword = "cmts",
                                         .flags = kNoLogin,
                                         .inputs = {WSQV_IN(postId, "post", kQuery | kRequired)}})

void WSQVCommentsRequestModel::listWillHandleWithInfoArray(const fnd::Array& infoArray) {
  // Collected apart and moved in at the end, so commentItems_ holds the entries of the latest call
  // and not those of the pages before it.
  std::vector<std::shared_ptr<QVCommentItem>> items;
  for (const auto& entry : infoArray) {
    auto item = QVRawItem::createWithDict<QVCommentItem>(entry);
    // A page can therefore hold fewer comments than were sent: 20 entries with two of type 0 leave
    // 18.
    if (item->type() != 0) items.push_back(std::move(item));
  }
  commentItems_ = std::move(items);
}

// Flag 0 on "content", "audio" and "at" means that the description puts them in neither query nor
// form; fullFillPostRequestSettings adds those that apply.
WSQV_ENDPOINT(WSQVPostCommentRequestModel,
              {.path = "v1/comments",
               .method = "POST",
               .response = Shape::Dictionary,
               .inputs = {WSQV_IN(postId, "post", kForm | kRequired), WSQV_IN(comment, "content", 0),
                          WSQV_IN(audioPath, "audio", 0), WSQV_IN(atPersonIds, "at", 0)}})

fnd::ErrorRef WSQVPostCommentRequestModel::errorBeforeFetchingData() {
  // The common check runs first, so its error wins over the one for a comment with neither text
  // nor voice. Filling the form relies on this second check: without text it reads audioPath_
  // without testing it.
  if (auto error = WSQVBaseRequestModel::errorBeforeFetchingData()) return error;
  if (!comment_ && !audioPath_) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  return nullptr;
}

void WSQVPostCommentRequestModel::fullFillPostRequestSettings() {
  WSQVBaseRequestModel::fullFillPostRequestSettings();
  // There may be no form request, and then no field can be added.
  auto form = formDataRequest();
  if (!form) return;
  if (comment_) {
    // Text wins over a voice file.
    form->addPostValueForKey(fnd::Value("text"), "type");
    form->addPostValueForKey(fnd::Value(*comment_), "content");
  } else {
    form->addPostValueForKey(fnd::Value("audio"), "type");
    form->setFileForKey(*audioPath_, "audio");
    // The time-out follows from the size of the voice file; a path without attributes, or one that
    // is a directory, counts as 0 bytes.
    auto attributes = fnd::FileManager::attributes(*audioPath_);
    form->setTimeOutSeconds(uploadTimeout(attributes && !attributes->isDirectory ? attributes->size : 0));
  }
  if (atPersonIds_) {
    // All mentions travel in one field, so the ids 12 and 34 become the text ["12","34"]. If no
    // text can be made, the field is left out and the comment is still sent.
    fnd::Array ids(atPersonIds_->begin(), atPersonIds_->end());
    if (auto text = NSArrayQVJSONWareSerializing::QVJSONString(ids)) form->addPostValueForKey(fnd::Value(*text), "at");
  }
  form->setAllowCompressedResponse(true);
}

fnd::ErrorRef WSQVPostCommentRequestModel::readResponse(const fnd::Value& response) {
  // The reply dictionary is itself the new comment, so the item is built from all of it.
  commentItem_ = QVRawItem::createWithDict<QVCommentItem>(response);
  return nullptr;
}
