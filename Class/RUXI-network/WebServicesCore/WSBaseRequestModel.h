// WSBaseRequestModel: the root of the first request family. One object stands
// for one kind of server call; every load builds a fresh HTTP request, starts it
// and later tells the delegate. The order of the steps is fixed here; each step
// is a hook subclasses override:
//
//   errorBeforeFetchingData -> fullFillRequestSettings ->
//   urlParametersWillPackageWithCurrentUrlString -> (HTTP request made) ->
//   fullFillPostRequestSettings -> httpRequestWillStart -> ... reply ...
//   parseResponseData -> handleRawDataDictionary (the last two are called by
//   the reply handling of WSQVBaseRequestModel).
//
// Reports to the delegate are held back until minTimeSpent has passed since the
// request was sent (a delayed call on the main loop, dropped when the model goes
// away or is cancelled). The delegate is held weakly.
//
// Models live in std::shared_ptr (the HTTP request holds its delegate weakly).
// Main thread, except the parse hook, which runs on a global queue.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Class/RUXI-network/NQ/NQHTTPRequestDelegate.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestModelFields.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class NQFormDataRequest;

class WSBaseRequestModel : public fnd::Object, public NQHTTPRequestDelegate, public WSRequestModelFields {
 public:
  WSBaseRequestModel();
  ~WSBaseRequestModel() override;
  RUXI_CLASS(WSBaseRequestModel, fnd::Object)

  // ---- Hooks, in the order a load calls them ----
  virtual fnd::ErrorRef errorBeforeFetchingData();
  virtual void fullFillRequestSettings() {}
  virtual std::string urlParametersWillPackageWithCurrentUrlString(const std::string& urlString) { return urlString; }
  virtual void fullFillPostRequestSettings() {}
  virtual void httpRequestWillStart() {}
  // Called by the reply handling: the parse stores rawDataDictionary.
  virtual fnd::ErrorRef parseResponseData(const fnd::Bytes& data) { return nullptr; }
  virtual fnd::ErrorRef handleRawDataDictionary() { return nullptr; }

  // ---- Loading ----
  void loadWithCachePolicy(int cachePolicy);
  // Builds the URL and the HTTP request without starting it.
  void prepareSettingsWithCachePolicy(int cachePolicy);
  void packageRequestURLParameters();

  // ---- Telling the delegate ----
  virtual void requestDidSuccess();
  virtual void requestDidFail(const fnd::ErrorRef& error);
  void requestNotMofied();

  // ---- Properties (the call's own in WSRequestModelFields) ----
  bool inProgress() const { return inProgress_; }
  void setInProgress(bool v) { inProgress_ = v; }
  std::shared_ptr<WebServiceCallerDeletage> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(const std::shared_ptr<WebServiceCallerDeletage>& delegate) { delegate_ = delegate; }
  const NQHTTPRequestRef& httpRequest() const { return httpRequest_; }
  int cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(int v) { cachePolicy_ = v; }
  // Whether the request may be sent; subclasses compute it.
  virtual bool requestReadyToGo() const { return requestReadyToGo_; }
  void setRequestReadyToGo(bool v) { requestReadyToGo_ = v; }
  double timeout() const { return timeout_; }
  void setTimeout(double v) { timeout_ = v; }

  // httpRequest when it is the form-data kind.
  std::shared_ptr<NQFormDataRequest> formDataRequest() const;
  bool shouldUseNQFormDataRequest() const { return methodName_ == "POST"; }

 protected:
  std::shared_ptr<WSBaseRequestModel> selfRef() {
    return std::static_pointer_cast<WSBaseRequestModel>(shared_from_this());
  }
  // Drops the HTTP request: its delegates cleared, then cancelled.
  void clearHTTPRequest();
  // Removes every held-back report aimed at this model.
  void cancelHeldBackReports();
  // When the minimum time has not passed since sending: schedules `again` for
  // when it has (inProgress YES meanwhile) and answers true.
  bool holdBackReport(std::function<void(WSBaseRequestModel&)> again);
  // The delegate's callbacks (nothing without a delegate).
  void tellDelegateOfSuccess();
  void tellDelegateOfFailure(const fnd::ErrorRef& error);

  NQHTTPRequestRef httpRequest_;

 private:
  std::atomic<bool> inProgress_{false};
  std::weak_ptr<WebServiceCallerDeletage> delegate_;
  int cachePolicy_ = 0;
  bool requestReadyToGo_ = true;
  double timeout_ = 0;
};
