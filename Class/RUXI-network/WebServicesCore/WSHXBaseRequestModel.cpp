/*
 * Runs the model's side of one endpoint call: it validates and fills the parameters, records that
 * a load began, hands itself to WSManager, and later turns the engine's result into calls to its
 * blocks. Both completion methods take a strong reference first, then close the bookkeeping, and
 * only then call blocks, so a block sees a finished model and can start the next load. loadCount_
 * ties start and end together: it rises with each load that passes validation and limits the
 * automatic reload after a failure.
 */
#include "Class/RUXI-network/WebServicesCore/WSHXBaseRequestModel.h"

#include <algorithm>

#include "Class/RUXI-network/WebServicesCore/NSError+HJWebService.h"
#include "Class/RUXI-network/WebServicesCore/WSAlertItem.h"
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"
#include "Class/RUXI-network/WebServicesCore/WSManager.h"
#include "Class/RUXI-network/WebServicesCore/WSMetaItem.h"
#include "Class/RUXI-network/WebServicesCore/WSServiceSettings.h"
#include "Class/RUXI-network/WebServicesCore/WSURLStringHost.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPRequestOperation.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"

WSHXBaseRequestModel::WSHXBaseRequestModel() = default;
WSHXBaseRequestModel::~WSHXBaseRequestModel() = default;

std::string WSHXBaseRequestModel::description() const {
  return fnd::format("<%@ %@ %@>", className(), methodName_, modelName_);
}

// ---- Loading ----

void WSHXBaseRequestModel::load() {
  if (fnd::ErrorRef error = paramsValidation()) {
    requestDidFailWithErrorHeadersLocalResult(error, fnd::Value(), true);
    return;
  }
  paramsSettings();
  requestWillLoadSettings();
  ModelRef self = selfRef();
  // Runs after paramsSettings() has emptied and refilled parameters_, so what the block adds there
  // is still present when the engine builds the request.
  if (prepareBlock_ && !shouldLoadLocalOnly_) prepareBlock_(self);
  WSManager::getInstance()->loadWithRequestModel(self);
}

void WSHXBaseRequestModel::loadLocalData() {
  shouldLoadLocalOnly_ = true;
  load();
}

void WSHXBaseRequestModel::loadWithLoadingMore(bool more) {
  if (!more) {
    cursor_.reset();
    hasNext_ = false;
  }
  shouldLoadLocalOnly_ = false;
  isLoadingMore_ = more;
  // operation_ still points to the old operation here. The engine's own cancel of a previous
  // operation skips agent models; this one does not.
  if (!more) cancel();
  load();
}

void WSHXBaseRequestModel::cancel() {
  // The reference is weak, so once the operation has been released this does nothing.
  if (auto op = operation_.lock()) op->cancel();
}

void WSHXBaseRequestModel::loadWithPrehandler(const PrepareBlock& block) {
  // The block runs before load(), whose paramsSettings() clears parameters_. Values put straight
  // into parameters() here do not reach the request, unlike those added by prepareBlock_.
  if (block) block(selfRef());
  load();
}

void WSHXBaseRequestModel::loadWithBackgroundPrehandler(PrepareBlock block) {
  if (!block) {
    load();
    return;
  }
  ModelRef self = selfRef();
  // Both closures hold the model strongly, so it survives the trip to the global queue and back
  // even if the caller drops it.
  fnd::globalQueue().async([self, block] {
    block(self);
    fnd::dispatchMain([self] { self->load(); });
  });
}

// ---- Hooks ----

void WSHXBaseRequestModel::paramsSettings() { parameters_.clear(); }

// ---- URL and query ----

std::string WSHXBaseRequestModel::url() const {
  return fnd::format("%@://%@%@", kWS_URLString_Scheme(), kWS_URLString_Host() + "/api/", modelName_);
}

std::string WSHXBaseRequestModel::postRequestQuery() {
  fnd::Value basic = basicParams();
  const fnd::Dictionary* d = basic.dictPtr();
  if (!d) return {};
  std::vector<std::string> keys = d->keys();
  // With {b: [1, 2], A: 3} the keys are ordered A, b and the result is A=3&b=1&b=2. An empty array
  // adds no pair.
  std::sort(keys.begin(), keys.end(),
            [](const std::string& a, const std::string& b) { return fnd::caseInsensitiveCompare(a, b) < 0; });
  std::vector<std::string> pairs;
  for (const std::string& key : keys) {
    const fnd::Value& value = d->get(key);
    if (const fnd::Array* list = value.arrayPtr()) {
      for (const fnd::Value& element : *list) {
        pairs.push_back(fnd::format("%@=%@", key, NSStringVyNetwork::stringByPercentEscaping(element.description())));
      }
    } else {
      pairs.push_back(fnd::format("%@=%@", key, NSStringVyNetwork::stringByPercentEscaping(value.description())));
    }
  }
  return fnd::join(pairs, "&");
}

std::string WSHXBaseRequestModel::postAbsoluteUrl() {
  // basicParams() is called here and again inside postRequestQuery(), so an override has to return
  // the same values both times.
  fnd::Value basic = basicParams();
  if (basic.count() > 0) return fnd::format("%@?%@", url(), postRequestQuery());
  return url();
}

// ---- Bookkeeping ----

void WSHXBaseRequestModel::requestWillLoadSettings() {
  ++loadCount_;
  requestSentDate_ = fnd::now();
  // Without this, timeSpent() during a reload would subtract the new start from the previous
  // finish: sent at 50 after finishing at 42 would give -8 instead of 0.
  requestFinishedDate_.reset();
  inProgress_ = true;
}

void WSHXBaseRequestModel::requestDidFinishedSettings() {
  requestFinishedDate_ = fnd::now();
  operation_.reset();
  inProgress_ = false;
}

double WSHXBaseRequestModel::timeSpent() const {
  if (!requestSentDate_ || !requestFinishedDate_) return 0;
  return *requestFinishedDate_ - *requestSentDate_;
}

namespace {

// A copy of the item's title and detail; nil for nil.
std::shared_ptr<WSAlertItem> copyOfAlertItem(const std::shared_ptr<WSAlertItem>& item) {
  if (!item) return nullptr;
  auto copy = std::make_shared<WSAlertItem>();
  copy->setTitle(item->title());
  copy->setDetail(item->detail());
  return copy;
}

}  // namespace

void WSHXBaseRequestModel::setSuccessAlertItem(const std::shared_ptr<WSAlertItem>& item) {
  // The model keeps its own copy, so later edits to the caller's item do not show here.
  successAlertItem_ = copyOfAlertItem(item);
}

void WSHXBaseRequestModel::setFailAlertItem(const std::shared_ptr<WSAlertItem>& item) {
  failAlertItem_ = copyOfAlertItem(item);
}

// ---- Completion ----

void WSHXBaseRequestModel::requestDidSuccessWithObjectHeadersLocalResult(const fnd::Value& object,
                                                                         const fnd::Value& headers, bool localResult) {
  ModelRef self = selfRef();
  resultDidLoad_ = true;
  didUseLocalData_ = localResult;
  requestDidFinishedSettings();
  if (successBlock_) {
    SuccessBlock block = successBlock_;  // the block may replace itself
    block(object, headers, self);
  }
}

void WSHXBaseRequestModel::requestDidFailWithErrorHeadersLocalResult(const fnd::ErrorRef& error,
                                                                     const fnd::Value& headers, bool localResult) {
  ModelRef self = selfRef();
  requestDidFinishedSettings();
  // A null error does not count as ignored: failBlock_ still runs with it.
  const bool ignore = error && NSErrorHJWebService::shouldIgnoreError(*error);
  if (!ignore && diaplayErrorInfo_) WSErrorMessageCenter::getInstance()->showAlertMessageWithError(error);
  if (error && NSErrorHJWebService::isCancelError(*error) && cancelBlock_) {
    FailBlock block = cancelBlock_;
    block(error, headers, self);
  }
  if (!ignore && failBlock_) {
    FailBlock block = failBlock_;
    block(error, headers, self);
  }
  // The count is read after the blocks. A first local load that found nothing has count 1; the
  // network load started here makes it 2, so another failure ends the chain. A load started by a
  // block raises the count as well.
  if (error && NSErrorHJWebService::shouldRetryError(*error) && loadCount_ <= 1) loadWithLoadingMore(false);
}

void WSHXBaseRequestModel::requestDidEndReplacedLoadWithErrorHeaders(const fnd::ErrorRef& error,
                                                                     const fnd::Value& headers) {
  if (!error || !NSErrorHJWebService::isCancelError(*error) || !cancelBlock_) return;
  ModelRef self = selfRef();
  FailBlock block = cancelBlock_;
  block(error, headers, self);
}
