#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Kits/WeChatKit.h"

#include <atomic>

namespace kits {

namespace {
std::atomic<bool> appInstalled{false};
}

bool WeChatKit::isAppInstalled() { return appInstalled.load(); }

void WeChatKit::setAppInstalled(bool installed) { appInstalled.store(installed); }

}  // namespace kits

RUXI_RESET_HOOK(WeChatKit, 0) { kits::WeChatKit::setAppInstalled(false); }
