// QVFeedActionRequest: a single action of a post row or screen (like, unlike, a read
// mark) sent on its own: unlike a page load it is not cancelled when the
// screen goes away, it runs until the service answers. It keeps itself and its
// model alive until then and calls its completion once with the outcome; the
// completion reaches the shared post even when the screen is gone.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class WSQVBaseRequestModel;

class QVFeedActionRequest : public fnd::Object, public WebServiceCallerDeletage {
 public:
  using Completion = std::function<void(bool succeeded)>;
  RUXI_CLASS(QVFeedActionRequest, fnd::Object)

  // Loads the model (first page) and answers the running action.
  static std::shared_ptr<QVFeedActionRequest> send(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                   Completion completion);
  // The same, with the failure's error (nil on success; a cancel fails without one).
  using ErrorCompletion = std::function<void(bool succeeded, const fnd::ErrorRef& error)>;
  static std::shared_ptr<QVFeedActionRequest> sendWithError(const std::shared_ptr<WSQVBaseRequestModel>& model,
                                                            ErrorCompletion completion);
  const std::shared_ptr<WSQVBaseRequestModel>& requestModel() const { return model_; }
  bool finished() const { return !self_; }
  // Stops a running action (its owner no longer wants it): the request is
  // cancelled and the completion runs at once with NO.
  void cancel();

  void webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                     const fnd::Value& results) override;
  void webServiceCallerDidFailGetResultsWithError(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                  const fnd::ErrorRef& error) override;

 private:
  void finish(bool succeeded, const fnd::ErrorRef& error = nullptr);
  std::shared_ptr<WSQVBaseRequestModel> model_;
  ErrorCompletion completion_;
  std::shared_ptr<QVFeedActionRequest> self_;
};
