/*
 * Gives the base page its request model for liked posts: user id and delegate are set before
 * setRequestModel, and without a person no user id is set.
 */
#include "Class/Controllers/Profile/QVProfileLikeFeedsViewController.h"

#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"

void QVProfileLikeFeedsViewController::viewDidLoad() {
  QVProfileFeedsViewController::viewDidLoad();
  auto model = std::make_shared<WSQVProfileLikeFeedsRequestModel>();
  if (personItem()) model->setUserId(personItem()->qvId());
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
}
