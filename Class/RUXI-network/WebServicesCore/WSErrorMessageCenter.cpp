/*
 * Turns request errors into toasts through a single time gate. Both show methods call takeTurn
 * first, and a caller that gets false leaves before the error is read. A caller that gets true has
 * already used the turn, and then takes code and text from the error in its own family's way.
 */
#include "Class/RUXI-network/WebServicesCore/WSErrorMessageCenter.h"

#include "QVCore/VyCore/Core/QVToastPoster.h"
#include "Class/RUXI-network/WebServicesCore/NSError+Tools.h"
#include "Class/RUXI-network/WebServicesCore/NSError+VeynWebService.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<WSErrorMessageCenter> WSErrorMessageCenter::getInstance() {
  static const auto instance = std::make_shared<WSErrorMessageCenter>();
  return instance;
}

std::optional<double> WSErrorMessageCenter::lastErrorMessageDate() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return lastErrorMessageDate_;
}

void WSErrorMessageCenter::setLastErrorMessageDate(std::optional<double> date) {
  std::lock_guard<std::mutex> hold(mutex_);
  lastErrorMessageDate_ = date;
}

bool WSErrorMessageCenter::takeTurn() {
  double now = fnd::now();
  std::lock_guard<std::mutex> hold(mutex_);
  // The unset date lets the first error through. With the last turn at 100.0, a call at 101.5 is
  // refused and one at 102.0 passes. A refusal leaves the date alone, so a burst cannot extend the
  // wait; test and store share one lock hold, so two callers cannot both pass.
  if (lastErrorMessageDate_ && now - *lastErrorMessageDate_ <= kMinimumInterval) return false;
  lastErrorMessageDate_ = now;
  return true;
}

void WSErrorMessageCenter::showAlertMessageWithErrorWithRequestName(const fnd::ErrorRef& error,
                                                                    const std::string& requestName) {
  fnd::assertMainThread();
  if (!takeTurn()) return;
  const fnd::Dictionary empty;
  const fnd::Dictionary& info = error ? error->userInfo() : empty;
  int32_t code = static_cast<int32_t>(info[NSErrorVeynWebService::kErrorCodeKey].int64Value());
  const fnd::Value& text = info[NSErrorVeynWebService::kErrorDescriptionKey];
  if (shouldShowErrorMessageWithCode(code)) QVToastPoster::post(text.isString() ? text.string() : "");
}

void WSErrorMessageCenter::showAlertMessageWithError(const fnd::ErrorRef& error) {
  fnd::assertMainThread();
  if (!takeTurn()) return;
  // A null error counts as code 0 without text, which still posts an empty toast.
  int64_t code = error ? NSErrorTools::wsCode(*error) : 0;
  auto text = error ? NSErrorTools::wsDetail(*error) : std::nullopt;
  if (shouldShowErrorMessageWithCode(code)) QVToastPoster::post(text.value_or(""));
}

// Back to the first state between tests.
RUXI_RESET_HOOK(WSErrorMessageCenter, 0) { WSErrorMessageCenter::getInstance()->setLastErrorMessageDate(std::nullopt); }
