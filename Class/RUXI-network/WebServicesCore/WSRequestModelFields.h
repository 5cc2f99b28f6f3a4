// WSRequestModelFields: what both request bases (WSBaseRequestModel over the
// HTTP request, WSHTTPSBaseRequestModel over the URL connection) keep of a
// call: its name, method, address and query, the parsed reply, when it was
// sent and finished, the minimum time before its report and whether errors are
// shown. Each base fills them in its own load and reply handling.
//
// Main thread.
#pragma once

#include <algorithm>
#include <optional>
#include <string>

#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

class WSRequestModelFields {
 public:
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
  const fnd::Value& rawDataDictionary() const { return rawDataDictionary_; }
  void setRawDataDictionary(fnd::Value v) { rawDataDictionary_ = std::move(v); }
  std::optional<double> requestSentDate() const { return requestSentDate_; }
  std::optional<double> requestFinishedDate() const { return requestFinishedDate_; }
  void setRequestFinishedDate(std::optional<double> v) { requestFinishedDate_ = v; }
  double minTimeSpent() const { return minTimeSpent_; }
  void setMinTimeSpent(double v) { minTimeSpent_ = v; }
  bool displayErrorInfo() const { return displayErrorInfo_; }
  void setDisplayErrorInfo(bool v) { displayErrorInfo_ = v; }
  // Seconds from sending to the reply: finished minus sent, never below 0 (0
  // while either is unset).
  double requestWholeTimeCost() const {
    if (!requestSentDate_ || !requestFinishedDate_) return 0;
    return std::max(0.0, *requestFinishedDate_ - *requestSentDate_);
  }
  bool isGetMethod() const { return methodName_ == "GET"; }

 protected:
  // How long a report waits still, at `now`, for the minimum time since
  // sending; none when it need not wait (never sent, or the time has passed).
  // A remainder below the clock's resolution counts as none: the delayed call
  // could land on the same instant and hold the report back again, forever.
  std::optional<double> reportDelayAt(double now) const {
    if (!requestSentDate_) return std::nullopt;
    const double elapsed = now - *requestSentDate_;
    if (elapsed + 1e-6 >= minTimeSpent_) return std::nullopt;
    return minTimeSpent_ - elapsed;
  }

  std::string modelName_;
  std::string methodName_ = "GET";
  std::string absoluteUrlString_;
  std::optional<fnd::URL> url_;
  fnd::Dictionary urlParameters_;
  fnd::Value rawDataDictionary_;
  std::optional<double> requestSentDate_;
  std::optional<double> requestFinishedDate_;
  double minTimeSpent_ = 0;
  bool displayErrorInfo_ = false;
};
