/*
 * Answers tracking pings without a network: a URL is judged by its scheme alone, recorded under
 * one of two names, and the verdict reaches the completion through the main queue.
 */
#include "Platform/Kits/TrackingKit.h"

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"

namespace kits {

namespace {

bool isWebUrl(const std::string& url) {
  std::string lower = fnd::toLower(url.substr(0, 8));
  return fnd::hasPrefix(lower, "http://") || fnd::hasPrefix(lower, "https://");
}

}  // namespace

TrackingKit& TrackingKit::shared() {
  static TrackingKit kit;
  return kit;
}

void TrackingKit::sendPing(const std::string& url, Completion completion) {
  bool taken = isWebUrl(url);
  record(taken ? "ping" : "refusedPing", {{"url", url}});
  if (completion) fnd::dispatchMain([completion = std::move(completion), taken] { completion(taken); });
}

std::vector<std::string> TrackingKit::pingedUrls() const {
  std::vector<std::string> out;
  for (const KitCall& call : callsNamed("ping")) out.push_back(call.arguments.get("url").string());
  return out;
}

}  // namespace kits

RUXI_RESET_HOOK(TrackingKit, 0) { kits::TrackingKit::shared().resetForTesting(); }
