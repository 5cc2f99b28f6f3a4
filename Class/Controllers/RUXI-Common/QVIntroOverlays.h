// The first-use intro overlays that the intro manager (QVIntroManager) shows
// over screens. The parts that only leave a screen or start a recording take
// them away without making the manager: they post this notification (no
// object, no user info), and the manager hides its text and arrow overlays
// without running their blocks. With no manager made yet no overlay is shown,
// so nothing is lost when nobody hears it.
//
// Main thread only.
#pragma once

inline constexpr const char* kQVHideIntroOverlaysNotification = "QVHideIntroOverlays";
