// HTTPSessionManager: the HTTP session client. It pairs a request serializer
// (HTTPRequestSerializer) and a JSON response serializer, makes request
// operations (HTTPRequestOperation) with them, and runs them on an operation
// queue of its own. A server-trust challenge block set here is given to every
// operation it makes. Its reachability manager watches the base URL's host (the
// internet at large without a base URL); nothing starts it but the caller.
//
// Threading: main thread; operations report on the main queue.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/OperationQueue.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/HTTPRequestOperation.h"
#include "Platform/Net/HTTPRequestSerializer.h"

namespace net {

class JSONResponseSerializer;
class NetworkReachabilityManager;

class HTTPSessionManager : public fnd::Object {
 public:
  static std::shared_ptr<HTTPSessionManager> manager(const std::string& baseURL = {});
  explicit HTTPSessionManager(std::string baseURL = {});
  ~HTTPSessionManager() override;
  std::string className() const override { return "HTTPSessionManager"; }

  const std::string& baseURL() const { return baseURL_; }
  const std::shared_ptr<HTTPRequestSerializer>& requestSerializer() const { return requestSerializer_; }
  void setRequestSerializer(std::shared_ptr<HTTPRequestSerializer> s) { requestSerializer_ = std::move(s); }
  const std::shared_ptr<JSONResponseSerializer>& responseSerializer() const { return responseSerializer_; }
  void setResponseSerializer(std::shared_ptr<JSONResponseSerializer> s) { responseSerializer_ = std::move(s); }
  fnd::OperationQueue& operationQueue() { return *operationQueue_; }
  const std::shared_ptr<NetworkReachabilityManager>& reachabilityManager() const { return reachability_; }
  void setWillSendRequestForAuthenticationChallengeBlock(HTTPRequestOperation::ChallengeBlock block) {
    challengeBlock_ = std::move(block);
  }

  // An operation for the request with this manager's serializer and challenge
  // block; not started.
  HTTPRequestOperationRef HTTPRequestOperationWithRequest(const URLRequest& request,
                                                          HTTPRequestOperation::Success success,
                                                          HTTPRequestOperation::Failure failure);

  // Build the request (relative URL strings resolve against the base URL), queue
  // its operation and return it. A URL that cannot be built gives nil and the
  // failure block, later, on the main queue.
  HTTPRequestOperationRef GET(const std::string& urlString, const fnd::Value& parameters,
                              HTTPRequestOperation::Success success, HTTPRequestOperation::Failure failure);
  HTTPRequestOperationRef POST(const std::string& urlString, const fnd::Value& parameters,
                               HTTPRequestOperation::Success success, HTTPRequestOperation::Failure failure);
  HTTPRequestOperationRef POST(const std::string& urlString, const fnd::Value& parameters,
                               const HTTPRequestSerializer::MultipartBuilder& builder,
                               HTTPRequestOperation::Success success, HTTPRequestOperation::Failure failure);

 private:
  std::string absoluteURL(const std::string& urlString) const;
  HTTPRequestOperationRef enqueue(const std::optional<URLRequest>& request, const fnd::ErrorRef& error,
                                  HTTPRequestOperation::Success success, HTTPRequestOperation::Failure failure);

  std::string baseURL_;
  std::shared_ptr<HTTPRequestSerializer> requestSerializer_;
  std::shared_ptr<JSONResponseSerializer> responseSerializer_;
  std::shared_ptr<fnd::OperationQueue> operationQueue_;
  std::shared_ptr<NetworkReachabilityManager> reachability_;
  HTTPRequestOperation::ChallengeBlock challengeBlock_;
};

using HTTPSessionManagerRef = std::shared_ptr<HTTPSessionManager>;

}  // namespace net
