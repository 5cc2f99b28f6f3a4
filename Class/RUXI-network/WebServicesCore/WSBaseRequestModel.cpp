/*
 * Runs one server call from address to delegate report. A load checks for an early error, builds
 * the address and a new HTTP request, then starts it or reports a failure. Successes and failures
 * share one gate: holdBackReport either lets the report through or schedules the same method again
 * on the main loop. The delegate is locked at the moment of telling, so a delegate that has gone
 * away hears nothing.
 */
#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"

#include <algorithm>
#include <vector>

#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"

WSBaseRequestModel::WSBaseRequestModel() = default;

WSBaseRequestModel::~WSBaseRequestModel() {
  // Held-back reports and the HTTP request both refer to this model, so both are cancelled before
  // its members go. The delegate is dropped before the request is cancelled, so nothing the
  // cancelling sets off can reach it.
  cancelHeldBackReports();
  delegate_.reset();
  clearHTTPRequest();
}

fnd::ErrorRef WSBaseRequestModel::errorBeforeFetchingData() { return nullptr; }

void WSBaseRequestModel::clearHTTPRequest() {
  if (httpRequest_) httpRequest_->clearDelegatesAndCancel();
}

void WSBaseRequestModel::cancelHeldBackReports() { fnd::RunLoop::main().cancelPerforms(this); }

void WSBaseRequestModel::loadWithCachePolicy(int cachePolicy) {
  if (auto error = errorBeforeFetchingData()) {
    requestDidFail(error);
    return;
  }
  prepareSettingsWithCachePolicy(cachePolicy);
  // This test needs the url_ that prepareSettingsWithCachePolicy has just parsed. A cached file
  // lets the load go on even when the host is unreachable.
  if (!NQDownloadCacheVyTools::cachedFileDidExistWithURL(url_) && !Ru_Reachability_rx::isReachable()) {
    requestDidFail(WSRequestErrors::errorWithCode(WSRequestErrors::kNetworkError));
    return;
  }
  // Set on each load, because preparing has replaced the request object with a new one.
  if (httpRequest_) httpRequest_->setDelegate(std::static_pointer_cast<NQHTTPRequestDelegate>(selfRef()));
  httpRequestWillStart();
  if (requestReadyToGo()) {
    inProgress_ = true;
    if (httpRequest_) httpRequest_->startAsynchronous();
  } else {
    inProgress_ = false;
    requestDidFail(WSRequestErrors::errorWithCode(WSRequestErrors::kNeedLoginError));
  }
  requestSentDate_ = fnd::now();
}

void WSBaseRequestModel::prepareSettingsWithCachePolicy(int cachePolicy) {
  // The order matters: the hook supplies the address, packaging adds the parameters, and only then
  // is the result parsed.
  fullFillRequestSettings();
  packageRequestURLParameters();
  url_ = fnd::URL::parse(absoluteUrlString_);
  // An address that is no URL still gets a request object, which then fails on its own.
  fnd::URL target = url_ ? *url_ : fnd::URL();
  if (shouldUseNQFormDataRequest()) {
    httpRequest_ = NQFormDataRequest::requestWithURL(target);
  } else {
    httpRequest_ = NQHTTPRequest::requestWithURL(target);
  }
  httpRequest_->setCachePolicy(cachePolicy);
  httpRequest_->setCacheStoragePolicy(NQCacheStoragePermanent);
  httpRequest_->setRequestMethod(methodName_);
  // Replies are JSON: UTF-8 unless they name another charset.
  httpRequest_->setDefaultResponseEncoding("UTF-8");
  // Zero means no timeout was chosen, and the request keeps its own default.
  if (timeout_ != 0) httpRequest_->setTimeOutSeconds(timeout_);
  fullFillPostRequestSettings();
}

void WSBaseRequestModel::packageRequestURLParameters() {
  // The result goes back into the same field, so the address must be set afresh before each call
  // or the parameters are appended again.
  absoluteUrlString_ = urlParametersWillPackageWithCurrentUrlString(absoluteUrlString_);
  if (urlParameters_.empty()) return;
  std::string text = absoluteUrlString_;
  if (text.empty() || text.back() != '?') text += "?";
  std::vector<std::string> keys = urlParameters_.keys();
  // Sorting makes the address independent of the order in which parameters were set, which matters
  // because time stamps are stored under this text. Keys differing only in case keep their
  // dictionary order.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const std::string& a, const std::string& b) { return fnd::caseInsensitiveCompare(a, b) < 0; });
  auto append = [&](const std::string& key, const fnd::Value& value) {
    std::string raw = value.isString() ? value.string() : value.description();
    text += key + "=" + NSStringRuXiOriginTools::urlEncode(raw).value_or("") + "&";
  };
  // A list repeats its key: b = ["x", "y"] and A = "z" on "/p" give "/p?A=z&b=x&b=y" once the last
  // "&" is removed.
  for (const auto& key : keys) {
    const fnd::Value& value = urlParameters_[key];
    if (const fnd::Array* list = value.arrayPtr()) {
      for (const auto& element : *list) append(key, element);
    } else {
      append(key, value);
    }
  }
  if (!text.empty() && text.back() == '&') text.pop_back();
  absoluteUrlString_ = text;
}

bool WSBaseRequestModel::holdBackReport(std::function<void(WSBaseRequestModel&)> again) {
  auto delay = reportDelayAt(fnd::now());
  if (!delay) return false;
  inProgress_ = true;
  // Passing this model as the target lets cancelHeldBackReports find the call. The repeated report
  // passes through the gate again.
  fnd::RunLoop::main().performAfterDelay(this, *delay, fnd::guard(this, std::move(again)));
  return true;
}

void WSBaseRequestModel::requestDidSuccess() {
  if (holdBackReport([](WSBaseRequestModel& m) { m.requestDidSuccess(); })) return;
  tellDelegateOfSuccess();
}

void WSBaseRequestModel::requestDidFail(const fnd::ErrorRef& error) {
  if (holdBackReport([error](WSBaseRequestModel& m) { m.requestDidFail(error); })) return;
  tellDelegateOfFailure(error);
}

void WSBaseRequestModel::tellDelegateOfSuccess() {
  auto delegate = delegate_.lock();
  if (!delegate) return;  // inProgress stays as it was
  inProgress_ = false;
  delegate->webServiceCallerDidGetResults(selfRef(), fnd::Value());
}

void WSBaseRequestModel::tellDelegateOfFailure(const fnd::ErrorRef& error) {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  inProgress_ = false;
  delegate->webServiceCallerDidFailGetResultsWithError(selfRef(), error);
}

void WSBaseRequestModel::requestNotMofied() {
  if (auto delegate = delegate_.lock()) delegate->webServiceCallerDidNotModified(selfRef(), fnd::Value());
}

std::shared_ptr<NQFormDataRequest> WSBaseRequestModel::formDataRequest() const {
  // Null before a request exists and for methods other than POST.
  return std::dynamic_pointer_cast<NQFormDataRequest>(httpRequest_);
}
