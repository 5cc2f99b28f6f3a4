/*
 * Drives one HTTP request from preparation to report. loadWithCachePolicy runs the hooks and
 * starts the connection, whose callbacks store the status and gather the body. finishLoadingReply
 * then judges the whole reply, and both outcomes pass through requestDidSuccess or requestDidFail,
 * which may wait before the delegate or block is told. The model must be owned by a shared_ptr
 * before it loads, because making the connection and reporting both call selfRef.
 */
#include "Class/RUXI-network/WebServicesCore/WSHTTPSBaseRequestModel.h"

#include <algorithm>

#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/QVCertificationManager.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVRequestModelHandler.h"
#include "Class/RUXI-network/WebServicesCore/WebServiceCallerDeletage.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/Trust.h"
#include "Platform/Net/URLAuthenticationChallenge.h"
#include "QVCore/VyCore/Core/Categories/NSString+RuXiOriginTools.h"
#include "QVCore/VyCore/Core/LOG.h"

WSHTTPSBaseRequestModel::WSHTTPSBaseRequestModel() = default;

WSHTTPSBaseRequestModel::WSHTTPSBaseRequestModel(Block success, Block failure) {
  // The handler is made even when both blocks are empty, so such a model still ignores delegates.
  blockedDelegate_ = std::make_shared<WSQVRequestModelHandler>();
  blockedDelegate_->setSuccessBlock(std::move(success));
  blockedDelegate_->setFailureBlock(std::move(failure));
}

WSHTTPSBaseRequestModel::~WSHTTPSBaseRequestModel() {
  // Delayed reports are registered under this raw pointer, so they are withdrawn before the object
  // is gone.
  fnd::RunLoop::main().cancelPerforms(this);
  delegate_.reset();
}

std::shared_ptr<WebServiceCallerDeletage> WSHTTPSBaseRequestModel::delegate() const {
  if (blockedDelegate_) return blockedDelegate_;
  return delegate_.lock();
}

void WSHTTPSBaseRequestModel::setDelegate(const std::shared_ptr<WebServiceCallerDeletage>& delegate) {
  if (blockedDelegate_) return;
  delegate_ = delegate;
}

// ---- Loading ----

void WSHTTPSBaseRequestModel::loadWithCachePolicy(net::URLRequestCachePolicy cachePolicy) {
  // A load starts from nothing: no body, status or meta block of an earlier one.
  data_.reset();
  responseStatusCode_ = 0;
  metaItem_.reset();
  if (fnd::ErrorRef error = errorBeforeFetchingData()) {
    requestDidFail(error);
    return;
  }
  prepareSettingsWithCachePolicy(cachePolicy);
  // The connection exists by now but is not running. If the host is unreachable it stays
  // unstarted, and the next makeConnection cancels it.
  if (Ru_Reachability_rx::isReachable()) {
    if (urlConnection_) urlConnection_->start();
    // The wait in holdBackReport is measured from this moment.
    requestSentDate_ = fnd::now();
    return;
  }
  LOG::debug("Request", "No Reachability");
  requestDidFail(
      NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Network Error", kNetworkErrorText, 800));
}

void WSHTTPSBaseRequestModel::cancel() {
  if (urlConnection_) urlConnection_->cancel();
  // Without blocks, this also silences a report still waiting on the main loop, since the delegate
  // is looked up only when the report runs.
  setDelegate(nullptr);
}

void WSHTTPSBaseRequestModel::packageRequestURLParameters() {
  // Leaving early avoids a bare "?" and a pop_back on an empty string. Parameters a=1 and b=2
  // build "a=1&b=2&", which ends as "?a=1&b=2". Keys are added unencoded, so they must already fit
  // a URL.
  if (urlParameters_.empty()) return;
  std::string query;
  for (const auto& [key, value] : urlParameters_) {
    const std::string text = value.isString() ? value.string() : value.description();
    query += key + "=" + NSStringRuXiOriginTools::urlEncode(text).value_or("(null)") + "&";
  }
  query.pop_back();
  // The address is extended in place, so fullFillRequestSettings has to set it afresh for each
  // load, or a second load would append another query.
  absoluteUrlString_ += "?" + query;
}

void WSHTTPSBaseRequestModel::prepareSettingsWithCachePolicy(net::URLRequestCachePolicy cachePolicy) {
  fullFillRequestSettings();
  packageRequestURLParameters();
  LOG::info("Request", "Request string: %@", net::redactedURLForLog(absoluteUrlString_));
  url_ = fnd::URL::parse(absoluteUrlString_);
  // minTimeSpent_ serves twice, as time-out here and as the least wait before a report: 0 gives a
  // 20 s time-out, 5 gives 5 s.
  httpsRequest_ =
      net::URLRequest(absoluteUrlString_, cachePolicy, minTimeSpent_ != 0 ? minTimeSpent_ : kDefaultTimeout);
  httpsRequest_.setHTTPMethod(methodName_);
  if (auto agent = NQHTTPRequest::defaultUserAgentString())
    httpsRequest_.setValueForHTTPHeaderField(*agent, "User-Agent");
  // Runs after the defaults, so a subclass can still replace the method or the "User-Agent".
  fullFillPostRequestSettings();
  // Made last, so the headers and body set just above go with the request.
  makeConnection();
}

void WSHTTPSBaseRequestModel::makeConnection() {
  // Two connections would write into the same data_ and responseStatusCode_, so the earlier one is
  // cancelled first.
  if (urlConnection_) urlConnection_->cancel();
  urlConnection_ = net::URLConnection::make(httpsRequest_, selfRef());
}

// ---- Reply ----

fnd::ErrorRef WSHTTPSBaseRequestModel::parseResponseData(const fnd::Bytes& data) {
  fnd::ErrorRef parseError;
  rawDataDictionary_ = fnd::parseJson(data, &parseError);
  // Valid JSON is not enough: a top-level array such as [1,2] parses but gives 803, because later
  // steps look values up by key.
  if (parseError || !rawDataDictionary_.isDict()) {
    return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("JSON Parser Error", kServerErrorText, 803);
  }
  return nullptr;
}

void WSHTTPSBaseRequestModel::connectionDidReceiveResponse(net::URLConnection&,
                                                           const net::HTTPURLResponseRef& response) {
  responseStatusCode_ = response ? response->statusCode() : 0;
}

void WSHTTPSBaseRequestModel::connectionDidReceiveData(net::URLConnection&, const fnd::Bytes& data) {
  if (!data_) data_ = fnd::Bytes();
  data_->insert(data_->end(), data.begin(), data.end());
}

void WSHTTPSBaseRequestModel::connectionDidFailWithError(net::URLConnection&, const fnd::ErrorRef& error) {
  LOG::error("Request", "%@", error);
  requestDidFail(error);
}

void WSHTTPSBaseRequestModel::connectionDidFinishLoading(net::URLConnection&) {
  // Once set, this flag stays set across loads until its setter clears it; connection failures are
  // reported regardless.
  if (delegateDidProcessedResult_) return;
  finishLoadingReply();
}

void WSHTTPSBaseRequestModel::finishLoadingReply() {
  fnd::ErrorRef error = parseResponseData(data_.value_or(fnd::Bytes()));
  if (!error) {
    // The body is judged before the HTTP status, so the server's own message wins: HTTP 500 with
    // meta status 400 reports 400 and its text, while HTTP 500 with meta status 200 reports 807.
    metaItem_ = WSQVMetaItem::itemWithInfoDict(rawDataDictionary_["meta"]);
    if (metaItem_) {
      if (metaItem_->isErrorCode()) {
        error = NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(
            std::nullopt, metaItem_->message(), static_cast<int64_t>(metaItem_->status()));
      }
    } else if (auto text = WSOAuthRequestModel::errorStringWithRawDictionary(rawDataDictionary_)) {
      error = NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(std::nullopt, text, 804);
    } else {
      // This also happens with HTTP 200: a reply that yields no meta item cannot succeed here.
      error = NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Response HTTP Status NOT 200 Error",
                                                                            kServerErrorText, 807);
    }
  }
  if (!error) {
    if (responseStatusCode_ != 200) {
      error = NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Response HTTP Status NOT 200 Error",
                                                                            kServerErrorText, 807);
    } else if (!data_) {
      // An unset body was parsed as empty bytes above, so this is reached only if an override of
      // parseResponseData accepts them.
      error = NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode("Response Empty Content Error",
                                                                            kServerErrorText, 806);
    } else {
      // An override can rely on HTTP 200, a received body and a meta item without an error code.
      error = handleRawDataDictionary();
      if (!error) {
        requestDidSuccess();
        return;
      }
    }
  }
  requestDidFail(error);
}

// ---- Trust ----

bool WSHTTPSBaseRequestModel::connectionCanAuthenticateAgainstProtectionSpace(net::URLConnection&,
                                                                              const net::URLProtectionSpace&) {
  // Accepting every space only brings the challenge to the next method, which decides; one without
  // a server trust is cancelled there.
  return true;
}

void WSHTTPSBaseRequestModel::connectionDidReceiveAuthenticationChallenge(net::URLConnection&,
                                                                          net::URLAuthenticationChallenge& challenge) {
  const net::TrustRef& trust = challenge.serverTrust();
  if (!trust) {
    challenge.cancel();
    return;
  }
  net::TrustResult result = net::TrustResult::Invalid;
  // Both values are needed, because a success status says only that the evaluation ran, not that
  // the chain was accepted.
  bool trusted = trust->evaluate(&result) == net::kErrSecSuccessStatus && net::trustResultIsTrusted(result);
  if (!trusted) {
    // This changes the trust object itself, so the evaluation with its original anchors has to
    // come first.
    trust->setAnchorCertificates(QVCertificationManager::getInstance()->certificates());
    trusted = trust->evaluate(&result) == net::kErrSecSuccessStatus && net::trustResultIsTrusted(result);
  }
  if (trusted) {
    credential_ = net::URLAuthenticationChallenge::credentialForTrust(trust);
    challenge.useCredential(credential_);
  } else {
    // An untrusted server ends the connection; it is never answered without a credential.
    challenge.cancel();
  }
}

// ---- Reports ----

bool WSHTTPSBaseRequestModel::holdBackReport(std::function<void(WSHTTPSBaseRequestModel&)> again) {
  // With minTimeSpent 2 and sending at 100.0, a reply at 100.5 is held for about 1.5 s.
  auto delay = reportDelayAt(fnd::now());
  if (!delay) return false;
  fnd::RunLoop::main().performAfterDelay(this, *delay, fnd::guard(this, std::move(again)));
  return true;
}

void WSHTTPSBaseRequestModel::requestDidSuccess() {
  // The delayed call enters through the virtual method again, so an override that calls this base
  // method runs twice when a report is held back.
  if (holdBackReport([](WSHTTPSBaseRequestModel& m) { m.requestDidSuccess(); })) return;
  tellDelegateOfSuccess();
}

void WSHTTPSBaseRequestModel::requestDidFail(const fnd::ErrorRef& error) {
  if (holdBackReport([error](WSHTTPSBaseRequestModel& m) { m.requestDidFail(error); })) return;
  tellDelegateOfFailure(error);
}

void WSHTTPSBaseRequestModel::tellDelegateOfSuccess() {
  // Keeps the model alive if the callback releases the last other reference to it.
  auto self = selfRef();
  if (blockedDelegate_) {
    if (auto block = blockedDelegate_->successBlock()) block();
    return;
  }
  if (auto d = delegate_.lock()) d->webServiceHTTPSCallerDidGetResults(self, fnd::Value());
}

void WSHTTPSBaseRequestModel::tellDelegateOfFailure(const fnd::ErrorRef& error) {
  auto self = selfRef();
  if (blockedDelegate_) {
    // The block takes no arguments, so the error does not reach it; only a delegate receives the
    // error.
    if (auto block = blockedDelegate_->failureBlock()) block();
    return;
  }
  if (auto d = delegate_.lock()) d->webServiceHTTPSCallerDidFailGetResultsWithError(self, error);
}
