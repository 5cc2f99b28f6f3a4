// TrackingKit: stand-in of the outside measurement services that tracking
// pings are meant for. A ping URL is recorded and logged, never fetched: this
// build talks to no outside host. Only http and https URLs are taken; anything
// else is recorded as refused.
//
// Threading: sendPing may be called from any thread; the completion runs on the
// main queue.
#pragma once

#include <functional>
#include <string>

#include "Platform/Kits/RecordingKit.h"

namespace kits {

class TrackingKit : public RecordingKit {
 public:
  static TrackingKit& shared();

  // delivered: true when the ping was taken (as a fetch that succeeded would
  // report), false when the URL was refused.
  using Completion = std::function<void(bool delivered)>;
  void sendPing(const std::string& url, Completion completion = nullptr);

  // The URLs taken so far, oldest first.
  std::vector<std::string> pingedUrls() const;

 private:
  TrackingKit() : RecordingKit("TrackingKit") {}
};

}  // namespace kits
