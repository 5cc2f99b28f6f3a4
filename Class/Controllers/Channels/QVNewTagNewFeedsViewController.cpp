/*
 * Sets up the newest-posts screen: after the base class has loaded the view, it installs a tag
 * feed request that reports back to this controller.
 */
#include "Class/Controllers/Channels/QVNewTagNewFeedsViewController.h"

#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"

void QVNewTagNewFeedsViewController::viewDidLoad() {
  QVNewBaseTagFeedsViewController::viewDidLoad();
  setTitle(kTitle);
  auto model = std::make_shared<WSQVNewTagFeedsRequestModel>();
  model->setTag(requestTagName());
  model->setDelegate(std::dynamic_pointer_cast<WebServiceCallerDeletage>(shared_from_this()));
  setRequestModel(model);
}
