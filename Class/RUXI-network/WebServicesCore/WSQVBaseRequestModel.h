// WSQVBaseRequestModel: the base of nearly every endpoint model of the product
// API. An endpoint model sets its path (modelName), method, page size and login
// settings when it is made, adds its parameters in fullFillRequestSettings and
// builds its data items in the list hooks.
//
// A load: forbidden silently without a token when forbidLoadIfNotLogin; the
// previous request is cancelled; inputs are checked (802 for a next page
// without cursor); URL "http://<API host>/api/<modelName>" with the sorted,
// escaped parameters (device, language and user agent for GET, "cursor" for a
// next page, "count" for a page size); 800 when the host is unreachable and
// nothing is stored; 808 when a login is needed and nobody is signed in.
//
// A reply: parsed and checked against the envelope on a global queue into
// locals, which are stored on the model (reply, meta item, finish date, any
// statistics record) and read on the main queue (special tags, the list or lists under the list keywords,
// paging), then the delegate is told. A failure is recorded in the statistics,
// shown (displayErrorInfo) or, for 701 and 808 while signed in, ends the
// session instead. Page one always comes from the network (policy NoRead); next
// pages never touch the response cache; loadLocalData prefers a stored reply.
//
// Endpoint models describe themselves as data (WSQVEndpoint.h): the
// description is applied when the model is made and again after
// initWithSuccessBlockFailureBlock; its inputs are checked and written by the
// hooks below, and "response" reaches readResponse() only in its declared shape.
//
// Main thread; the parse step of a reply runs on a global queue and writes
// nothing of the model.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Class/RUXI-network/WebServicesCore/WSBaseRequestModel.h"
#include "Class/RUXI-network/WebServicesCore/WSQVEndpoint.h"
#include "Class/RUXI-network/WebServicesCore/WSQVRequestModelHandler.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/MainThread.h"

class WSQVMetaItem;

class WSQVBaseRequestModel : public WSBaseRequestModel {
 public:
  WSQVBaseRequestModel() : WSQVBaseRequestModel(false) {}
  explicit WSQVBaseRequestModel(bool isLoadingMore);
  // A described endpoint: the description must outlive the model (a static).
  explicit WSQVBaseRequestModel(const wsqv::Endpoint& endpoint);
  RUXI_CLASS(WSQVBaseRequestModel, WSBaseRequestModel)

  // ---- The description ----
  const wsqv::Endpoint* endpoint() const { return endpoint_; }
  // Sets path, method, page size, list keywords and the flags' settings.
  void applyEndpoint();
  // The declared input sent under `key`: its value (nil when unset); nil for an unknown key.
  fnd::Value valueForInput(std::string_view key) const;
  // Sets the declared input sent under `key`; false for an unknown key.
  bool setInputValue(std::string_view key, const fnd::Value& value);
  // Reads "response", already checked against the declared shape, after the
  // lists were handled; an error turns the reply into a failure.
  virtual fnd::ErrorRef readResponse(const fnd::Value& response) { return nullptr; }

  // Reports go to the two blocks only (later delegates are ignored).
  void initWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success, WSQVRequestModelHandler::Block failure);
  template <class T>
  static std::shared_ptr<T> createWithSuccessBlockFailureBlock(WSQVRequestModelHandler::Block success,
                                                               WSQVRequestModelHandler::Block failure) {
    auto model = std::make_shared<T>();
    model->initWithSuccessBlockFailureBlock(std::move(success), std::move(failure));
    return model;
  }
  void setDelegate(const std::shared_ptr<WebServiceCallerDeletage>& delegate) override;

  // ---- Loading ----
  void load() { loadWithIsLoadingMore(false); }
  // Page one from the network, stored (NoRead); next pages neither read nor stored.
  virtual void loadWithIsLoadingMore(bool isLoadingMore);
  // Page one from the stored reply when there is one (OnlyIfNotCached).
  virtual void loadLocalData();
  void loadWithCachePolicyIsLoadingMore(int cachePolicy, bool isLoadingMore);
  // Cancels the request and every held-back report; the delegate and inProgress stay.
  void clearDelegateAndCancel();

  // ---- Hooks ----
  bool requestReadyToGo() const override;
  fnd::ErrorRef errorBeforeFetchingData() override;
  void fullFillRequestSettings() override;
  void fullFillPostRequestSettings() override;
  void httpRequestWillStart() override;
  // The main-thread form of the parse (an HTTP error reply); stores rawDataDictionary.
  fnd::ErrorRef parseResponseData(const fnd::Bytes& data) override;
  fnd::ErrorRef handleRawDataDictionary() override;
  void handleSpecialTags();
  // The root's part of the reply handling: special tags, then the list or
  // lists under the list keywords with the paging (805 for a wrong shape).
  fnd::ErrorRef handleLists();
  virtual void listWillHandleWithInfoArray(const fnd::Array& infoArray) {}
  virtual void listWillHandleWithInfoArrayKeywork(const fnd::Array& infoArray, const std::string& keyword) {}
  // 805 "Response Format Error", for payloads of the wrong shape.
  fnd::ErrorRef formatError() const;

  // ---- Reply handling (the HTTP client's callbacks, main thread) ----
  bool respondsToSelector(std::string_view selector) const override;
  void requestFinished(const NQHTTPRequestRef& request) override;
  void requestFailed(const NQHTTPRequestRef& request) override;
  void requestDidSuccess() override;
  void requestDidFail(const fnd::ErrorRef& error) override;

  // ---- Properties ----
  const std::shared_ptr<WSQVRequestModelHandler>& blockedDelegate() const { return blockedDelegate_; }
  bool isCancel() const { return isCancel_; }
  bool forbidLoadIfNotLogin() const { return forbidLoadIfNotLogin_; }
  void setForbidLoadIfNotLogin(bool v) { forbidLoadIfNotLogin_ = v; }
  const std::shared_ptr<WSQVMetaItem>& metaItem() const {
    fnd::assertMainThread();
    return metaItem_;
  }
  bool isLoadingMore() const { return isLoadingMore_; }
  void setIsLoadingMore(bool v) { isLoadingMore_ = v; }
  bool hasMoreData() const {
    fnd::assertMainThread();
    return hasMoreData_;
  }
  int64_t count() const { return count_; }
  void setCount(int64_t v) { count_ = v; }
  const std::optional<std::string>& nextCursorId() const {
    fnd::assertMainThread();
    return nextCursorId_;
  }
  void setNextCursorId(std::optional<std::string> v) {
    fnd::assertMainThread();
    nextCursorId_ = std::move(v);
  }
  bool batchRequestMode() const { return batchRequestMode_; }
  void setBatchRequestMode(bool v) { batchRequestMode_ = v; }
  bool didLoad() const {
    fnd::assertMainThread();
    return didLoad_;
  }
  int64_t amount() const { return amount_; }
  void setAmount(int64_t v) { amount_ = v; }
  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }
  bool simpleRemoveFromRequestPoolWhenSuccess() const { return simpleRemoveFromRequestPoolWhenSuccess_; }
  void setSimpleRemoveFromRequestPoolWhenSuccess(bool v) { simpleRemoveFromRequestPoolWhenSuccess_ = v; }
  bool simpleRemoveFromRequestPoolWhenFail() const { return simpleRemoveFromRequestPoolWhenFail_; }
  void setSimpleRemoveFromRequestPoolWhenFail(bool v) { simpleRemoveFromRequestPoolWhenFail_ = v; }
  bool customHandle() const { return customHandle_; }
  void setCustomHandle(bool v) { customHandle_ = v; }
  bool needLogin() const { return needLogin_; }
  void setNeedLogin(bool v) { needLogin_ = v; }
  int64_t tagIndex() const { return tagIndex_; }
  void setTagIndex(int64_t v) { tagIndex_ = v; }
  const std::optional<std::string>& listKeyword() const { return listKeyword_; }
  void setListKeyword(std::optional<std::string> v) { listKeyword_ = std::move(v); }
  const std::vector<std::string>& listKeywords() const { return listKeywords_; }
  void setListKeywords(std::vector<std::string> v) { listKeywords_ = std::move(v); }
  bool mainRequestForCurrentVC() const { return mainRequestForCurrentVC_; }
  void setMainRequestForCurrentVC(bool v) { mainRequestForCurrentVC_ = v; }
  // Whether the current reply said nothing changed (its lists were not read).
  bool notModified() const {
    fnd::assertMainThread();
    return notModified_;
  }
  bool defaultRing() const { return defaultRing_; }
  void setDefaultRing(bool v) { defaultRing_ = v; }

 protected:
  std::shared_ptr<WSQVBaseRequestModel> qvSelf() {
    return std::static_pointer_cast<WSQVBaseRequestModel>(shared_from_this());
  }

 private:
  // Parse and envelope checks of a finished request. Pure: they run on a
  // global queue and touch no model state; the caller stores what they found
  // (the parsed reply, the meta item) on the main queue.
  static fnd::ErrorRef parseReplyData(const fnd::Bytes& data, fnd::Value* reply, bool* notJSON);
  static fnd::ErrorRef checkReply(const fnd::Value& reply, NQHTTPRequest& request, std::shared_ptr<WSQVMetaItem>* meta);
  // The error-log record of a reply that is no JSON (main thread).
  void recordJSONError(std::string_view replyText) const;
  void finishSuccess();
  void finishFailure(const fnd::ErrorRef& error);
  // Stores the reply's time stamp and notModified flag; nil or 805.
  fnd::ErrorRef readResponseHeaderValues(const fnd::Value& response);
  static void remoteDebugLog(int line, const std::string& text);
  // What the background step found in a finished reply.
  struct FinishedReply;
  // The background step: reads and checks the reply of a finished request.
  // Touches no model state (the address and class name are passed in).
  static std::shared_ptr<FinishedReply> readFinishedReply(NQHTTPRequest& request, const std::optional<fnd::URL>& url,
                                                          const std::string& modelClass);
  // The main-queue step: stores what the background step found and reports.
  void finishWithReply(const FinishedReply& found);
  // Hands the background step to the request, to run once its reply is complete.
  void httpRequestWillStartReading();

  const wsqv::Endpoint* endpoint_ = nullptr;
  std::shared_ptr<WSQVRequestModelHandler> blockedDelegate_;
  bool isCancel_ = false;
  bool forbidLoadIfNotLogin_ = false;
  std::shared_ptr<WSQVMetaItem> metaItem_;
  bool isLoadingMore_ = false;
  bool hasMoreData_ = false;
  int64_t count_ = 0;
  std::optional<std::string> nextCursorId_;
  bool batchRequestMode_ = false;
  bool didLoad_ = false;
  int64_t amount_ = 0;
  fnd::Value userInfo_;
  bool simpleRemoveFromRequestPoolWhenSuccess_ = false;
  bool simpleRemoveFromRequestPoolWhenFail_ = false;
  bool customHandle_ = false;
  bool needLogin_ = true;
  int64_t tagIndex_ = 0;
  std::optional<std::string> listKeyword_;
  std::vector<std::string> listKeywords_;
  bool mainRequestForCurrentVC_ = false;
  bool notModified_ = false;
  bool defaultRing_ = false;
};
