/*
 * Wraps one request in an object that owns itself through self_ while the request runs. The start
 * methods set up that ownership and load the model; the answers and cancel all end in finish,
 * which releases it. An empty self_ therefore means finished.
 */
#include "Class/Controllers/RUXI-Common/QVFeedActionRequest.h"

#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"
#include "Platform/Foundation/MainThread.h"

std::shared_ptr<QVFeedActionRequest> QVFeedActionRequest::send(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                               Completion completion) {
  return sendWithError(model, [completion = std::move(completion)](bool succeeded, const fnd::ErrorRef&) {
    if (completion) completion(succeeded);
  });
}

std::shared_ptr<QVFeedActionRequest> QVFeedActionRequest::sendWithError(
    const std::shared_ptr<WSQVBaseRequestModel>& model, ErrorCompletion completion) {
  fnd::assertMainThread();
  auto action = std::make_shared<QVFeedActionRequest>();
  // The action returned for a null model already counts as finished, and its completion is not
  // called.
  if (!model) return action;
  action->model_ = model;
  action->completion_ = std::move(completion);
  // Set before the load, since finish ignores an answer that arrives while self_ is empty.
  action->self_ = action;
  model->setDelegate(action);
  model->loadWithIsLoadingMore(false);
  return action;
}

void QVFeedActionRequest::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>&, const fnd::Value&) {
  finish(true);
}

void QVFeedActionRequest::webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>&,
                                                                     const fnd::ErrorRef& error) {
  finish(false, error);
}

void QVFeedActionRequest::cancel() {
  if (!self_) return;
  if (model_) model_->clearDelegateAndCancel();
  finish(false);
}

void QVFeedActionRequest::finish(bool succeeded, const fnd::ErrorRef& error) {
  if (!self_) return;
  // Emptied before the completion runs, so a cancel from inside it does nothing; keep holds the
  // object until the call returns.
  auto keep = std::move(self_);
  auto completion = std::move(completion_);
  if (completion) completion(succeeded, error);
}
