/*
 * Turns relative or absolute URL strings and parameters into queued HTTP operations. GET and both
 * POST forms take the same path: absoluteURL resolves the string, the request serializer builds
 * the request, and enqueue either queues an operation or reports the build error. The serializers
 * and the challenge block are read at each call, so they must be set before the request that needs
 * them.
 */
#include "Platform/Net/HTTPSessionManager.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Net/JSONResponseSerializer.h"
#include "Platform/Net/NetworkReachabilityManager.h"
#include "Platform/Net/URLErrors.h"

namespace net {

std::shared_ptr<HTTPSessionManager> HTTPSessionManager::manager(const std::string& baseURL) {
  return std::make_shared<HTTPSessionManager>(baseURL);
}

// The body parses the member baseURL_ because the parameter has already been moved from. A base
// that is empty, does not parse or has no host falls back to the shared reachability manager.
HTTPSessionManager::HTTPSessionManager(std::string baseURL)
    : baseURL_(std::move(baseURL)),
      requestSerializer_(HTTPRequestSerializer::serializer()),
      responseSerializer_(JSONResponseSerializer::serializer()),
      operationQueue_(std::make_shared<fnd::OperationQueue>()) {
  auto base = fnd::URL::parse(baseURL_);
  reachability_ = base && !base->host().empty() ? NetworkReachabilityManager::managerForDomain(base->host())
                                                : NetworkReachabilityManager::sharedManager();
}

HTTPSessionManager::~HTTPSessionManager() = default;

// Falls back to the unchanged string when there is no base or resolving fails. A relative string
// then reaches the request serializer as it is, which rejects it, so the error surfaces there and
// not here.
std::string HTTPSessionManager::absoluteURL(const std::string& urlString) const {
  if (baseURL_.empty()) return urlString;
  auto base = fnd::URL::parse(baseURL_);
  auto resolved = base ? base->resolve(urlString) : std::nullopt;
  return resolved ? resolved->absoluteString() : urlString;
}

HTTPRequestOperationRef HTTPSessionManager::HTTPRequestOperationWithRequest(const URLRequest& request,
                                                                            HTTPRequestOperation::Success success,
                                                                            HTTPRequestOperation::Failure failure) {
  auto operation = HTTPRequestOperation::make(request);
  operation->setResponseSerializer(responseSerializer_);
  // Without a block set here, the operation keeps the challenge handling it was made with.
  if (challengeBlock_) operation->setWillSendRequestForAuthenticationChallengeBlock(challengeBlock_);
  operation->setCompletionBlockWithSuccessFailure(std::move(success), std::move(failure));
  return operation;
}

HTTPRequestOperationRef HTTPSessionManager::enqueue(const std::optional<URLRequest>& request,
                                                    const fnd::ErrorRef& error, HTTPRequestOperation::Success success,
                                                    HTTPRequestOperation::Failure failure) {
  if (!request) {
    if (failure) {
      auto stand = HTTPRequestOperation::make(URLRequest());
      fnd::dispatchMain([stand, failure, error] { failure(*stand, error); });
    }
    return nullptr;
  }
  auto operation = HTTPRequestOperationWithRequest(*request, std::move(success), std::move(failure));
  // Comes last because the queue may start the operation once it is added, so the serializer and
  // completion blocks must already be in place.
  operationQueue_->addOperation(operation);
  return operation;
}

HTTPRequestOperationRef HTTPSessionManager::GET(const std::string& urlString, const fnd::Value& parameters,
                                                HTTPRequestOperation::Success success,
                                                HTTPRequestOperation::Failure failure) {
  fnd::ErrorRef error;
  auto request = requestSerializer_->requestWithMethod("GET", absoluteURL(urlString), parameters, &error);
  return enqueue(request, error, std::move(success), std::move(failure));
}

HTTPRequestOperationRef HTTPSessionManager::POST(const std::string& urlString, const fnd::Value& parameters,
                                                 HTTPRequestOperation::Success success,
                                                 HTTPRequestOperation::Failure failure) {
  fnd::ErrorRef error;
  auto request = requestSerializer_->requestWithMethod("POST", absoluteURL(urlString), parameters, &error);
  return enqueue(request, error, std::move(success), std::move(failure));
}

HTTPRequestOperationRef HTTPSessionManager::POST(const std::string& urlString, const fnd::Value& parameters,
                                                 const HTTPRequestSerializer::MultipartBuilder& builder,
                                                 HTTPRequestOperation::Success success,
                                                 HTTPRequestOperation::Failure failure) {
  fnd::ErrorRef error;
  auto request =
      requestSerializer_->multipartFormRequestWithMethod("POST", absoluteURL(urlString), parameters, builder, &error);
  return enqueue(request, error, std::move(success), std::move(failure));
}

}  // namespace net
