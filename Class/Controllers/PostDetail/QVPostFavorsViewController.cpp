/*
 * Extends the persons list to show who liked one post: the request model is made on first use from
 * the post's id, and the title is built from its like count. The post has to be set before the
 * model is first asked for, since a later change does not reach a model already made.
 */
#include "Class/Controllers/PostDetail/QVPostFavorsViewController.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVPostRequestModels.h"
#include "Platform/Foundation/Format.h"

QVPostFavorsViewController::QVPostFavorsViewController() {
  // The first display asks the service for page one: a stored copy would be
  // replaced at once.
  setShouldNotUseCachedData(true);
  setShowsSignatureOnTwoLines(true);
}

const std::shared_ptr<WSQVRelationsRequestModel>& QVPostFavorsViewController::requestModel() {
  // The base class stores the model, so this branch runs just while none is stored and later calls
  // return the same object.
  if (!QVPersonsViewController::requestModel()) {
    auto model = std::make_shared<WSQVPostFavorsRequestModel>();
    model->setPostId(postItem_ ? postItem_->qvId() : std::nullopt);
    setRequestModel(model);
  }
  return QVPersonsViewController::requestModel();
}

void QVPostFavorsViewController::viewDidLoad() {
  QVPersonsViewController::viewDidLoad();
  setTitle(fnd::format("%ld%@", static_cast<long>(postItem_ ? postItem_->likesCount() : 0), "人喜欢"));
}
