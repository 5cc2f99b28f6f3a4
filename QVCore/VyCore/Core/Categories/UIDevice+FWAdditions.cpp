/*
 * Answers questions about the device by reading the current device facts and working out the rest
 * on each call. The model name is the hub: the hardware identifier is turned into a name, and that
 * name selects the pixel limits and the per-model switches. Heights start from the full screen
 * height and lose fixed bar heights, partly depending on the system version. The network lookups
 * walk the host's interface list or ask the resolver, and copy the text out before the system's
 * list is freed.
 */
#include "QVCore/VyCore/Core/Categories/UIDevice+FWAdditions.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdio>
#include <cstring>

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDeviceScreenCache.h"

namespace UIDeviceFWAdditions {

namespace {

// Numeric comparison puts "10.0" after "9.0", where plain text order would put it before.
bool versionBefore(const char* version) {
  return fnd::numericCompare(fnd::Device::current().systemVersion, version) < 0;
}

// One row of pixel counts, found by model name.
struct PixelLimits {
  const char* model;
  int64_t process;
  int64_t crop;
  int64_t screenShot;
};

// The names have to match the results of platformString() letter for letter, because the lookup
// compares whole strings; a respelled name drops to kOtherModel.
constexpr PixelLimits kPixelLimits[] = {
    {"iPhone 3GS", 3145728, 2097152, 153600},    {"iPhone 4", 5242880, 3145728, 614400},
    {"iPhone 4S", 2097152, 3145728, 614400},     {"iPhone 5", 8388608, 5242880, 727040},
    {"iPhone 5C", 8388608, 8388608, 0},          {"iPhone 5S", 8388608, 8388608, 0},
    {"iPod Touch 3G", 2097152, 2097152, 153600}, {"iPod Touch 4G", 3145728, 3145728, 614400},
    {"iPod Touch 5G", 5242880, 5242880, 727040}, {"iPad", 3145728, 3145728, 786432},
    {"iPad 2", 5242880, 5242880, 786432},        {"iPad 3", 8388608, 8388608, 3145728},
    {"iPad 4", 8388608, 8388608, 3145728},       {"iPad mini", 5242880, 8388608, 786432},
};
// Used for names without a row, such as "Simulator" or "iPhone 3G"; its screenShot value is 0.
constexpr PixelLimits kOtherModel = {"", 8388608, 8388608, 0};

// The reference points into constant tables that live as long as the program, so callers may keep
// it.
const PixelLimits& pixelLimits() {
  const std::string model = platformString();
  for (const PixelLimits& p : kPixelLimits) {
    if (model == p.model) return p;
  }
  return kOtherModel;
}

// The address entries of the host interface standing for the platform's "en0".
template <class F>
void forEachEn0Address(F&& visit) {
  // The host may name this interface differently, so "en0" is translated before names are
  // compared.
  const std::string name = fnd::Device::hostInterfaceName("en0");
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return;
  for (ifaddrs* a = list; a; a = a->ifa_next) {
    // getifaddrs lists an interface once per address and may leave ifa_addr null. Testing it here
    // lets visitors read the address family directly.
    if (a->ifa_addr && a->ifa_name && name == a->ifa_name) visit(*a);
  }
  // The entries die here, so a visitor has to copy whatever it wants to keep.
  freeifaddrs(list);
}

}  // namespace

bool below9() { return versionBefore("9.0"); }
bool is7() { return !versionBefore("7.0") && versionBefore("8.0"); }
bool is70() { return !versionBefore("7.0") && versionBefore("7.1"); }
float iOSVersion() { return fnd::stringFloatValue(fnd::Device::current().systemVersion); }

// Same 568-point limit as UIDeviceTools::is4InchesScreen(), but with its own cache, so the two
// answers can be taken at different moments.
bool largerThan3InchesScreen() {
  return UIDeviceScreenCache::largerThan3InchesScreen().answer([] { return UIDeviceTools::screenHeight() >= 568; });
}

// On a 568-point screen: 504 with both bars showing, 524 with just the navigation bar hidden, 568
// with both hidden.
double screenHeightWithStatusBarHiddenNavigationBarHidden(bool statusBarHidden, bool navigationBarHidden) {
  double height = UIDeviceTools::screenHeight();
  if (!statusBarHidden) height -= 20;
  if (!navigationBarHidden) height -= 44;
  return height;
}

// The status bar counts as showing, so a 568-point screen gives 548 or 504.
double screenHeightWithNavigationBarHidden(bool navigationBarHidden) {
  return screenHeightWithStatusBarHiddenNavigationBarHidden(false, navigationBarHidden);
}

double screenHeightMinusNavigationBarAndTabBar() { return UIDeviceTools::screenHeight() - 20 - 44 - 50; }

// Before system 7 a 568-point screen gives 548, from 7 on the full 568.
double screenHeightWithStatusBar() {
  return UIDeviceTools::below7() ? UIDeviceTools::screenHeight() - 20 : UIDeviceTools::screenHeight();
}

// The argument matters just before system 7; from 7 on the full screen height is returned whatever
// it says.
double commonTableViewHeightWithNaviGarionBarHiden(bool hidden) {
  return UIDeviceTools::below7() ? screenHeightWithNavigationBarHidden(hidden) : UIDeviceTools::screenHeight();
}

double commonTableViewHeight() { return commonTableViewHeightWithNaviGarionBarHiden(false); }

// Tests run from the top and the first match wins. The part after the comma is compared where one
// family number covers two models: "iPad2,4" is an "iPad 2", "iPad2,5" an "iPad mini". An
// identifier that matches nothing, such as "iPhone7,2", comes back unchanged. The pixel table and
// the model tests below depend on these exact spellings.
std::string platformString() {
  const std::string p = UIDeviceTools::platform();
  auto begins = [&p](const char* prefix) { return fnd::hasPrefix(p, prefix); };
  if (p == "iPhone1") return "iPhone 1G";
  if (begins("iPhone1")) return "iPhone 3G";
  if (begins("iPhone2")) return "iPhone 3GS";
  if (begins("iPhone3")) return "iPhone 4";
  if (begins("iPhone4")) return "iPhone 4S";
  if (begins("iPhone5,1") || begins("iPhone5,2")) return "iPhone 5";
  if (begins("iPhone5,3") || begins("iPhone5,4")) return "iPhone 5C";
  if (begins("iPhone6")) return "iPhone 5S";
  if (begins("iPod1")) return "iPod Touch 1G";
  if (begins("iPod2")) return "iPod Touch 2G";
  if (begins("iPod3")) return "iPod Touch 3G";
  if (begins("iPod4")) return "iPod Touch 4G";
  if (begins("iPod5")) return "iPod Touch 5G";
  if (begins("iPad1")) return "iPad";
  if (begins("iPad2,1") || begins("iPad2,2") || begins("iPad2,3") || begins("iPad2,4")) return "iPad 2";
  if (begins("iPad2,5") || begins("iPad2,6") || begins("iPad2,7")) return "iPad mini";
  if (begins("iPad3")) return "iPad 3";
  if (begins("iPad4")) return "iPad 4";
  if (begins("i386") || begins("x86_64")) return "Simulator";
  return p;
}

bool isiPhone5Later() {
  const std::string p = UIDeviceTools::platform();
  // The prefix test is needed because "iPod5,1" also sorts after "iPhone5".
  return fnd::hasPrefix(p, "iPhone") && fnd::compareLiteral(p, "iPhone5") >= 0;
}

// Also true for an iPad identifier that has no model name, such as "iPad5,1", since
// platformString() returns it as it is.
bool isIPAD() { return fnd::hasPrefix(platformString(), "iPad"); }
bool isSimulator() { return platformString() == "Simulator"; }
bool is64bit() { return true; }

bool isLowMemory() {
  const std::string m = platformString();
  return m == "iPhone 4S" || m == "iPod Touch 5G";
}

bool useSoftwareAudioEncoder() {
  const std::string m = platformString();
  return m == "iPod Touch 4G" || m == "iPhone 4";
}

bool denyPlayerAnimation() { return platformString() == "iPhone 4"; }

// A suffix test, so "iPhone 4S" does not match and gets 0.75.
float cropHeight() { return fnd::hasSuffix(platformString(), "iPhone 4") ? 0.747f : 0.75f; }

int64_t maxPixelsCanProcess() { return pixelLimits().process; }
int64_t maxPixelsCanCrop() { return pixelLimits().crop; }
int64_t screenShotPixels() { return pixelLimits().screenShot; }

std::string advertisingIdentifier() {
  if (UIDeviceTools::below7()) return std::string();
  return fnd::toUpper(fnd::Device::current().advertisingIdentifier);
}

std::optional<std::string> macAddress(const std::string& separator) {
  std::optional<std::string> out;
  forEachEn0Address([&](const ifaddrs& a) {
    // AF_PACKET entries carry the hardware address. Once one has been taken, the rest are skipped.
    if (out || a.ifa_addr->sa_family != AF_PACKET) return;
    const auto* ll = reinterpret_cast<const sockaddr_ll*>(a.ifa_addr);
    // Six bytes are read below, so shorter addresses are passed over.
    if (ll->sll_halen < 6) return;
    // Twelve digits and five separators have to fit in 63 characters: separators of up to ten
    // characters fit, longer ones make snprintf cut the text off.
    char buf[64];
    const unsigned char* m = ll->sll_addr;
    const char* s = separator.c_str();
    std::snprintf(buf, sizeof buf, "%02X%s%02X%s%02X%s%02X%s%02X%s%02X", m[0], s, m[1], s, m[2], s, m[3], s, m[4], s,
                  m[5]);
    out = buf;
  });
  return out;
}

// Failure is reported as the text "error", so callers have to compare for it before using the
// result as an address.
std::string ipAddress() {
  std::string out = "error";
  forEachEn0Address([&](const ifaddrs& a) {
    if (a.ifa_addr->sa_family != AF_INET) return;
    char buf[INET_ADDRSTRLEN];
    const auto* in = reinterpret_cast<const sockaddr_in*>(a.ifa_addr);
    if (inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) out = buf;  // the last entry wins
  });
  return out;
}

std::optional<std::string> ipAddressForHost(const std::string& host) {
  addrinfo hints{};
  // Asking for IPv4 alone is what makes the cast to sockaddr_in below valid.
  hints.ai_family = AF_INET;
  addrinfo* result = nullptr;
  const int rc = getaddrinfo(host.c_str(), nullptr, &hints, &result);
  if (rc != 0 || !result) {
    std::fprintf(stderr, "resolve %s\n", gai_strerror(rc));
    if (result) freeaddrinfo(result);
    return std::nullopt;
  }
  char buf[INET_ADDRSTRLEN];
  const auto* in = reinterpret_cast<const sockaddr_in*>(result->ai_addr);
  std::optional<std::string> out;
  if (inet_ntop(AF_INET, &in->sin_addr, buf, sizeof buf)) out = buf;
  // The address text has already been copied into out, so the list can go.
  freeaddrinfo(result);
  return out;
}

}  // namespace UIDeviceFWAdditions
