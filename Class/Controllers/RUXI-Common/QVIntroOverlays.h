// The first-use intro overlays that the app shell's intro manager
// (QVIntroManager) shows over screens. The parts under the app shell take them
// away without calling up to it: they post this notification (no object, no
// user info), and the manager hides its text and arrow overlays without running
// their blocks. With no manager made yet no overlay is shown, so nothing is lost
// when nobody hears it.
//
// Main thread only.
#pragma once

inline constexpr const char* kQVHideIntroOverlaysNotification = "QVHideIntroOverlays";
