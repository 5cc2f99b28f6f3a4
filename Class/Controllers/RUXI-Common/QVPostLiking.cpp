/*
 * Changes a post's like state locally first and then sends the matching request. like and unlike
 * differ only in the model type and the flag they give to sendChange, which uses apply both to
 * make the change and to take it back.
 */
#include "Class/Controllers/RUXI-Common/QVPostLiking.h"

#include <algorithm>

#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"

namespace postliking {

namespace {

// The callback captures the shared post, which keeps it alive until the outcome arrives. A failed
// like calls apply(post, false): a count of 7 went to 8 and returns to 7.
template <class Model>
std::shared_ptr<Model> sendChange(const std::shared_ptr<QVPostItem>& post, bool liked, Completion done) {
  auto model = std::make_shared<Model>();
  model->setUserInfo(fnd::Value(std::static_pointer_cast<fnd::Object>(post)));
  model->setPostId(post->qvId());
  apply(*post, liked);
  QVFeedActionRequest::send(model, [post, liked, done = std::move(done)](bool succeeded) {
    if (!succeeded) apply(*post, !liked);
    if (done) done(succeeded);
  });
  return model;
}

}  // namespace

void apply(QVPostItem& post, bool liked) {
  // Without a signed-in person item the count and the flag still change; only the likers stay as
  // they were.
  auto me = WSQVAccountItem::getInstance()->myselfPersonItem();
  if (liked) {
    post.setLikesCount(post.likesCount() + 1);
    if (me) post.appendFavorRelation(me);
  } else {
    post.setLikesCount(std::max<int64_t>(0, post.likesCount() - 1));
    if (me) post.removeFavorRelation(me);
  }
  post.setFavored(liked);
}

std::shared_ptr<WSQVFavorPostRequestModel> like(const std::shared_ptr<QVPostItem>& post, Completion done) {
  return sendChange<WSQVFavorPostRequestModel>(post, true, std::move(done));
}

std::shared_ptr<WSQVUnFavorPostRequestModel> unlike(const std::shared_ptr<QVPostItem>& post, Completion done) {
  return sendChange<WSQVUnFavorPostRequestModel>(post, false, std::move(done));
}

}  // namespace postliking
