// Device facts: version tests, screen heights net of the bars, model names with
// their photo pixel limits, and the device's identifiers and addresses.
// (below5..below8, the screen size, scale and 4-inch tests and platform() are
// UIDeviceTools's.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace UIDeviceFWAdditions {

bool below9();
// 7.x: not before "7.0" and before "8.0"; 7.0.x: not before "7.0" and before "7.1".
bool is7();
bool is70();
// The version's leading decimal number (8.1 for 8.1.2).
float iOSVersion();

// Screen at least 568 points tall; the first answer is kept.
bool largerThan3InchesScreen();
// Height less 20 unless the status bar is hidden, less 44 unless the
// navigation bar is hidden.
double screenHeightWithStatusBarHiddenNavigationBarHidden(bool statusBarHidden, bool navigationBarHidden);
double screenHeightWithNavigationBarHidden(bool navigationBarHidden);
// Height less the status, navigation and tab bars (20, 44, 50).
double screenHeightMinusNavigationBarAndTabBar();
double screenHeightWithStatusBar();
double commonTableViewHeightWithNaviGarionBarHiden(bool hidden);
double commonTableViewHeight();

// The model name of the hardware identifier ("iPhone 5", "Simulator", or the
// identifier itself).
std::string platformString();
// An iPhone not before "iPhone5" in plain character order.
bool isiPhone5Later();
bool isIPAD();
bool isSimulator();
bool is64bit();
bool isLowMemory();
bool useSoftwareAudioEncoder();
bool denyPlayerAnimation();
float cropHeight();
// Photo pixel limits (width x height) of the model.
int64_t maxPixelsCanProcess();
int64_t maxPixelsCanCrop();
int64_t screenShotPixels();

// Upper-case UUID text; "" before system 7.
std::string advertisingIdentifier();
// The link-layer address of "en0" as six upper-case hex pairs joined by the
// separator; nil when there is no such interface.
std::optional<std::string> macAddress(const std::string& separator);
// The IPv4 address of "en0" (the last one listed); "error" when there is none.
std::string ipAddress();
// The first IPv4 address of the host name; nil (and the resolver's error on
// standard error) when it does not resolve. Blocks until the resolver answers.
std::optional<std::string> ipAddressForHost(const std::string& host);

}  // namespace UIDeviceFWAdditions
