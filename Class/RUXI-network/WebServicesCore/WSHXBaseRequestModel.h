// WSHXBaseRequestModel: the root of the second request family. A model
// describes one endpoint call (path, method, parameters, body mode, paging,
// cache switches); the engine WSManager turns each load into an HTTP request
// (or a read of the local result cache), runs it and reports back here, and the
// model tells its blocks.
//
// A load: paramsValidation (an error fails at once, local, nothing counted) ->
// paramsSettings -> requestWillLoadSettings -> prepareBlock (network loads) ->
// WSManager::loadWithRequestModel. Completions come on the main queue:
// success -> successBlock(reply, headers, model); failure -> the error alert
// (unless diaplayErrorInfo is off or the error is 801/803), cancelBlock for
// 803, failBlock (not for 801/803), and a first load that found nothing stored
// (801) loads page one from the network.
//
// Endpoint models override the hooks; overrides of paramsValidation,
// paramsSettings and responseHanlderWithDataInfo call the base first.
//
// Models live in std::shared_ptr. Main thread, except the block of
// loadWithBackgroundPrehandler, which runs on a global queue.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace net {
class HTTPRequestOperation;
class MultipartFormData;
}  // namespace net

class WSAlertItem;
class WSMetaItem;

class WSHXBaseRequestModel : public fnd::Object {
 public:
  using ModelRef = std::shared_ptr<WSHXBaseRequestModel>;
  using PrepareBlock = std::function<void(const ModelRef& model)>;
  using SuccessBlock = std::function<void(const fnd::Value& object, const fnd::Value& headers, const ModelRef& model)>;
  using FailBlock = std::function<void(const fnd::ErrorRef& error, const fnd::Value& headers, const ModelRef& model)>;

  WSHXBaseRequestModel();
  ~WSHXBaseRequestModel() override;
  RUXI_CLASS(WSHXBaseRequestModel, fnd::Object)
  std::string description() const override;

  // ---- Loading ----
  void load();
  // Reads the local result cache instead of the network.
  void loadLocalData();
  // NO: first page (cursor and hasNext cleared, the running operation cancelled);
  // YES: the next page with the last reply's cursor. Never local-only.
  void loadWithLoadingMore(bool more);
  // Cancels the running network operation; the engine then reports 803.
  void cancel();
  void loadWithPrehandler(const PrepareBlock& block);
  // The block on a global queue, then load() on the main queue (at once when nil).
  void loadWithBackgroundPrehandler(PrepareBlock block);

  // ---- Hooks ----
  virtual fnd::ErrorRef paramsValidation() { return nullptr; }
  // Empties `parameters`; endpoint models then add theirs.
  virtual void paramsSettings();
  // Values every call carries (a dictionary), or nil.
  virtual fnd::Value basicParams() { return fnd::Value(); }
  // The raw body of POST mode 2.
  virtual std::optional<fnd::Bytes> postBodyData() { return std::nullopt; }
  // Appends parts to the body of POST mode 1.
  virtual void postMultiPartHanlderWith(net::MultipartFormData& formData) {}
  // Reads the reply's "response" dictionary; an error turns the reply into a failure.
  virtual fnd::ErrorRef responseHanlderWithDataInfo(const fnd::Value& dataInfo) { return nullptr; }
  // YES: the model took the reply's "response" value itself.
  virtual bool needParseWithOriginResponseInfo(const fnd::Value& originInfo) { return false; }

  // ---- What the engine reads and calls ----
  // "<scheme>://<API host>/api/<modelName>".
  std::string url() const;
  // The basic parameters as "key=value" pairs (keys sorted without regard to
  // case, values strictly escaped, one pair per array element) joined by "&".
  std::string postRequestQuery();
  // url() + "?" + postRequestQuery() when there are basic parameters.
  std::string postAbsoluteUrl();
  void requestWillLoadSettings();
  void requestDidFinishedSettings();
  void requestDidSuccessWithObjectHeadersLocalResult(const fnd::Value& object, const fnd::Value& headers,
                                                     bool localResult);
  void requestDidFailWithErrorHeadersLocalResult(const fnd::ErrorRef& error, const fnd::Value& headers,
                                                 bool localResult);
  // A load that a newer one replaced ended (cancelled): its cancel block only,
  // the newer load's state untouched.
  void requestDidEndReplacedLoadWithErrorHeaders(const fnd::ErrorRef& error, const fnd::Value& headers);

  // ---- Properties ----
  const std::string& modelName() const { return modelName_; }
  void setModelName(std::string v) { modelName_ = std::move(v); }
  const std::string& methodName() const { return methodName_; }
  void setMethodName(std::string v) { methodName_ = std::move(v); }
  fnd::Dictionary& parameters() { return parameters_; }
  const fnd::Dictionary& parameters() const { return parameters_; }
  // A dictionary, or nil.
  const fnd::Value& extraParas() const { return extraParas_; }
  void setExtraParas(fnd::Value v) { extraParas_ = std::move(v); }
  bool needAddExtraParasToBasic() const { return needAddExtraParasToBasic_; }
  void setNeedAddExtraParasToBasic(bool v) { needAddExtraParasToBasic_ = v; }
  const fnd::Value& userInfo() const { return userInfo_; }
  void setUserInfo(fnd::Value v) { userInfo_ = std::move(v); }
  const std::optional<std::string>& customApiHost() const { return customApiHost_; }
  void setCustomApiHost(std::optional<std::string> v) { customApiHost_ = std::move(v); }
  uint64_t ttl() const { return ttl_; }
  void setTtl(uint64_t seconds) { ttl_ = seconds; }
  bool publicAPI() const { return publicAPI_; }
  void setPublicAPI(bool v) { publicAPI_ = v; }
  const std::optional<std::string>& localSaveFilePath() const { return localSaveFilePath_; }
  void setLocalSaveFilePath(std::optional<std::string> v) { localSaveFilePath_ = std::move(v); }
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double v) { timeoutInterval_ = v; }
  std::optional<double> requestSentDate() const { return requestSentDate_; }
  std::optional<double> requestFinishedDate() const { return requestFinishedDate_; }
  // Finished minus sent; 0 while either is unset.
  double timeSpent() const;
  double minTimeSpent() const { return minTimeSpent_; }
  void setMinTimeSpent(double v) { minTimeSpent_ = v; }
  int64_t loadCount() const { return loadCount_; }
  bool resultDidLoad() const { return resultDidLoad_; }
  bool inProgress() const { return inProgress_; }
  bool diaplayErrorInfo() const { return diaplayErrorInfo_; }
  void setDiaplayErrorInfo(bool v) { diaplayErrorInfo_ = v; }
  const PrepareBlock& prepareBlock() const { return prepareBlock_; }
  void setPrepareBlock(PrepareBlock b) { prepareBlock_ = std::move(b); }
  const SuccessBlock& successBlock() const { return successBlock_; }
  void setSuccessBlock(SuccessBlock b) { successBlock_ = std::move(b); }
  const FailBlock& failBlock() const { return failBlock_; }
  void setFailBlock(FailBlock b) { failBlock_ = std::move(b); }
  const FailBlock& cancelBlock() const { return cancelBlock_; }
  void setCancelBlock(FailBlock b) { cancelBlock_ = std::move(b); }
  const std::shared_ptr<WSAlertItem>& successAlertItem() const { return successAlertItem_; }
  void setSuccessAlertItem(const std::shared_ptr<WSAlertItem>& item);
  const std::shared_ptr<WSAlertItem>& failAlertItem() const { return failAlertItem_; }
  void setFailAlertItem(const std::shared_ptr<WSAlertItem>& item);
  std::shared_ptr<net::HTTPRequestOperation> operation() const { return operation_.lock(); }
  void setOperation(const std::shared_ptr<net::HTTPRequestOperation>& op) { operation_ = op; }
  bool agent() const { return agent_; }
  void setAgent(bool v) { agent_ = v; }
  const std::shared_ptr<WSMetaItem>& metaItem() const { return metaItem_; }
  void setMetaItem(std::shared_ptr<WSMetaItem> item) { metaItem_ = std::move(item); }
  // 0 form-encoded parameters, 1 multipart form, 2 the raw postBodyData().
  uint64_t postRequestMode() const { return postRequestMode_; }
  void setPostRequestMode(uint64_t v) { postRequestMode_ = v; }
  int64_t count() const { return count_; }
  void setCount(int64_t v) { count_ = v; }
  const std::optional<std::string>& cursor() const { return cursor_; }
  void setCursor(std::optional<std::string> v) { cursor_ = std::move(v); }
  bool hasNext() const { return hasNext_; }
  void setHasNext(bool v) { hasNext_ = v; }
  bool isLoadingMore() const { return isLoadingMore_; }
  void setIsLoadingMore(bool v) { isLoadingMore_ = v; }
  bool shouldLoadLocalOnly() const { return shouldLoadLocalOnly_; }
  void setShouldLoadLocalOnly(bool v) { shouldLoadLocalOnly_ = v; }
  bool shouldLoadResultSaveLocal() const { return shouldLoadResultSaveLocal_; }
  void setShouldLoadResultSaveLocal(bool v) { shouldLoadResultSaveLocal_ = v; }
  bool didUseLocalData() const { return didUseLocalData_; }
  bool shouldAddToObjectsPool() const { return shouldAddToObjectsPool_; }
  void setShouldAddToObjectsPool(bool v) { shouldAddToObjectsPool_ = v; }

 protected:
  ModelRef selfRef() { return std::static_pointer_cast<WSHXBaseRequestModel>(shared_from_this()); }

 private:
  std::string modelName_;
  std::string methodName_ = "GET";
  fnd::Dictionary parameters_;
  fnd::Value extraParas_;
  bool needAddExtraParasToBasic_ = false;
  fnd::Value userInfo_;
  std::optional<std::string> customApiHost_;
  uint64_t ttl_ = 0;
  bool publicAPI_ = false;
  std::optional<std::string> localSaveFilePath_;
  double timeoutInterval_ = 0;
  std::optional<double> requestSentDate_;
  std::optional<double> requestFinishedDate_;
  double minTimeSpent_ = 0;
  int64_t loadCount_ = 0;
  bool resultDidLoad_ = false;
  bool inProgress_ = false;
  bool diaplayErrorInfo_ = true;
  PrepareBlock prepareBlock_;
  SuccessBlock successBlock_;
  FailBlock failBlock_;
  FailBlock cancelBlock_;
  std::shared_ptr<WSAlertItem> successAlertItem_;
  std::shared_ptr<WSAlertItem> failAlertItem_;
  std::weak_ptr<net::HTTPRequestOperation> operation_;
  bool agent_ = false;
  std::shared_ptr<WSMetaItem> metaItem_;
  uint64_t postRequestMode_ = 0;
  int64_t count_ = 0;
  std::optional<std::string> cursor_;
  bool hasNext_ = false;
  bool isLoadingMore_ = false;
  bool shouldLoadLocalOnly_ = false;
  bool shouldLoadResultSaveLocal_ = true;
  bool didUseLocalData_ = false;
  bool shouldAddToObjectsPool_ = false;
};
