// Device facts asked everywhere: system version tests, the main screen, the
// hardware model and the push state. Answers come from the device facts of the
// moment (fnd::Device); the 4-inch test caches its first answer.
//
// The same tests also exist in UIDeviceFWAdditions for the rest of that group's
// operations; these are the ones in force.
#pragma once

#include <cstdint>
#include <string>

#include "Platform/Foundation/Value.h"

namespace UIDeviceTools {

// System version before "5.0" ... "8.0" in numeric comparison.
bool below5();
bool below6();
bool below7();
bool below8();

double screenWidth();
double screenHeight();
// 1 when the screen offers no scale.
double screenScale();
bool isRetina();
// Screen at least 568 points tall; the first answer is kept.
bool is4InchesScreen();
// 2 above 375 points wide, 1 above 320, else 0.
int32_t screenMode();
// The status bar is the 40-point bar of a call in progress.
bool isInCallStatusBar();

// The hardware identifier ("hw.machine", e.g. iPhone5,2).
std::string platform();
// The model table: identifier to its model, radio and model-number texts.
const fnd::Dictionary& deviceModelDataForMachineIDs();
// The model texts of `platform()` joined with blanks, or "Unknown Model:<id>".
std::string stringForPlatform();
// Whether the application is registered for remote notifications (alerts).
bool pushEnabled();

// Forgets the cached screen tests of both groups (tests that change the screen).
void resetScreenCachesForTesting();

}  // namespace UIDeviceTools
