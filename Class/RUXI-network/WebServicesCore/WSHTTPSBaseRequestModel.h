// WSHTTPSBaseRequestModel: a request base apart from both request families. It
// sends one request over the URL connection, collects the reply in memory,
// checks it and tells a WebServiceCallerDeletage (or, when made with blocks,
// its success or failure block). The OAuth token requests and the address-book
// uploads run on it.
//
// A load: errorBeforeFetchingData (an error fails at once) ->
// prepareSettingsWithCachePolicy (fullFillRequestSettings, the query appended,
// the URL request with a 20 s time-out or minTimeSpent, "User-Agent",
// fullFillPostRequestSettings, then the connection is made) -> the connection
// starts when the API host is reachable, else failure 800. The reply body,
// status and meta block of the previous load are dropped at each load.
//
// The reply succeeds when its body parses to a JSON object whose "meta" status
// is 200, its HTTP status is 200 and handleRawDataDictionary has no error;
// otherwise: 803 (not a JSON object), the meta status with its "msg", 804 (no
// meta, an OAuth error text), 807 (no meta and no OAuth text, or an HTTP status
// other than 200), 806 (no body), or the connection's own error. The base shows
// no alert. Reports wait until minTimeSpent has passed since sending (delayed
// calls on the main loop, dropped when the model goes away).
//
// Server trust: a chain that evaluates as trusted for the host, or that does
// with the program's certificate (QVCertificationManager) as the anchor, is
// answered with a credential; any other server ends the connection.
//
// The logged request string has secret query values redacted. Models live in
// std::shared_ptr; while its connection runs the connection keeps the model.
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-network/WebServicesCore/WSRequestModelFields.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Net/URLConnection.h"
#include "Platform/Net/URLRequest.h"
#include "Platform/Foundation/ClassRegistry.h"

class WebServiceCallerDeletage;
class WSQVMetaItem;
class WSQVRequestModelHandler;

namespace net {
class URLCredential;
}

class WSHTTPSBaseRequestModel : public fnd::Object, public net::URLConnectionDelegate, public WSRequestModelFields {
 public:
  using Block = std::function<void()>;

  // Method "GET".
  WSHTTPSBaseRequestModel();
  // Reports through the blocks (a WSQVRequestModelHandler); setDelegate is then ignored.
  WSHTTPSBaseRequestModel(Block success, Block failure);
  ~WSHTTPSBaseRequestModel() override;
  RUXI_CLASS(WSHTTPSBaseRequestModel, fnd::Object)

  static constexpr double kDefaultTimeout = 20;

  // ---- Loading ----
  void loadWithCachePolicy(net::URLRequestCachePolicy cachePolicy);
  // Cancels the connection and clears the delegate.
  void cancel();

  // ---- Hooks, in the order a load runs them ----
  virtual fnd::ErrorRef errorBeforeFetchingData() { return nullptr; }
  // Sets absoluteUrlString and fills urlParameters.
  virtual void fullFillRequestSettings() {}
  // "?" and "key=value&" per parameter in the dictionary's order (values
  // URL-encoded as UTF-8), the last "&" dropped.
  virtual void packageRequestURLParameters();
  // Headers and body on httpsRequest.
  virtual void fullFillPostRequestSettings() {}
  // The whole preparation; subclasses may replace it (and then call makeConnection()).
  virtual void prepareSettingsWithCachePolicy(net::URLRequestCachePolicy cachePolicy);
  // The body as a JSON object into rawDataDictionary; 803 otherwise.
  virtual fnd::ErrorRef parseResponseData(const fnd::Bytes& data);
  virtual fnd::ErrorRef handleRawDataDictionary() { return nullptr; }

  // ---- Reports ----
  virtual void requestDidSuccess();
  virtual void requestDidFail(const fnd::ErrorRef& error);

  // ---- Connection callbacks ----
  bool connectionCanAuthenticateAgainstProtectionSpace(net::URLConnection& connection,
                                                       const net::URLProtectionSpace& space) override;
  void connectionDidReceiveAuthenticationChallenge(net::URLConnection& connection,
                                                   net::URLAuthenticationChallenge& challenge) override;
  void connectionDidFailWithError(net::URLConnection& connection, const fnd::ErrorRef& error) override;
  void connectionDidReceiveResponse(net::URLConnection& connection, const net::HTTPURLResponseRef& response) override;
  void connectionDidReceiveData(net::URLConnection& connection, const fnd::Bytes& data) override;
  void connectionDidFinishLoading(net::URLConnection& connection) override;

  // ---- Properties (the call's own in WSRequestModelFields) ----
  const std::shared_ptr<WSQVRequestModelHandler>& blockedDelegate() const { return blockedDelegate_; }
  std::shared_ptr<WebServiceCallerDeletage> delegate() const;
  void setDelegate(const std::shared_ptr<WebServiceCallerDeletage>& delegate);
  net::URLRequest& httpsRequest() { return httpsRequest_; }
  const net::URLConnectionRef& urlConnection() const { return urlConnection_; }
  const std::shared_ptr<net::URLCredential>& credential() const { return credential_; }
  // Nil until the first body bytes arrive.
  const std::optional<fnd::Bytes>& data() const { return data_; }
  const std::shared_ptr<WSQVMetaItem>& metaItem() const { return metaItem_; }
  int64_t responseStatusCode() const { return responseStatusCode_; }
  bool delegateDidProcessedResult() const { return delegateDidProcessedResult_; }
  void setDelegateDidProcessedResult(bool v) { delegateDidProcessedResult_ = v; }

  static constexpr const char* kNetworkErrorText = "当前网络不可用\n请检查网络";
  static constexpr const char* kServerErrorText = "服务器出错了\n请将错误反馈给我们";

 protected:
  std::shared_ptr<WSHTTPSBaseRequestModel> selfRef() {
    return std::static_pointer_cast<WSHTTPSBaseRequestModel>(shared_from_this());
  }
  // The connection for httpsRequest with the model as delegate, not started.
  void makeConnection();
  // The delegate's (or the blocks') callbacks, at once.
  void tellDelegateOfSuccess();
  void tellDelegateOfFailure(const fnd::ErrorRef& error);
  // When minTimeSpent has not passed since sending: runs `again` when it has.
  bool holdBackReport(std::function<void(WSHTTPSBaseRequestModel&)> again);
  // Checks the reply as the base does (see above) and reports it.
  void finishLoadingReply();

 private:
  std::shared_ptr<WSQVRequestModelHandler> blockedDelegate_;
  std::weak_ptr<WebServiceCallerDeletage> delegate_;
  net::URLRequest httpsRequest_;
  net::URLConnectionRef urlConnection_;
  std::shared_ptr<net::URLCredential> credential_;
  std::optional<fnd::Bytes> data_;
  std::shared_ptr<WSQVMetaItem> metaItem_;
  int64_t responseStatusCode_ = 0;
  bool delegateDidProcessedResult_ = false;
};
