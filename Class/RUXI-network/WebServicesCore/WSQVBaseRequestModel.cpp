/*
 * Carries one API call from its settings to its report. A load passes the login gate and drops the
 * previous request; the base class is then handed the load, and the overridden hooks fill address,
 * query, headers and form from the endpoint's input table. The finished reply is read away from
 * the main thread into a FinishedReply that does not refer to the model. finishWithReply() writes
 * it to the model on the main queue, handleRawDataDictionary() checks and distributes the payload,
 * and success or failure is reported, possibly after a wait.
 */
#include "Class/RUXI-network/WebServicesCore/WSQVBaseRequestModel.h"

#include <algorithm>
#include <cstdio>
#include <regex>
#include <utility>

#include "Class/Controllers/Account/QVLoginManager.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Statistics/FWStat.h"
#include "Class/RUXI-network/NQ/NQDownloadCache+VyTools.h"
#include "Class/RUXI-network/NQ/NQFormDataRequest.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Class/RUXI-network/RequestModels/OAuthRequestModels/WSOAuthRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Class/RUXI-network/WebServicesCore/Ru_Reachability_rx.h"
#include "Class/RUXI-network/WebServicesCore/WSConstantCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSRequestErrors.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Class/RUXI-network/WebServicesCore/WSWebServiceCategories.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Kits/CrashReportKit.h"
#include "QVCore/VyCore/Core/Categories/NSData+VyGZIP.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Types.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {

using NSDictionaryWSTools::objectForWSKey;

// Slot of the crash-report keys naming the last models started (main thread).
int32_t requestModelIndex = 0;

// Absent text becomes an empty buffer, so the parsers below always get data to look at.
fnd::Bytes bytesOf(const std::optional<std::string>& text) {
  return text ? fnd::Bytes(text->begin(), text->end()) : fnd::Bytes();
}

// The reply text of a request, decoded by its charset (UTF-8 when none is named).
std::optional<std::string> replyText(const NQHTTPRequestRef& request) {
  return request ? request->responseString() : std::nullopt;
}

// Debug dumps never show the session: cookies, authorization and token fields are blanked.
fnd::Dictionary redactedHeaders(const fnd::Dictionary& headers) {
  fnd::Dictionary out = headers;
  for (const auto& name : out.keys()) {
    // HTTP header names ignore case, so the comparison is made in lower case while the entry keeps
    // its own spelling. Only the copy changes, not the request's headers.
    std::string lower = fnd::toLower(name);
    if (lower == "cookie" || lower == "set-cookie" || lower == "authorization" || lower == "proxy-authorization") {
      out.set(name, fnd::Value("<redacted>"));
    }
  }
  return out;
}

// Matches a listed field name in quotes, then either a quoted string, escaped quotes included, or
// a bare value up to a comma, brace or space. A numeric token such as 123 is therefore replaced
// too, by a quoted placeholder, and the fields after it stay readable.
std::string redactedText(const std::string& text) {
  static const std::regex tokenField(
      R"re(("(?:access_token|refresh_token|refreshtoken|token|password|client_secret|p|openid)"\s*:\s*)("(?:[^"\\]|\\.)*"|[^,}\s]+))re",
      std::regex::icase);
  return std::regex_replace(text, tokenField, "$1\"<redacted>\"");
}

// An address as it may be recorded: the values of session parameters blanked.
std::string redactedAddress(const std::string& address) {
  // The name must directly follow a question mark or ampersand, so mytoken=1 is left alone. The
  // value ends at the next ampersand or hash: in ?token=ab&count=5 only ab is replaced.
  static const std::regex sessionParameter(R"re(([?&](?:access_token|token|p)=)[^&#]*)re", std::regex::icase);
  return std::regex_replace(address, sessionParameter, "$1<redacted>");
}

}  // namespace

// Leaves endpoint_ null, so the name, method and inputs have to come from elsewhere, and the steps
// that walk the endpoint's inputs are skipped.
WSQVBaseRequestModel::WSQVBaseRequestModel(bool isLoadingMore) : isLoadingMore_(isLoadingMore) {
  setDisplayErrorInfo(true);
}

// Keeps a pointer to the endpoint and no copy, so the endpoint must outlive the model.
WSQVBaseRequestModel::WSQVBaseRequestModel(const wsqv::Endpoint& endpoint) : endpoint_(&endpoint) {
  setDisplayErrorInfo(true);
  applyEndpoint();
}

// The handler has to be in place before applyEndpoint() runs, because both the path and the login
// rule depend on whether the model reports to blocks.
void WSQVBaseRequestModel::initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success,
                                                            WSQVRequestModelHandler::Block failure) {
  setDisplayErrorInfo(true);
  blockedDelegate_ = std::make_shared<WSQVRequestModelHandler>();
  blockedDelegate_->setSuccessBlock(std::move(success));
  blockedDelegate_->setFailureBlock(std::move(failure));
  // Goes to the base class directly: this class's own setDelegate() ignores calls once
  // blockedDelegate_ is set.
  WSBaseRequestModel::setDelegate(blockedDelegate_);
  // The block form resets the error display; a described model gets its own settings back.
  applyEndpoint();
}

// Overwrites the model's settings with the endpoint's, so a setting changed by hand before this
// call is lost. A model in block form gets here twice, once from its constructor and once with the
// handler set.
void WSQVBaseRequestModel::applyEndpoint() {
  if (!endpoint_) return;
  const wsqv::Endpoint& e = *endpoint_;
  // Blocks switch to blockPath only where the endpoint has one; otherwise both forms share path.
  // With neither usable, the name is empty and errorBeforeFetchingData() can refuse the load.
  const char* path = blockedDelegate_ && e.blockPath ? e.blockPath : e.path;
  setModelName(path ? path : "");
  setMethodName(e.method ? e.method : "GET");
  count_ = e.count;
  listKeyword_ = e.listKeyword ? std::optional<std::string>(e.listKeyword) : std::nullopt;
  listKeywords_ = e.listKeywords;
  needLogin_ = !(e.flags & wsqv::kNoLogin);
  setDisplayErrorInfo(!(e.flags & wsqv::kSilent));
  // The second flag depends on the form: without a token, a model reporting to a delegate does not
  // load at all, while the same model with blocks goes on.
  forbidLoadIfNotLogin_ = (e.flags & wsqv::kForbidIfNotLogin) != 0 ||
                          ((e.flags & wsqv::kForbidIfNotLoginUnlessBlocks) && !blockedDelegate_);
  mainRequestForCurrentVC_ = (e.flags & wsqv::kMain) != 0;
  customHandle_ = (e.flags & wsqv::kCustomHandle) != 0;
  setTimeout(e.timeout);
}

// Nil can mean an unknown key, an input without a value, or a model without an endpoint. The first
// entry with the key answers.
fnd::Value WSQVBaseRequestModel::valueForInput(std::string_view key) const {
  if (!endpoint_) return fnd::Value();
  for (const auto& in : endpoint_->inputs) {
    if (key == in.key) return in.get(*this);
  }
  return fnd::Value();
}

// Does not stop at the first match: a key listed twice in the table has both entries set. False
// means that no entry has the key.
bool WSQVBaseRequestModel::setInputValue(std::string_view key, const fnd::Value& value) {
  if (!endpoint_) return false;
  bool found = false;
  for (const auto& in : endpoint_->inputs) {
    if (key == in.key) {
      in.set(*this, value);
      found = true;
    }
  }
  return found;
}

// Once the model was set up with blocks, a later delegate is ignored, as it would take the place
// of the handler that calls them.
void WSQVBaseRequestModel::setDelegate(const std::shared_ptr<WebServiceCallerDeletage>& delegate) {
  if (blockedDelegate_) return;
  WSBaseRequestModel::setDelegate(delegate);
}

// ---- Loading ----

void WSQVBaseRequestModel::loadWithIsLoadingMore(bool isLoadingMore) {
  // Both kinds of load skip reading the cache. Only a first page may be stored, as further pages
  // add the no-write flag.
  loadWithCachePolicyIsLoadingMore(isLoadingMore ? NQCachePolicyNoRead | NQCachePolicyNoWrite : NQCachePolicyNoRead,
                                   isLoadingMore);
}

void WSQVBaseRequestModel::loadLocalData() {
  // Only finishSuccess() sets this again, and only for a reply that did not come from the cache,
  // so showing a cached reply leaves it false.
  didLoad_ = false;
  loadWithCachePolicyIsLoadingMore(NQCachePolicyOnlyIfNotCached, false);
}

void WSQVBaseRequestModel::loadWithCachePolicyIsLoadingMore(int cachePolicy, bool isLoadingMore) {
  // A forbidden load ends here in silence: no error is reported, and a request already running is
  // not touched.
  if (forbidLoadIfNotLogin_ && !WSQVAccountItem::getInstance()->accessToken()) return;
  // The previous request is cleared before the flags are reset, so that the fields below describe
  // the new load alone.
  clearHTTPRequest();
  setCachePolicy(cachePolicy);
  isCancel_ = false;
  isLoadingMore_ = isLoadingMore;
  metaItem_.reset();
  // "notModified" speaks for one reply only.
  notModified_ = false;
  loadWithCachePolicy(cachePolicy);
}

// A reply may already be on its way to finishWithReply() when this is called. The cancel flag
// makes requestDidSuccess() return without a report and keeps handleLists() from moving the
// cursor; reports waiting out their minimum time are dropped separately.
void WSQVBaseRequestModel::clearDelegateAndCancel() {
  clearHTTPRequest();
  httpRequest_.reset();
  isCancel_ = true;
  cancelHeldBackReports();
}

// ---- Hooks ----

bool WSQVBaseRequestModel::requestReadyToGo() const {
  return !needLogin_ || QVLoginManager::getInstance()->isLoggedIn();
}

fnd::ErrorRef WSQVBaseRequestModel::errorBeforeFetchingData() {
  if (auto error = WSBaseRequestModel::errorBeforeFetchingData()) return error;
  // Without a cursor, fullFillRequestSettings() would leave the parameter out and the request
  // would no longer say which page it wants.
  if (isLoadingMore_ && !nextCursorId_) return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
  if (endpoint_) {
    // Catches an endpoint that only has a path for the block form but is used without blocks. A
    // model name set by hand afterwards lets it pass.
    if (endpoint_->blockPath && !endpoint_->path && modelName().empty()) {
      return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
    }
    for (const auto& in : endpoint_->inputs) {
      // Only nil counts as missing, so a required input holding 0 passes.
      if ((in.flags & wsqv::kRequired) && in.get(*this).isNil()) {
        return WSRequestErrors::errorWithCode(WSRequestErrors::kRequestParamError);
      }
    }
  }
  return nullptr;
}

void WSQVBaseRequestModel::fullFillRequestSettings() {
  WSBaseRequestModel::fullFillRequestSettings();
  std::string host = kWS_URLString_Host();
  // The API's scheme setting decides, as for the second family and the token requests.
  setAbsoluteUrlString(kWS_URLString_Scheme() + "://" + host + "/api/" + modelName());
  LOG::debug("Normal", "%@ absoluteUrlString %@, kWS_URLString_Host %@", modelName(), absoluteUrlString(),
             host + "/api/");
  fnd::Dictionary& params = urlParameters();
  // A first page starts from empty parameters. A further page keeps those of the page before, so
  // that it asks the same question with a new cursor.
  if (!isLoadingMore_) params.clear();
  // Other methods carry the device values in the query; for POST they become form fields in
  // fullFillPostRequestSettings().
  if (methodName() != "POST") {
    using NSMutableDictionaryWSTools::setWSObjectForKey;
    setWSObjectForKey(params, fnd::Value(UIDeviceFWAdditions::advertisingIdentifier()), "Device-Id");
    setWSObjectForKey(params, fnd::Value(NSStringRUXI::stringWithRUXILocaleIdentifier()), "Accept-Language");
    auto agent = NQHTTPRequest::defaultUserAgentString();
    setWSObjectForKey(params, agent ? fnd::Value(*agent) : fnd::Value(), "User-Agent");
  }
  // With count_ 20 and cursor abc, a further page sends cursor=abc and count=20, while a first
  // page sends only count=20. A count_ of 0 sends no count at all.
  if (nextCursorId_ && isLoadingMore_) params.set("cursor", fnd::Value(*nextCursorId_));
  if (count_ != 0) params.set("count", fnd::Value(fnd::format("%ld", static_cast<long>(count_))));
  if (!endpoint_) return;
  if (endpoint_->flags & wsqv::kSignedInUser) {
    // Replies that depend on who is signed in are cached per user: the URL names the user.
    if (auto uid = WSQVAccountItem::getInstance()->uid()) params.set("ruxi", fnd::Value(*uid));
  }
  // Runs last, so an input with the same key as a parameter set above replaces it. Nil inputs are
  // left out of the query.
  for (const auto& in : endpoint_->inputs) {
    if (!(in.flags & wsqv::kQuery)) continue;
    fnd::Value value = in.get(*this);
    if (!value.isNil()) params.set(in.key, std::move(value));
  }
}

// The device and language headers go on every request, whatever its method; the form fields are
// added only for a POST that has a form. httpRequest_ must already exist, as it is used unchecked.
void WSQVBaseRequestModel::fullFillPostRequestSettings() {
  WSBaseRequestModel::fullFillPostRequestSettings();
  std::string device = UIDeviceFWAdditions::advertisingIdentifier();
  std::string language = NSStringRUXI::stringWithRUXILocaleIdentifier();
  httpRequest_->addRequestHeaderValue("Device-Id", device);
  httpRequest_->addRequestHeaderValue("Accept-Language", language);
  if (methodName() == "POST") {
    if (auto form = formDataRequest()) {
      form->addPostValueForKey(fnd::Value(device), "Device-Id");
      form->addPostValueForKey(fnd::Value(language), "Accept-Language");
      auto agent = NQHTTPRequest::defaultUserAgentString();
      if (agent) form->addPostValueForKey(fnd::Value(*agent), "User-Agent");
      if (endpoint_) {
        for (const auto& in : endpoint_->inputs) {
          if (!(in.flags & wsqv::kForm)) continue;
          fnd::Value value = in.get(*this);
          // A list becomes one form value per element under the same key: ids holding 1 and 2 adds
          // ids=1 and ids=2. An empty list adds nothing.
          if (const fnd::Array* list = value.arrayPtr()) {
            for (const auto& element : *list) form->addPostValueForKey(element, in.key);
          } else if (!value.isNil()) {
            form->addPostValueForKey(value, in.key);
          }
        }
      }
    }
  }
}

// The reply reader is installed here, before the request starts, so that it is in place when the
// reply completes.
void WSQVBaseRequestModel::httpRequestWillStart() {
  WSBaseRequestModel::httpRequestWillStart();
  httpRequestWillStartReading();
  // Ten slots, 0 to 9, are used in turn: the eleventh start writes requestModel0 again. The
  // separate index key names the slot written last, which tells where the ring currently ends.
  if (requestModelIndex >= 10) requestModelIndex = 0;
  kits::CrashReportKit::setObjectValue(modelName(), fnd::format("requestModel%d", requestModelIndex));
  kits::CrashReportKit::setIntValue(requestModelIndex, "requestModelIndex");
  ++requestModelIndex;
}

// ---- Reply handling ----

bool WSQVBaseRequestModel::respondsToSelector(std::string_view selector) const {
  return selector == kNQRequestFinishedSelector || selector == kNQRequestFailedSelector;
}

void WSQVBaseRequestModel::remoteDebugLog(int line, const std::string& text) {
  std::string entry = fnd::format("<%@(%d)> %@", "WSQVBaseRequestModel.cpp", line, text);
  std::fprintf(stderr, "%s\n", entry.c_str());
}

// Fills meta even when it returns an error, so the caller can still log the request id. The meta
// status outranks the HTTP status: if HTTP says 500 and the meta holds an error code of 701, the
// result is 701. The HTTP status and the empty body are only looked at once the meta is good.
fnd::ErrorRef WSQVBaseRequestModel::checkReply(const fnd::Value& reply, NQHTTPRequest& request,
                                               std::shared_ptr<WSQVMetaItem>* meta) {
  // Envelope: "meta" decides, else an OAuth error text, else 807.
  *meta = WSQVMetaItem::itemWithInfoDict(objectForWSKey(reply, "meta"));
  if (*meta) {
    if ((*meta)->isErrorCode()) {
      return NSErrorVeynWebService::errorWithErroTitleDescriptionErrorCode(std::nullopt, (*meta)->message(),
                                                                           static_cast<int64_t>((*meta)->status()));
    }
  } else if (auto text = WSOAuthRequestModel::errorStringWithRawDictionary(reply)) {
    return WSRequestErrors::errorWithOAuthText(text);
  } else {
    return WSRequestErrors::errorWithCode(WSRequestErrors::kResponseHTTPStatusError);
  }
  if (request.responseStatusCode() != 200)
    return WSRequestErrors::errorWithCode(WSRequestErrors::kResponseHTTPStatusError);
  auto body = request.responseData();
  if (!body || body->empty()) return WSRequestErrors::errorWithCode(WSRequestErrors::kResponseEmptyContentError);
  return nullptr;
}

// Both failures share one error code, and notJSON tells them apart: it is set when nothing could
// be parsed, but stays false for a parsed value that is not a dictionary. Callers record only the
// first kind.
fnd::ErrorRef WSQVBaseRequestModel::parseReplyData(const fnd::Bytes& data, fnd::Value* reply, bool* notJSON) {
  fnd::ErrorRef parseError;
  *reply = NSDataWebService::jsonDictionaryWithError(data, &parseError);
  *notJSON = parseError || reply->isNil();
  if (*notJSON) {
    *reply = fnd::Value();
    return WSRequestErrors::errorWithCode(WSRequestErrors::kJSONParserError);
  }
  if (!reply->isDict()) return WSRequestErrors::errorWithCode(WSRequestErrors::kJSONParserError);
  return nullptr;
}

// Falls back to the model's own address when the request is gone, as after
// clearDelegateAndCancel(). Only part of the reply text goes into the record.
void WSQVBaseRequestModel::recordJSONError(std::string_view replyText) const {
  auto uid = WSQVAccountItem::getInstance()->uid();
  std::string address = redactedAddress(httpRequest_ ? httpRequest_->url().absoluteString() : absoluteUrlString());
  std::string entry = fnd::format("[JSONERROR]%@-%@-%@", uid ? fnd::Value(*uid) : fnd::Value(), address,
                                  NSStringHJWebService::stringForParticalResponseLog(replyText));
  FWStat::getInstance()->addStatObjectForType(fnd::Value(entry), 9);
}

// What the background reading hands to the main thread. An absent text does not mean an empty
// body, and meta is null when parsing failed or the reply had none.
struct WSQVBaseRequestModel::FinishedReply {
  std::optional<double> finishedDate;
  std::optional<std::string> text;
  fnd::Value reply;
  bool notJSON = false;
  std::shared_ptr<WSQVMetaItem> meta;
  fnd::ErrorRef error;
};

// Runs on a background queue, so it works from its arguments and shared settings and must not
// reach for the model. The caller passes in copies of the address and class name for that reason.
std::shared_ptr<WSQVBaseRequestModel::FinishedReply> WSQVBaseRequestModel::readFinishedReply(
    NQHTTPRequest& request, const std::optional<fnd::URL>& url, const std::string& modelClass) {
  auto found = std::make_shared<FinishedReply>();
  // A cached reply is dated by its cache entry, not by this moment, so its finish date tells how
  // old the data is.
  if (request.didUseCachedResponse() && url) {
    found->finishedDate = NQDownloadCacheVyTools::modifiedDateWithURL(*url, request.cacheStoragePolicy());
  } else {
    found->finishedDate = fnd::now();
  }
  const bool remoteDebug = WSQVUserSettings::getInstance()->remoteDebug();
  // A body that is its own text (a UTF-8 reply, the usual one) is parsed where
  // it lies; the text is then made only for what shows it (the remote debug
  // dump here, the record of a reply that is no JSON).
  std::shared_ptr<fnd::Bytes> body = request.responseData();
  const bool bodyIsText = body && request.responseDataIsItsString();
  if (!bodyIsText || remoteDebug) found->text = request.responseString();
  if (remoteDebug) {
    remoteDebugLog(__LINE__, fnd::Value(redactedHeaders(request.responseHeaders())).description());
    remoteDebugLog(__LINE__, fnd::format("[%@] ResponseString: %d - %@", modelClass, request.responseStatusCode(),
                                         redactedText(found->text.value_or(""))));
  }
  if (bodyIsText) {
    found->error = parseReplyData(*body, &found->reply, &found->notJSON);
    if (found->notJSON && !found->text) found->text = request.responseString();
  } else {
    // A body in another charset is parsed from its decoded text; if it cannot be decoded, the
    // parser gets empty data.
    found->error = parseReplyData(bytesOf(found->text), &found->reply, &found->notJSON);
  }
  // The envelope is only checked on a parsed dictionary, so a parse error is not replaced by one
  // about a missing meta.
  if (!found->error) found->error = checkReply(found->reply, request, &found->meta);
  return found;
}

void WSQVBaseRequestModel::httpRequestWillStartReading() {
  if (!httpRequest_) return;
  // The reply is read as soon as it is complete, on a global queue, with the
  // values it needs copied here: the model itself stays on the main thread.
  httpRequest_->setReplyReader(
      [url = url(), modelClass = className()](NQHTTPRequest& request) -> std::shared_ptr<void> {
        return readFinishedReply(request, url, modelClass);
      });
}

void WSQVBaseRequestModel::requestFinished(const NQHTTPRequestRef& request) {
  // The reading arrives as an untyped pointer. The cast is valid because the reader installed by
  // httpRequestWillStartReading() returns a FinishedReply; changing one means changing the other.
  if (auto found = std::static_pointer_cast<FinishedReply>(request->replyReading())) {
    finishWithReply(*found);
    return;
  }
  // A reply not read on the way (the request finished on the main thread): the
  // background step runs now. It reads only what is captured here and the
  // finished request; everything it finds is written to the model on the main
  // queue.
  auto self = qvSelf();
  const std::optional<fnd::URL> url = self->url();
  std::string modelClass = self->className();
  // The model (and the items it holds) must be released on the main thread:
  // the background block hands its reference on to the main-queue block.
  fnd::globalQueue().async([self, request, url, modelClass]() mutable {
    std::shared_ptr<FinishedReply> found = readFinishedReply(*request, url, modelClass);
    fnd::mainQueue().async([self = std::move(self), found = std::move(found)] { self->finishWithReply(*found); });
  });
}

// Main thread only. The date, raw dictionary and meta are stored before any report, so that
// handlers and delegates see the values of this reply, also when it failed.
void WSQVBaseRequestModel::finishWithReply(const FinishedReply& found) {
  if (WSQVUserSettings::getInstance()->remoteDebug()) {
    const std::optional<double> sentDate = requestSentDate();
    // A cached reply can be older than its request: finished at 100 and sent at 160 would give
    // -60, so the cost stops at 0.
    double cost = sentDate && found.finishedDate ? std::max(0.0, *found.finishedDate - *sentDate) : 0.0;
    remoteDebugLog(__LINE__, fnd::format("[%@] RequestId: %@ time: %.3f %.3f", className(),
                                         found.meta && found.meta->requsetId() ? fnd::Value(*found.meta->requsetId())
                                                                               : fnd::Value(),
                                         cost, found.meta ? found.meta->serverCost() : 0.0));
  }
  setRequestFinishedDate(found.finishedDate);
  // The previous reply goes back to the network thread that built it, to be
  // let go there once that thread's next turn (the next request's start, on a
  // busy client) has its transport moving. Its blocks belong to that thread's
  // allocator arena: let go on the main thread while the network thread
  // allocated for the next request, the two threads took turns on the arena's
  // lock; let go here at once, it held the main thread up.
  fnd::Value previous = std::exchange(rawDataDictionary_, found.reply);
  if (!previous.isNil()) {
    NQHTTPRequest::threadForRequest().releaseOnLoopThread(std::make_shared<const fnd::Value>(std::move(previous)));
  }
  metaItem_ = found.meta;
  if (found.notJSON) recordJSONError(found.text.value_or(""));
  if (found.error) {
    requestDidFail(found.error);
    return;
  }
  // A reply with a good envelope can still fail here, when its payload does not have the expected
  // form.
  if (auto readError = handleRawDataDictionary()) {
    requestDidFail(readError);
  } else {
    requestDidSuccess();
  }
}

// Sorts a failed request by what the server managed to say; status 0 means that no HTTP status was
// received.
void WSQVBaseRequestModel::requestFailed(const NQHTTPRequestRef& request) {
  fnd::ErrorRef error;
  int status = request->responseStatusCode();
  if (status == 0) {
    error = WSRequestErrors::errorWithCode(WSRequestErrors::kConnectionError);
  } else if (parseResponseData(bytesOf(replyText(request)))) {
    error = WSRequestErrors::errorWithCode(WSRequestErrors::kResponseHTTPStatusError);
  } else if (status == 401) {
    error = WSRequestErrors::errorWithCode(WSRequestErrors::kOAuthRefreshError);
  } else if (auto text = WSOAuthRequestModel::errorStringWithRawDictionary(rawDataDictionary_)) {
    error = WSRequestErrors::errorWithOAuthText(text);
  } else {
    error = WSRequestErrors::errorWithCode(WSRequestErrors::kResponseHTTPStatusError);
  }
  // Makes sure requestDidFail() is given an error even if the calls above produced none.
  if (!error) error = WSRequestErrors::errorWithCode(WSRequestErrors::kUnknownError);
  requestDidFail(error);
}

// Parses straight into the model, unlike readFinishedReply(), which fills a separate object. If
// the base class objects first, rawDataDictionary_ keeps its previous value.
fnd::ErrorRef WSQVBaseRequestModel::parseResponseData(const fnd::Bytes& data) {
  if (auto error = WSBaseRequestModel::parseResponseData(data)) return error;
  bool notJSON = false;
  fnd::ErrorRef error = parseReplyData(data, &rawDataDictionary_, &notJSON);
  if (notJSON) recordJSONError(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  return error;
}

fnd::ErrorRef WSQVBaseRequestModel::formatError() const {
  return WSRequestErrors::errorWithCode(WSRequestErrors::kResponseFormatError);
}

// Special tags are an extra to the reply: when they are missing or have the wrong form, they are
// skipped and the load goes on.
void WSQVBaseRequestModel::handleSpecialTags() {
  fnd::Value response = objectForWSKey(rawDataDictionary_, "response");
  if (!response.isDict()) return;
  fnd::Value stags = objectForWSKey(response, "stags");
  if (!stags.isNil() && !stags.isDict()) return;
  fnd::Value list = objectForWSKey(stags, "list");
  if (!list.isNil()) QVTagItemFactory::getInstance()->addSpecialTagItems(list);
}

fnd::ErrorRef WSQVBaseRequestModel::readResponseHeaderValues(const fnd::Value& response) {
  if (!response.isDict()) return formatError();
  fnd::Value stamp = objectForWSKey(response, "timestamp");
  // A cached reply carries the server time of the day it was stored, so only a fresh one may
  // update the saved time stamp.
  if (!stamp.isNil() && !(httpRequest_ && httpRequest_->didUseCachedResponse())) {
    WSConstantCenter::getInstance()->saveTimeStampForRequestModel(stamp, *this);
  }
  notModified_ = NSDictionaryTypes::boolValueForKey(response, "notModified");
  return nullptr;
}

// Lists are handled before the payload's shape is tested, so a list handler may already have run
// when a format error is returned. Shape::Any passes even a missing response on to readResponse().
fnd::ErrorRef WSQVBaseRequestModel::handleRawDataDictionary() {
  if (auto error = handleLists()) return error;
  if (!endpoint_) return nullptr;
  fnd::Value response = objectForWSKey(rawDataDictionary_, "response");
  switch (endpoint_->response) {
    case wsqv::Shape::Any: break;
    case wsqv::Shape::Dictionary:
      if (!response.isDict()) return formatError();
      break;
    case wsqv::Shape::Number:
      if (!response.isNumber()) return formatError();
      break;
  }
  return readResponse(response);
}

fnd::ErrorRef WSQVBaseRequestModel::handleLists() {
  if (auto error = WSBaseRequestModel::handleRawDataDictionary()) return error;
  handleSpecialTags();
  // A model without list keywords leaves here, so its time stamp and notModified are not read by
  // this method.
  if (!listKeyword_ && listKeywords_.empty()) return nullptr;
  fnd::Value response = objectForWSKey(rawDataDictionary_, "response");
  if (auto error = readResponseHeaderValues(response)) return error;
  // Nothing changed since the last reply: the lists are not read again.
  if (notModified_) return nullptr;
  // For the keyword posts, the items are expected at response, posts, list, with hasMore and
  // nextCursorId beside the list.
  if (listKeyword_) {
    fnd::Value entry = objectForWSKey(response, *listKeyword_);
    fnd::Value list = objectForWSKey(entry, "list");
    if (!entry.isDict() || !list.isArray()) return formatError();
    // A late reply to a cancelled model must not move the paging state; the list itself is still
    // passed on.
    if (!isCancel_) {
      hasMoreData_ = NSDictionaryTypes::boolValueForKey(entry, "hasMore");
      nextCursorId_ = items::textOrNumberOf(objectForWSKey(entry, "nextCursorId"));
    }
    listWillHandleWithInfoArray(*list.arrayPtr());
  }
  // These extra lists have no paging. A malformed one ends the loop with an error, after the lists
  // before it were already handed over.
  for (const auto& keyword : listKeywords_) {
    fnd::Value entry = objectForWSKey(response, keyword);
    fnd::Value list = objectForWSKey(entry, "list");
    if (!entry.isDict() || !list.isArray()) return formatError();
    listWillHandleWithInfoArrayKeywork(*list.arrayPtr(), keyword);
  }
  return nullptr;
}

void WSQVBaseRequestModel::requestDidSuccess() {
  if (isCancel_) return;
  // The whole report waits for the minimum time, then runs once.
  if (holdBackReport([](WSBaseRequestModel& m) { m.requestDidSuccess(); })) return;
  finishSuccess();
}

void WSQVBaseRequestModel::finishSuccess() {
  fnd::assertMainThread();
  tellDelegateOfSuccess();
  // Checked after the delegate was told, because its callback may have cancelled the model and
  // dropped the request. Cached replies count neither as a load nor as network usage.
  if (!httpRequest_ || httpRequest_->didUseCachedResponse()) return;
  didLoad_ = true;
  auto body = httpRequest_->responseData();
  fnd::Dictionary usage;
  usage.set("type", fnd::Value(std::string("api") + (Ru_Reachability_rx::isReachableViaWiFi() ? "wifi" : "notwifi")));
  usage.set("time", fnd::Value(httpRequest_->timeSpent()));
  usage.set("size", fnd::Value(static_cast<float>(body ? NSDataVyGZIP::sizeKB(*body) : 0.0)));
  FWStat::getInstance()->addStatObjectForType(fnd::Value(std::move(usage)), 13);
}

void WSQVBaseRequestModel::requestDidFail(const fnd::ErrorRef& error) {
  // The closure keeps its own reference to the error, which must last until the wait is over.
  if (holdBackReport([error](WSBaseRequestModel& m) { m.requestDidFail(error); })) return;
  finishFailure(error);
}

// The statistics entry is written before any branch, so failures that end in a logout or show no
// alert are recorded too. A null error is recorded with code 0.
void WSQVBaseRequestModel::finishFailure(const fnd::ErrorRef& error) {
  fnd::assertMainThread();
  int64_t code = error ? error->userInfo()[NSErrorVeynWebService::kErrorCodeKey].int64Value() : 0;
  auto text = replyText(httpRequest_);
  fnd::Dictionary record;
  record.set("name", fnd::Value(modelName()));
  record.set("network", fnd::Value(Ru_Reachability_rx::isReachableViaWiFi() ? "Wifi" : "WWAN"));
  record.set("errorCode", fnd::Value(fnd::format("%ld", static_cast<long>(code))));
  record.set("response", fnd::Value(text ? NSStringHJWebService::stringForParticalResponseLog(*text) : std::string()));
  FWStat::getInstance()->addStatObjectForType(fnd::Value(std::move(record)), 4);

  auto login = QVLoginManager::getInstance();
  // Code 701 ends the session in every case, 808 only while signed in. After the logout neither
  // the alert nor the delegate's failure call follows; an 808 while signed out takes the normal
  // path below.
  if (code == 701 || (code == 808 && login->isLoggedIn())) {
    login->logout(fnd::localizedString("需要重新登录"));
    return;
  }
  // A silent endpoint skips only the alert; its delegate is still told.
  if (displayErrorInfo())
    WSErrorMessageCenter::getInstance()->showAlertMessageWithErrorWithRequestName(error, modelName());
  tellDelegateOfFailure(error);
}

// The crash-report slot of the next model starts at 0, as the kit's keys do.
RUXI_RESET_HOOK(WSQVBaseRequestModelIndex, 0) { requestModelIndex = 0; }
