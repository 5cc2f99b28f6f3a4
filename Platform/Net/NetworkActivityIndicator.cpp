#include "Platform/Net/NetworkActivityIndicator.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/ResetHooks.h"

namespace net {

NetworkActivityIndicatorManager& NetworkActivityIndicatorManager::shared() {
  static NetworkActivityIndicatorManager* manager = new NetworkActivityIndicatorManager();  // lives for the process
  return *manager;
}

bool NetworkActivityIndicatorManager::isEnabled() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return enabled_;
}

void NetworkActivityIndicatorManager::setEnabled(bool enabled) {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    enabled_ = enabled;
  }
  update();
}

int NetworkActivityIndicatorManager::activityCount() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return count_;
}

void NetworkActivityIndicatorManager::incrementActivityCount() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    ++count_;
  }
  update();
}

void NetworkActivityIndicatorManager::decrementActivityCount() {
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (count_ > 0) --count_;
  }
  update();
}

bool NetworkActivityIndicatorManager::isNetworkActivityIndicatorVisible() const {
  std::lock_guard<std::mutex> hold(mutex_);
  return visible_;
}

void NetworkActivityIndicatorManager::setVisibilityHandler(std::function<void(bool)> handler) {
  std::lock_guard<std::mutex> hold(mutex_);
  handler_ = std::move(handler);
}

void NetworkActivityIndicatorManager::resetForTesting() {
  std::lock_guard<std::mutex> hold(mutex_);
  enabled_ = false;
  count_ = 0;
  visible_ = false;
  handler_ = nullptr;
  if (hideTimer_) hideTimer_->invalidate();
  hideTimer_.reset();
}

void NetworkActivityIndicatorManager::update() {
  // Decided on the main loop, where the indicator lives.
  fnd::RunLoop::main().perform([this] {
    bool show = false;
    {
      std::lock_guard<std::mutex> hold(mutex_);
      show = enabled_ && count_ > 0;
      if (hideTimer_) hideTimer_->invalidate();
      hideTimer_.reset();
      if (!show && visible_ && enabled_) {
        hideTimer_ = fnd::RunLoop::main().scheduleTimer(kInvisibilityDelay, false, [this](fnd::Timer&) {
          bool stillIdle = false;
          {
            std::lock_guard<std::mutex> again(mutex_);
            stillIdle = !(enabled_ && count_ > 0);
            hideTimer_.reset();
          }
          if (stillIdle) apply(false);
        });
        return;
      }
    }
    apply(show);
  });
}

void NetworkActivityIndicatorManager::apply(bool visible) {
  std::function<void(bool)> handler;
  {
    std::lock_guard<std::mutex> hold(mutex_);
    if (visible_ == visible) return;
    visible_ = visible;
    handler = handler_;
  }
  if (handler) handler(visible);
}

}  // namespace net

// Back to the first state between tests.
RUXI_RESET_HOOK(NetworkActivityIndicator, 0) { net::NetworkActivityIndicatorManager::shared().resetForTesting(); }
