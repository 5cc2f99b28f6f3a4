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
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

class NQFormDataRequest;

class WSBaseRequestModel : public fnd::Object, public NQHTTPRequestDelegate {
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

  // ---- Properties ----
  bool inProgress() const { return inProgress_; }
  void setInProgress(bool v) { inProgress_ = v; }
  std::shared_ptr<WebServiceCallerDeletage> delegate() const { return delegate_.lock(); }
  virtual void setDelegate(const std::shared_ptr<WebServiceCallerDeletage>& delegate) { delegate_ = delegate; }
  const std::string& modelName() const { return modelName_; }
  void setModelName(std::string v) { modelName_ = std::move(v); }
  const std::string& methodName() const { return methodName_; }
  void setMethodName(std::string v) { methodName_ = std::move(v); }
  const std::string& absoluteUrlString() const { return absoluteUrlString_; }
  void setAbsoluteUrlString(std::string v) { absoluteUrlString_ = std::move(v); }
  const std::optional<fnd::URL>& url() const { return url_; }
  // Query parameters: key to a string, or to an array of strings.
  fnd::Dictionary& urlParameters() { return urlParameters_; }
  const fnd::Dictionary& urlParameters() const { return urlParameters_; }
  const NQHTTPRequestRef& httpRequest() const { return httpRequest_; }
  const fnd::Value& rawDataDictionary() const { return rawDataDictionary_; }
  void setRawDataDictionary(fnd::Value v) { rawDataDictionary_ = std::move(v); }
  std::optional<double> requestSentDate() const { return requestSentDate_; }
  std::optional<double> requestFinishedDate() const { return requestFinishedDate_; }
  void setRequestFinishedDate(std::optional<double> v) { requestFinishedDate_ = v; }
  double minTimeSpent() const { return minTimeSpent_; }
  void setMinTimeSpent(double v) { minTimeSpent_ = v; }
  bool displayErrorInfo() const { return displayErrorInfo_; }
  void setDisplayErrorInfo(bool v) { displayErrorInfo_ = v; }
  int cachePolicy() const { return cachePolicy_; }
  void setCachePolicy(int v) { cachePolicy_ = v; }
  // Whether the request may be sent; subclasses compute it.
  virtual bool requestReadyToGo() const { return requestReadyToGo_; }
  void setRequestReadyToGo(bool v) { requestReadyToGo_ = v; }
  double timeout() const { return timeout_; }
  void setTimeout(double v) { timeout_ = v; }

  // Seconds from sending to the reply; 0 when negative or unknown.
  double requestWholeTimeCost() const;
  // httpRequest when it is the form-data kind.
  std::shared_ptr<NQFormDataRequest> formDataRequest() const;
  bool isGetMethod() const { return methodName_ == "GET"; }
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
  fnd::Value rawDataDictionary_;

 private:
  std::atomic<bool> inProgress_{false};
  std::weak_ptr<WebServiceCallerDeletage> delegate_;
  std::string modelName_;
  std::string methodName_ = "GET";
  std::string absoluteUrlString_;
  std::optional<fnd::URL> url_;
  fnd::Dictionary urlParameters_;
  std::optional<double> requestSentDate_;
  std::optional<double> requestFinishedDate_;
  double minTimeSpent_ = 0;
  bool displayErrorInfo_ = false;
  int cachePolicy_ = 0;
  bool requestReadyToGo_ = true;
  double timeout_ = 0;
};
