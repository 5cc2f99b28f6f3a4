// The cached screen tests of the device groups (internal to them).
#pragma once

#include <atomic>
#include <functional>

namespace UIDeviceScreenCache {

// A test answered once and then kept: 0 not yet asked, 1 yes, 2 no. Filled by an
// atomic write; no lock.
class CachedTest {
 public:
  bool answer(const std::function<bool()>& ask) {
    int known = state_.load();
    if (known == 0) {
      known = ask() ? 1 : 2;
      state_.store(known);
    }
    return known == 1;
  }
  void reset() { state_.store(0); }

 private:
  std::atomic<int> state_{0};
};

CachedTest& is4InchesScreen();
CachedTest& largerThan3InchesScreen();

}  // namespace UIDeviceScreenCache
