/*
 * Turns a model's load into a cache read or an HTTP operation and brings the outcome back to the
 * model. loadWithRequestModel pools the model, builds the request, then reads WSDownloadCache or
 * queues an operation; both routes end in hxDidSuccessWithOperation or hxDidFailWithOperation, and
 * the success end passes to the failure end when the reply's content is not acceptable. Both ends
 * take the model out of its pools before its blocks run. The model's own operation reference tells
 * a current load from a replaced one. The load times behind ttl are shared by models of the same
 * name.
 */
#include "Class/RUXI-network/WebServicesCore/WSManager.h"

#include <algorithm>

#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"
#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"
#include "Class/RUXI-network/WebServicesCore/WSCertificationManager.h"
#include "Class/RUXI-network/WebServicesCore/WSDownloadCache.h"
#include "Class/RUXI-network/WebServicesCore/WSHXBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSMetaItem.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPSessionManager.h"
#include "Platform/Net/NetworkActivityIndicator.h"
#include "Platform/Net/Trust.h"
#include "Platform/Net/URLAuthenticationChallenge.h"
#include "Platform/UI/Application.h"
#include "QVCore/VyCore/Core/Categories/NSDictionary+Tools.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

namespace {

constexpr int kNotConnectedToInternet = -1009;

fnd::Value headersOf(const net::HTTPRequestOperation& operation) {
  // Without a response, for instance after a failed connection, the result is nil rather than an
  // empty dictionary.
  auto response = operation.response();
  return response ? fnd::Value(response->allHeaderFields()) : fnd::Value();
}

bool isMethod(const std::string& method, const char* name) { return NSStringTools::isEqualIgnoringCase(method, name); }

// An operation that a newer load of the same (non-agent) model replaced.
bool isReplaced(const WSManager::OperationRef& operation, const WSManager::ModelRef& model) {
  // A null operation stands for a cache read or a request that could not be built, and neither
  // counts as replaced. Agent models may have several operations running at once, so a differing
  // reference says nothing about them.
  return operation && !model->agent() && model->operation() != operation;
}

// Removes the first match only. A reloaded model can be in a pool twice, once per load, and the
// entry of the load still running has to stay.
template <class Pool, class Same>
bool eraseOne(Pool& pool, Same same) {
  auto it = std::find_if(pool.begin(), pool.end(), same);
  if (it == pool.end()) return false;
  pool.erase(it);
  return true;
}

// The indicator the session client drives is the application's.
void showIndicatorOnTheApplication() {
  net::NetworkActivityIndicatorManager::shared().setVisibilityHandler(
      [](bool visible) { ui::Application::shared().setNetworkActivityIndicatorVisible(visible); });
}

}  // namespace

WSManager::WSManager() { showIndicatorOnTheApplication(); }

WSManager::~WSManager() = default;

const std::map<int64_t, std::string>& WSManager::linkMetaErrorCodeMessagesInfo() {
  // Built on the first call and kept in the manager, so the returned reference holds for as long
  // as the manager does.
  if (!metaMessages_) {
    metaMessages_ = std::map<int64_t, std::string>{
        {401, "需要登录"},
        {403, "没有权限"},
        {500, "服务器出错了"},
        {40000, "请求的Item不存在"},
        {40001, "用户名或密码不对"},
        {40002, "插入失败"},
        {40003, "更新失败"},
        {40005, "旧密码不对"},
        {40006, "验证码不对"},
        {40007, "验证码发送过于频繁"},
        {40010, "生成订单失败"},
        {40012, "对于这个实体已经评论过了"},
        {40013, "图片是后台管理员上传的，不能删除"},
        {40021, "机构已经存在 请直接加入"},
        {40022, "机构不存在"},
        {40034, "没有最近的聊天信息"},
        {40082, "该邮箱或手机号已被注册"},
        {40083, "注册插入失败"},
        {40085, "此手机号还未注册，请注册"},
    };
  }
  return *metaMessages_;
}

// ---- Loading ----

void WSManager::loadWithRequestModel(const ModelRef& model) {
  if (!model) return;
  const bool localOnly = model->shouldLoadLocalOnly();
  // The time is stored per model name, not per instance or parameter set, and is taken when the
  // load starts. With ttl 60 and a last load at 1000, a load at 1030 is dropped here, while one at
  // 1060 goes through because 60 < 60 is false. Local reads neither check nor write it.
  if (model->ttl() > 0 && !localOnly) {
    const double now = fnd::now();
    auto last = lastUpdateDateInfo_.find(model->modelName());
    if (last != lastUpdateDateInfo_.end() && now - last->second < static_cast<double>(model->ttl())) return;
    lastUpdateDateInfo_[model->modelName()] = now;
  }
  if (!model->agent()) {
    // The cancelled operation still reports its end later. By then the model refers to the new
    // operation, which is how isReplaced recognises the old one.
    if (auto previous = model->operation(); previous && previous->isExecuting()) previous->cancel();
  }
  // Added before the request is built, because the failure path just below removes one entry and
  // needs this load's own to be there.
  addRequestModel(model);

  // Empty for a method other than GET or POST, and for a POST mode above 2.
  std::optional<net::URLRequest> request = urlRequestWithWSRequestModel(model);
  if (!request) {
    hxDidFailWithOperation(nullptr, NSErrorHJWebService::wsRequestParamError(), fnd::Value(), model, localOnly);
    return;
  }

  if (localOnly) {
    auto cache = WSDownloadCache::getInstance();
    // Replies are saved under the URL of the operation's request. A local load builds its request
    // through the same method, so equal parameters lead to the same cache entry.
    const std::string url = request->url();
    // Public replies may come with the application; the seed fills only a missing entry.
    if (model->publicAPI()) cache->moveItemsFromLocalForUrlResource(url, false);
    fnd::Value result = cache->resultForUrl(url);
    fnd::Value headers = cache->headersForUrl(url);
    if (!result.isNil()) {
      hxDidSuccessWithOperation(nullptr, result, headers, model, true);
    } else {
      hxDidFailWithOperation(nullptr, NSErrorHJWebService::wsNoLocalResultError(), headers, model, true);
    }
    return;
  }

  auto manager = net::HTTPSessionManager::manager();
  // The callbacks do not keep the model alive. A GET model is held weakly by its pool too, so if
  // its owner drops it the reply is discarded without a call; a POST or agent model is held
  // strongly by a pool until its load ends.
  std::weak_ptr<WSHXBaseRequestModel> weakModel = model;
  auto operation = manager->HTTPRequestOperationWithRequest(
      *request,
      [weakModel](net::HTTPRequestOperation& op, const fnd::Value& object) {
        auto m = weakModel.lock();
        if (!m) return;
        auto ref = std::static_pointer_cast<net::HTTPRequestOperation>(op.shared_from_this());
        WSManager::getInstance()->hxDidSuccessWithOperation(ref, object, headersOf(op), m, false);
      },
      [weakModel](net::HTTPRequestOperation& op, const fnd::ErrorRef& error) {
        auto m = weakModel.lock();
        if (!m) return;
        auto ref = std::static_pointer_cast<net::HTTPRequestOperation>(op.shared_from_this());
        WSManager::getInstance()->hxDidFailWithOperation(ref, error, headersOf(op), m, false);
      });
  operation->setWillSendRequestForAuthenticationChallengeBlock(
      [](net::URLConnection&, net::URLAuthenticationChallenge& challenge) { answerServerTrustChallenge(challenge); });
  // Must come before the operation is queued: a completion that found another reference in the
  // model would be taken for a replaced load.
  model->setOperation(operation);
  manager->operationQueue().addOperation(operation);
}

std::optional<net::URLRequest> WSManager::urlRequestWithWSRequestModel(const ModelRef& model) {
  auto serializer = net::HTTPRequestSerializer::serializer();
  // An empty dictionary becomes nil, so the serializer is given no parameters at all.
  const fnd::Value params = model->parameters().empty() ? fnd::Value() : fnd::Value(model->parameters());
  std::optional<net::URLRequest> request;
  double timeout = 0;
  if (isMethod(model->methodName(), "GET")) {
    request = serializer->requestWithMethod("GET", model->url(), params);
    timeout = kDefaultGetTimeout;
  } else if (isMethod(model->methodName(), "POST")) {
    timeout = kDefaultPostTimeout;
    switch (model->postRequestMode()) {
      // In the POST modes the basic parameters travel in the URL's query, while parameters() goes
      // to the serializer for the body. Mode 2 does not use parameters().
      case 0: request = serializer->requestWithMethod("POST", model->postAbsoluteUrl(), params); break;
      case 1: {
        std::weak_ptr<WSHXBaseRequestModel> weakModel = model;
        request = serializer->multipartFormRequestWithMethod("POST", model->postAbsoluteUrl(), params,
                                                             [weakModel](net::MultipartFormData& form) {
                                                               if (auto m = weakModel.lock())
                                                                 m->postMultiPartHanlderWith(form);
                                                             });
        break;
      }
      case 2: {
        // A model without a raw body sends an empty one, with Content-Length 0.
        fnd::Bytes body = model->postBodyData().value_or(fnd::Bytes());
        net::URLRequest raw(model->postAbsoluteUrl());
        // The value is the first argument and the field name the second. The length has to be read
        // before the body is moved into the request below.
        raw.setValueForHTTPHeaderField(fnd::format("%llu", static_cast<unsigned long long>(body.size())),
                                       "Content-Length");
        raw.setValueForHTTPHeaderField("application/octet-stream", "Content-Type");
        raw.setHTTPMethod("POST");
        raw.setHTTPBody(std::move(body));
        request = std::move(raw);
        break;
      }
      default: return std::nullopt;
    }
  } else {
    return std::nullopt;
  }
  if (!request) return std::nullopt;
  // Zero means the model set no timeout, so the default of its method applies.
  request->setTimeoutInterval(model->timeoutInterval() != 0 ? model->timeoutInterval() : timeout);
  request->setValueForHTTPHeaderField(UIDeviceTools::platform(), "iOS-Platform");
  return request;
}

// ---- The two ends of a load ----

void WSManager::hxDidSuccessWithOperation(const OperationRef& operation, const fnd::Value& responseObject,
                                          const fnd::Value& headerFields, const ModelRef& model, bool localResult) {
  if (!model) return;
  if (isReplaced(operation, model)) {
    // A newer load of this model is running and reports for itself.
    removeRequestModelSuccess(model, true);
    return;
  }
  // Catches a reply whose top level is an array, a plain value or nil, since the steps below look
  // up keys in it. Cached results pass through the same checks as network replies.
  if (!responseObject.isDict()) {
    hxDidFailWithOperation(operation, NSErrorHJWebService::wsResponseFormatError(), headerFields, model, localResult);
    return;
  }
  const fnd::Value metaInfo = NSDictionaryTools::objectForSafeKey(responseObject, "meta");
  auto meta = WSMetaItem::itemWithInfoDict(metaInfo);
  // The first error found wins: a missing meta dictionary, then an error code in it, then the
  // shape of "response", then the model's own hook. A reply with meta code 40001 therefore fails
  // with that code, and responseHanlderWithDataInfo is not called.
  fnd::ErrorRef error;
  if (!metaInfo.isDict()) {
    error = NSErrorHJWebService::wsMetaEmptyError();
  } else if (meta->isErrorCode()) {
    // The server's own code and text, passed on as they are (also when the code
    // equals one of the engine's own, which then keeps the server's meaning).
    error = NSErrorHJWebService::serverStatusError(static_cast<int64_t>(meta->status()), meta->message());
  }
  const fnd::Value& response = responseObject["response"];
  // Asked even when meta already gave an error. A true answer skips the dictionary check and the
  // hook, but an error found above still stands.
  const bool taken = model->needParseWithOriginResponseInfo(response);
  if (!taken && !error) {
    error = response.isDict() ? model->responseHanlderWithDataInfo(response)
                              : NSErrorHJWebService::wsResponseDataFormatError();
  }
  if (error) {
    // Stored before the failure is reported, so the model's blocks can read the server's meta
    // item.
    model->setMetaItem(meta);
    hxDidFailWithOperation(operation, error, headerFields, model, localResult);
    return;
  }
  removeRequestModelSuccess(model, true);
  // Reached only after all checks, so a rejected reply cannot overwrite a good entry. Later pages
  // are left out: a local load reads back a first page.
  if (!localResult && operation && model->shouldLoadResultSaveLocal() && model->methodName() == "GET" &&
      !model->isLoadingMore()) {
    WSDownloadCache::getInstance()->saveInfoHeadersForUrl(responseObject, headerFields, operation->request().url());
  }
  model->setMetaItem(meta);
  model->requestDidSuccessWithObjectHeadersLocalResult(responseObject, headerFields, localResult);
}

void WSManager::hxDidFailWithOperation(const OperationRef& operation, const fnd::ErrorRef& error,
                                       const fnd::Value& headerFields, const ModelRef& model, bool localResult) {
  if (!model) return;
  fnd::ErrorRef reported;
  // Zero stands for "no response", whether there was no operation at all or it ended before the
  // server answered.
  const int status = operation && operation->response() ? operation->response()->statusCode() : 0;
  // The order of these tests matters. Errors that isVyError accepts, such as those handed over by
  // the success end, keep their meaning. Cancellation comes before the status tests because an
  // operation cancelled early has status 0 and would otherwise be reported as a timeout.
  if (error && NSErrorTools::isVyError(*error)) {
    reported = error;
  } else if (operation && operation->isCancelled()) {
    reported = NSErrorHJWebService::wsRequestDidCancelledError();
  } else if (error && error->code() == kNotConnectedToInternet) {
    reported = NSErrorHJWebService::wsNetworkNotAvalableError();
  } else if (status == 0) {
    reported = NSErrorHJWebService::wsRequestTimeoutError();
  } else if (status == 401) {
    reported = NSErrorHJWebService::wsNeedLoginError();
  } else if (status != 200) {
    reported = NSErrorHJWebService::wsHttpResponseStatusError();
  } else if (!fnd::hasPrefix(operation->response()->valueForHTTPHeaderField("Content-Type").value_or(""),
                             "application/json")) {
    reported = NSErrorHJWebService::wsHttpResponseAcceptContentTypeError();
  } else if (auto text = operation->responseString(); !text) {
    reported = NSErrorHJWebService::wsResponseEmptyError();
  } else if (!text->empty()) {
    reported = NSErrorHJWebService::wsJSONParserError();
  } else {
    reported = NSErrorHJWebService::wsUnknownError();
  }

  removeRequestModelSuccess(model, false);
  // A replaced load stops here, before the ttl entry is erased, because that time now belongs to
  // the newer load.
  if (isReplaced(operation, model)) {
    model->requestDidEndReplacedLoadWithErrorHeaders(reported, headerFields);
    return;
  }
  // A failed load must not block the next one for the rest of its ttl. The entry goes before the
  // model is told, because the model may start a new load from inside that call.
  if (model->ttl() > 0) lastUpdateDateInfo_.erase(model->modelName());
  model->requestDidFailWithErrorHeadersLocalResult(reported, headerFields, localResult);
  // A server may use 813 as a status of its own; isServerStatusError keeps such a reply from
  // posting the login notification.
  if (reported->code() == 813 && !NSErrorHJWebService::isServerStatusError(*reported)) {
    fnd::NotificationCenter::defaultCenter().post(kWS_Notification_NeedLogin);
  }
}

// ---- Trust ----

void WSManager::answerServerTrustChallenge(net::URLAuthenticationChallenge& challenge) {
  // A challenge that carries no server trust, such as one asking for a password, is refused.
  const net::TrustRef& trust = challenge.serverTrust();
  if (!trust) {
    challenge.cancel();
    return;
  }
  net::TrustResult result = net::TrustResult::Invalid;
  // The status only says that the evaluation ran; the verdict is in result, so both are tested.
  if (trust->evaluate(&result) == net::kErrSecSuccessStatus && net::trustResultIsTrusted(result)) {
    challenge.useCredential(net::URLAuthenticationChallenge::credentialForTrust(trust));
    return;
  }
  // Second attempt, with the certificates of WSCertificationManager as anchors. It has to be
  // evaluated again, since the earlier verdict was reached without them.
  if (trust->setAnchorCertificates(WSCertificationManager::getInstance()->certificates()) ==
          net::kErrSecSuccessStatus &&
      trust->evaluate(&result) == net::kErrSecSuccessStatus && net::trustResultIsTrusted(result)) {
    challenge.useCredential(net::URLAuthenticationChallenge::credentialForTrust(trust));
    return;
  }
  // Never "without a credential": an untrusted server ends the connection.
  challenge.cancel();
}

// ---- Pools ----

std::vector<WSManager::ModelRef> WSManager::requestPoolWithMethod(const std::string& method) const {
  std::vector<ModelRef> out;
  // The models come back in the order they were added, each once even if several of its loads are
  // running. Any other method gives an empty list.
  if (isMethod(method, "GET")) {
    for (const auto& weak : getRequestPool_) {
      if (auto m = weak.lock(); m && std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    }
  } else if (isMethod(method, "POST")) {
    for (const auto& m : postRequestPool_) {
      if (std::find(out.begin(), out.end(), m) == out.end()) out.push_back(m);
    }
  }
  return out;
}

void WSManager::addRequestModel(const ModelRef& model) {
  if (!model) return;
  // A GET model that was released during its load never reaches removeRequestModelSuccess, because
  // the callbacks return early. Its dead entry is dropped here, at the next load of any model.
  getRequestPool_.erase(std::remove_if(getRequestPool_.begin(), getRequestPool_.end(),
                                       [](const std::weak_ptr<WSHXBaseRequestModel>& w) { return w.expired(); }),
                        getRequestPool_.end());
  if (isMethod(model->methodName(), "GET")) {
    getRequestPool_.push_back(model);
  } else if (isMethod(model->methodName(), "POST")) {
    postRequestPool_.push_back(model);
  }
  // An agent model is listed here in addition to its method's pool, so removal has to look in both
  // places.
  if (model->agent()) agentRequestPool_.push_back(model);
}

void WSManager::removeRequestModelSuccess(const ModelRef& model, bool) {
  if (!model) return;
  // The pools are searched by identity and the method name is not consulted, so an entry is found
  // even if the name changed during the load.
  if (!eraseOne(getRequestPool_, [&](const std::weak_ptr<WSHXBaseRequestModel>& w) { return w.lock() == model; })) {
    eraseOne(postRequestPool_, [&](const ModelRef& m) { return m == model; });
  }
  eraseOne(agentRequestPool_, [&](const ModelRef& m) { return m == model; });
}

bool WSManager::containsRequestModel(const ModelRef& model) const {
  if (!model) return false;
  for (const auto& weak : getRequestPool_) {
    if (weak.lock() == model) return true;
  }
  return std::find(postRequestPool_.begin(), postRequestPool_.end(), model) != postRequestPool_.end() ||
         std::find(agentRequestPool_.begin(), agentRequestPool_.end(), model) != agentRequestPool_.end();
}

void WSManager::reset() {
  // Running operations are not cancelled. Their callbacks may still arrive, and removal then
  // simply finds no entry. Clearing lastUpdateDateInfo_ lets the next load of each name through
  // whatever its ttl.
  getRequestPool_.clear();
  postRequestPool_.clear();
  agentRequestPool_.clear();
  lastUpdateDateInfo_.clear();
}

// ---- Indicator ----

void WSManager::networkIndicatorEnabled(bool enabled) {
  // The handler is installed before the indicator is switched on, so the first change of
  // visibility already reaches the application.
  if (enabled) showIndicatorOnTheApplication();
  net::NetworkActivityIndicatorManager::shared().setEnabled(enabled);
}

void WSManager::networkIndicatorIncrementActivityCount() {
  // Each increment needs one matching decrement, or the indicator's count does not return to zero.
  net::NetworkActivityIndicatorManager::shared().incrementActivityCount();
}

void WSManager::networkIndicatorDecrementActivityCount() {
  net::NetworkActivityIndicatorManager::shared().decrementActivityCount();
}

RUXI_RESET_HOOK(WSManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<WSManager>()) manager->reset();
}
