// NetworkActivityIndicatorManager: counts network work in flight and shows the
// activity indicator while there is some, through a handler the host installs
// (the application object's indicator flag). Turning visible happens at once;
// turning invisible waits kInvisibilityDelay seconds on the main loop, so short
// gaps between requests do not flicker. Disabled (the default), it shows nothing.
//
// Threading: counting is safe from any thread; the handler runs on the main loop.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace fnd {
class Timer;
}

namespace net {

class NetworkActivityIndicatorManager {
 public:
  static constexpr double kInvisibilityDelay = 0.17;

  static NetworkActivityIndicatorManager& shared();

  bool isEnabled() const;
  void setEnabled(bool enabled);
  int activityCount() const;
  void incrementActivityCount();
  // Never below zero.
  void decrementActivityCount();
  // What was last shown.
  bool isNetworkActivityIndicatorVisible() const;
  void setVisibilityHandler(std::function<void(bool visible)> handler);

  // Tests: count 0, disabled, hidden, no handler.
  void resetForTesting();

 private:
  NetworkActivityIndicatorManager() = default;
  void update();
  void apply(bool visible);

  mutable std::mutex mutex_;
  bool enabled_ = false;
  int count_ = 0;
  bool visible_ = false;
  std::function<void(bool)> handler_;
  std::shared_ptr<fnd::Timer> hideTimer_;
};

}  // namespace net
