// Device: the facts of the device the program runs as (system, model, screen),
// fixed for a run and injectable for tests.
//
// The defaults describe a 4.7-inch phone at scale 2 running system 9.3.2; the
// machine name comes from uname() (so a Linux host reports "x86_64", which the
// system's model table treats as a simulator).
//
// Threading: current() returns a copy and is safe from any thread.
#pragma once

#include <map>
#include <string>

namespace fnd {

struct DeviceFacts {
  std::string systemName = "iOS";
  std::string systemVersion = "9.3.2";
  std::string model = "iPhone";
  std::string localizedModel = "iPhone";
  std::string name = "iPhone";
  std::string machine;        // hw.machine; filled from uname() when empty
  double screenWidth = 375;   // points
  double screenHeight = 667;  // points
  double scale = 2;
  double statusBarHeight = 20;
  // Platform interface names to host names ("en0" -> "eth0"); a name not in the
  // map is looked up as it is. By default "en0" names the host's first running
  // interface other than loopback.
  std::map<std::string, std::string> interfaceNames;
  // Upper-case UUID text; filled from the app home (made once per installation)
  // when empty.
  std::string advertisingIdentifier;
};

class Device {
 public:
  static DeviceFacts current();
  // current().scale without filling the other facts (read on every item build
  // and layout).
  static double currentScale();
  // Facts used until resetForTesting(); empty machine/advertisingIdentifier are
  // filled as for the defaults.
  static void setCurrentForTesting(DeviceFacts facts);
  static void resetForTesting();

  // The host interface name for a platform name ("en0").
  static std::string hostInterfaceName(const std::string& platformName);
  // The advertising identifier kept in the app home (Library/ruxi-advertising-id),
  // made on first use.
  static std::string installationAdvertisingIdentifier();
};

}  // namespace fnd
