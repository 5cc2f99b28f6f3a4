// HTTPRequestOperation: one request of the HTTP session client, as an operation
// that an operation queue starts. It loads its URLRequest over a URLConnection
// on the main run loop, reads the reply through its response serializer (JSON by
// default; none: the body's bytes are the reply object) and then calls exactly
// one of its two blocks, later, on the main queue:
//   success(operation, reply object)  the reply passed the serializer's checks
//   failure(operation, error)         anything else, a cancel among them
// A cancelled operation (before or while it runs) fails with kURLErrorCancelled
// and answers isCancelled(). While its connection runs it counts as activity of
// the network activity indicator.
//
// The challenge block, when set, answers the server-trust challenge of each TLS
// handshake (see URLAuthenticationChallenge.h); without it the chain must
// evaluate as trusted for the host against the system's roots.
//
// Threading: start() may run on any thread (an operation queue's worker); the
// connection and every callback run on the main thread; cancel() from any
// thread. The reply accessors are for the main thread once a block has run.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Operation.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLRequest.h"

namespace net {

class JSONResponseSerializer;

class HTTPRequestOperation : public fnd::Operation, public URLConnectionDelegate {
 public:
  using Success = std::function<void(HTTPRequestOperation& operation, const fnd::Value& responseObject)>;
  using Failure = std::function<void(HTTPRequestOperation& operation, const fnd::ErrorRef& error)>;
  using ChallengeBlock = std::function<void(URLConnection& connection, URLAuthenticationChallenge& challenge)>;

  static std::shared_ptr<HTTPRequestOperation> make(URLRequest request);
  ~HTTPRequestOperation() override;
  std::string className() const override { return "HTTPRequestOperation"; }
  std::string description() const override;

  const URLRequest& request() const { return request_; }
  const std::shared_ptr<JSONResponseSerializer>& responseSerializer() const { return serializer_; }
  void setResponseSerializer(std::shared_ptr<JSONResponseSerializer> serializer) {
    serializer_ = std::move(serializer);
  }
  void setCompletionBlockWithSuccessFailure(Success success, Failure failure);
  void setWillSendRequestForAuthenticationChallengeBlock(ChallengeBlock block) { challengeBlock_ = std::move(block); }

  // ---- The reply ----
  HTTPURLResponseRef response() const;
  const fnd::Bytes& responseData() const { return data_; }
  // The body as text; nullopt without a reply or when the bytes are not UTF-8.
  std::optional<std::string> responseString() const;
  const fnd::Value& responseObject() const { return responseObject_; }
  fnd::ErrorRef error() const;

  // ---- fnd::Operation ----
  void start() override;
  void cancel() override;
  bool isConcurrent() const override { return true; }

  // ---- URLConnectionDelegate ----
  bool connectionCanAuthenticateAgainstProtectionSpace(URLConnection& connection,
                                                       const URLProtectionSpace& space) override;
  void connectionDidReceiveAuthenticationChallenge(URLConnection& connection,
                                                   URLAuthenticationChallenge& challenge) override;
  void connectionDidReceiveResponse(URLConnection& connection, const HTTPURLResponseRef& response) override;
  void connectionDidReceiveData(URLConnection& connection, const fnd::Bytes& data) override;
  void connectionDidFinishLoading(URLConnection& connection) override;
  void connectionDidFailWithError(URLConnection& connection, const fnd::ErrorRef& error) override;

 private:
  explicit HTTPRequestOperation(URLRequest request);
  std::shared_ptr<HTTPRequestOperation> selfRef();
  void startConnection();
  void cancelConnection();
  // Ends the operation once: reads the reply, marks it finished and queues the block.
  void finishWith(const fnd::ErrorRef& transportError);

  URLRequest request_;
  std::shared_ptr<JSONResponseSerializer> serializer_;
  ChallengeBlock challengeBlock_;
  Success success_;
  Failure failure_;

  mutable std::mutex stateMutex_;
  bool ended_ = false;
  bool counted_ = false;
  URLConnectionRef connection_;  // main thread
  HTTPURLResponseRef response_;
  fnd::Bytes data_;
  fnd::Value responseObject_;
  fnd::ErrorRef error_;
};

using HTTPRequestOperationRef = std::shared_ptr<HTTPRequestOperation>;

}  // namespace net
