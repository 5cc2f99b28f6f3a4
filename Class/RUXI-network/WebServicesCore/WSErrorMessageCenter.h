// WSErrorMessageCenter: shows request errors as toasts, at most one every 1.8 s;
// an error within 1.8 s of the last shown one is dropped, not queued. Both
// request families share the one throttle.
//
// Main thread; the instance is made once.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/ClassRegistry.h"

class WSErrorMessageCenter : public fnd::Object {
 public:
  static std::shared_ptr<WSErrorMessageCenter> getInstance();
  RUXI_CLASS(WSErrorMessageCenter, fnd::Object)

  // When the last toast was allowed (seconds since 1970); unset at first.
  std::optional<double> lastErrorMessageDate() const;
  void setLastErrorMessageDate(std::optional<double> date);

  bool shouldShowErrorMessageWithCode(int64_t code) const { return true; }
  // First request family: shows "ErrorDescription" (the request name is not used).
  void showAlertMessageWithErrorWithRequestName(const fnd::ErrorRef& error, const std::string& requestName);
  // Second request family: shows the error's "detail".
  void showAlertMessageWithError(const fnd::ErrorRef& error);

  static constexpr double kMinimumInterval = 1.8;

 private:
  // Applies the throttle; true when the toast may be shown.
  bool takeTurn();

  mutable std::mutex mutex_;
  std::optional<double> lastErrorMessageDate_;
};
