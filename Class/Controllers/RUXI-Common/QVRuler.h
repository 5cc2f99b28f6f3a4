// QVRuler: fixed layout measures, in points.
#pragma once

#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"

// Holds no state: the screen width is asked of UIDeviceTools at each call, while the other
// measures are constants.
struct QVRuler {
  static double topZero() { return 64; }
  static double screenWidth() { return UIDeviceTools::screenWidth(); }
  static double navigationBarHeight() { return 44; }
  static double viewTopZeroWithNavigationBar() { return 64; }
};
