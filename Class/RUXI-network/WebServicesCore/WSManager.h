// WSManager: the engine of the second request family. It turns a loaded model
// into an HTTP request on the HTTP session client (a fresh manager per load),
// or reads the local result cache (WSDownloadCache) for a local-only load,
// decides success, gives every failure one code of NSError(HJWebService), and
// reports to the model on the main queue.
//
// - Throttle: a model with a ttl loads from the network at most once per ttl
//   seconds per modelName; a throttled load does nothing at all. A failed load
//   does not hold back the next.
// - Pools keep models while they run: GET models weakly (their owner keeps
//   them), POST and agent models strongly. Each load has its own entry, so a
//   model loaded again while running stays pooled until its last load ends.
// - A new load of a running non-agent model cancels the previous operation;
//   that one still ends as 803, reaching only the model's cancel block, and the
//   newer load keeps its state.
// - Requests: GET with the parameters in the query (16 s), POST as a form, a
//   multipart form or a raw octet-stream body (120 s); the model's
//   timeoutInterval wins when set. Every request carries "iOS-Platform".
// - Replies: a JSON object whose "meta" status is 200 succeeds (after the
//   model's own parsing); another status fails with that code and the "msg"
//   text, a missing meta with 806. First-page GET successes are stored for
//   local-only loads.
// - Trust: a server is trusted when its chain evaluates as trusted for the host,
//   or does so with the program's certificate (WSCertificationManager) as the
//   anchor; any other server fails the connection.
//
// Main thread; the instance lives for the process.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLRequest.h"
#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace net {
class HTTPRequestOperation;
class URLAuthenticationChallenge;
}  // namespace net

class WSHXBaseRequestModel;

inline constexpr const char* kWS_Notification_NeedLogin = "kWS_Notification_NeedLogin";

class WSManager : public QVSingletonObject {
 public:
  using ModelRef = std::shared_ptr<WSHXBaseRequestModel>;
  using OperationRef = std::shared_ptr<net::HTTPRequestOperation>;

  static std::shared_ptr<WSManager> getInstance() { return sharedInstance<WSManager>(); }
  WSManager();
  ~WSManager() override;
  RUXI_CLASS(WSManager, QVSingletonObject)

  static constexpr double kDefaultGetTimeout = 16;
  static constexpr double kDefaultPostTimeout = 120;

  // The service's meta statuses with their texts.
  const std::map<int64_t, std::string>& linkMetaErrorCodeMessagesInfo();

  void loadWithRequestModel(const ModelRef& model);
  // Nullopt for a method other than GET and POST, a POST mode other than 0-2, or
  // a URL that cannot be built.
  std::optional<net::URLRequest> urlRequestWithWSRequestModel(const ModelRef& model);

  void hxDidSuccessWithOperation(const OperationRef& operation, const fnd::Value& responseObject,
                                 const fnd::Value& headerFields, const ModelRef& model, bool localResult);
  void hxDidFailWithOperation(const OperationRef& operation, const fnd::ErrorRef& error, const fnd::Value& headerFields,
                              const ModelRef& model, bool localResult);

  // ---- Pools ----
  // Models of the method while they run (GET, POST; none for other methods).
  std::vector<ModelRef> requestPoolWithMethod(const std::string& method) const;
  std::vector<ModelRef> agentRequestPool() const { return agentRequestPool_; }
  void addRequestModel(const ModelRef& model);
  // Ends one load's entry (the flag is not consulted).
  void removeRequestModelSuccess(const ModelRef& model, bool success);
  bool containsRequestModel(const ModelRef& model) const;
  const std::map<std::string, double>& lastUpdateDateInfo() const { return lastUpdateDateInfo_; }
  // Empties the pools and the throttle.
  void reset();

  // ---- Network activity indicator ----
  void networkIndicatorEnabled(bool enabled);
  void networkIndicatorIncrementActivityCount();
  void networkIndicatorDecrementActivityCount();

  // The server-trust answer given to every network operation.
  static void answerServerTrustChallenge(net::URLAuthenticationChallenge& challenge);

 private:
  std::vector<std::weak_ptr<WSHXBaseRequestModel>> getRequestPool_;
  std::vector<ModelRef> postRequestPool_;
  std::vector<ModelRef> agentRequestPool_;
  std::map<std::string, double> lastUpdateDateInfo_;
  std::optional<std::map<int64_t, std::string>> metaMessages_;
};
