/*
 * Reads version, screen and hardware facts from the current device record, so most answers follow
 * a change of that record at once. The exception is the 4-inch test, which keeps its first answer
 * in a cache object. Both cache objects live here, including the one UIDeviceFWAdditions uses, so
 * that a single reset call can clear them together. The model table is built once and joined into
 * display text on request.
 */
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

#include "Platform/Foundation/Device.h"
#include "Platform/Foundation/Strings.h"
#include "QVCore/VyCore/Core/Categories/UIDeviceScreenCache.h"
#include "Platform/Foundation/ResetHooks.h"

namespace UIDeviceScreenCache {

// The static is created on first use and handed out by reference, so every caller shares the same
// cached answer.
CachedTest& is4InchesScreen() {
  static CachedTest test;
  return test;
}

CachedTest& largerThan3InchesScreen() {
  static CachedTest test;
  return test;
}

}  // namespace UIDeviceScreenCache

namespace UIDeviceTools {

namespace {

// Compares by number, so "10.0" is not before "8.0".
bool versionBefore(const char* version) {
  return fnd::numericCompare(fnd::Device::current().systemVersion, version) < 0;
}

// Packs the texts into one array value, the row form that stringForPlatform() expects.
fnd::Value texts(std::initializer_list<const char*> items) {
  fnd::Array a;
  for (const char* s : items) a.push_back(fnd::Value(s));
  return fnd::Value(std::move(a));
}

}  // namespace

bool below5() { return versionBefore("5.0"); }
bool below6() { return versionBefore("6.0"); }
bool below7() { return versionBefore("7.0"); }
bool below8() { return versionBefore("8.0"); }

double screenWidth() { return fnd::Device::current().screenWidth; }
double screenHeight() { return fnd::Device::current().screenHeight; }

// A scale of zero or less becomes 1, so callers can multiply or divide by the result.
double screenScale() {
  const double scale = fnd::Device::currentScale();
  return scale > 0 ? scale : 1;
}

// Reads the raw scale; a missing one (0) counts as not retina.
bool isRetina() { return fnd::Device::currentScale() > 1; }

// The screen height is read on the first call. A later change of screen goes unnoticed until
// resetScreenCachesForTesting() runs.
bool is4InchesScreen() {
  return UIDeviceScreenCache::is4InchesScreen().answer([] { return screenHeight() >= 568; });
}

// The limits themselves belong to the lower mode: 320 gives 0, 375 gives 1, 414 gives 2.
int32_t screenMode() {
  const double width = screenWidth();
  if (width > 375) return 2;
  if (width > 320) return 1;
  return 0;
}

// An exact comparison: a bar of any other height, taller ones included, gives false.
bool isInCallStatusBar() { return fnd::Device::current().statusBarHeight == 40; }

std::string platform() { return fnd::Device::current().machine; }

// Built on the first call and shared afterwards. Keys are full identifiers, comma part included.
// Row lengths differ: the "x86_64" row has two texts, the device rows three. The names are not
// those of platformString() ("iPad 1G" here, "iPad" there), so the two cannot be matched against
// each other.
const fnd::Dictionary& deviceModelDataForMachineIDs() {
  static const fnd::Dictionary table{
      {"iPad1,1", texts({"iPad 1G", "Wi-Fi / GSM", "A1219 / A1337"})},
      {"iPad2,1", texts({"iPad 2", "Wi-Fi", "A1395"})},
      {"iPad2,2", texts({"iPad 2", "GSM", "A1396"})},
      {"iPad2,3", texts({"iPad 2", "CDMA", "A1397"})},
      {"iPad2,4", texts({"iPad 2", "Wi-Fi Rev A", "A1395"})},
      {"iPad2,5", texts({"iPad mini 1G", "Wi-Fi", "A1432"})},
      {"iPad2,6", texts({"iPad mini 1G", "GSM", "A1454"})},
      {"iPad2,7", texts({"iPad mini 1G", "GSM+CDMA", "A1455"})},
      {"iPad3,1", texts({"iPad 3", "Wi-Fi", "A1416"})},
      {"iPad3,2", texts({"iPad 3", "GSM+CDMA", "A1403"})},
      {"iPad3,3", texts({"iPad 3", "GSM", "A1430"})},
      {"iPad3,4", texts({"iPad 4", "Wi-Fi", "A1458"})},
      {"iPad3,5", texts({"iPad 4", "GSM", "A1459"})},
      {"iPad3,6", texts({"iPad 4", "GSM+CDMA", "A1460"})},
      // These four rows spell Wi-Fi with a non-breaking hyphen (U+2011).
      {"iPad4,1", texts({"iPad Air", "Wi\u2011Fi", "A1474"})},
      {"iPad4,2", texts({"iPad Air", "Cellular", "A1475"})},
      {"iPad4,4", texts({"iPad mini 2G", "Wi\u2011Fi", "A1489"})},
      {"iPad4,5", texts({"iPad mini 2G", "Cellular", "A1517"})},
      {"iPhone1,1", texts({"iPhone 2G", "GSM", "A1203"})},
      {"iPhone1,2", texts({"iPhone 3G", "GSM", "A1241 / A13241"})},
      {"iPhone2,1", texts({"iPhone 3GS", "GSM", "A1303 / A13251"})},
      {"iPhone3,1", texts({"iPhone 4", "GSM", "A1332"})},
      {"iPhone3,2", texts({"iPhone 4", "GSM Rev A", "-"})},
      {"iPhone3,3", texts({"iPhone 4", "CDMA", "A1349"})},
      {"iPhone4,1", texts({"iPhone 4S", "GSM+CDMA", "A1387 / A14311"})},
      {"iPhone5,1", texts({"iPhone 5", "GSM", "A1428"})},
      {"iPhone5,2", texts({"iPhone 5", "GSM+CDMA", "A1429 / A14421"})},
      {"iPhone5,3", texts({"iPhone 5C", "GSM", "A1456 / A1532"})},
      {"iPhone5,4", texts({"iPhone 5C", "Global", "A1507 / A1516 / A1526 / A1529"})},
      {"iPhone6,1", texts({"iPhone 5S", "GSM", "A1433 / A1533"})},
      {"iPhone6,2", texts({"iPhone 5S", "Global", "A1457 / A1518 / A1528 / A1530"})},
      {"iPod1,1", texts({"iPod touch 1G", "-", "A1213"})},
      {"iPod2,1", texts({"iPod touch 2G", "-", "A1288"})},
      {"iPod3,1", texts({"iPod touch 3G", "-", "A1318"})},
      {"iPod4,1", texts({"iPod touch 4G", "-", "A1367"})},
      {"iPod5,1", texts({"iPod touch 5G", "-", "A1421 / A1509"})},
      {"x86_64", texts({"模拟器", "x64"})},
  };
  return table;
}

// "iPhone5,1" gives "iPhone 5 GSM A1428"; an identifier without a row, such as "iPhone7,2", gives
// "Unknown Model:iPhone7,2".
std::string stringForPlatform() {
  const std::string id = platform();
  const fnd::Value* row = deviceModelDataForMachineIDs().find(id);
  if (!row || !row->arrayPtr()) return "Unknown Model:" + id;
  std::vector<std::string> parts;
  for (const fnd::Value& v : *row->arrayPtr()) parts.push_back(v.string());
  return fnd::join(parts, " ");
}

// Clears the caches of both device groups; the next question to either reads the screen height
// again.
void resetScreenCachesForTesting() {
  UIDeviceScreenCache::is4InchesScreen().reset();
  UIDeviceScreenCache::largerThan3InchesScreen().reset();
}

}  // namespace UIDeviceTools

// Back to the first state between tests.
RUXI_RESET_HOOK(UIDeviceScreenCaches, 20) { UIDeviceTools::resetScreenCachesForTesting(); }
