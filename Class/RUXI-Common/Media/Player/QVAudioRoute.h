// The audio route every player of the program follows: output goes to the
// loudspeaker unless the user's earpiece setting is on or a headset or
// Bluetooth output is connected.
//
// Main thread only.
#pragma once

// "HeadsetModeChanged": the earpiece setting changed (the settings screen posts
// it); the stream players re-apply the route.
inline constexpr const char* kQVHeadsetModeChangedNotification = "HeadsetModeChanged";

// YES when an output of the current route is a headset or Bluetooth output: a
// port type that begins with "Head" or "Bluetooth" or ends with "BT" (below
// system version 6.0 the route's name, tested the same way).
bool QVAudioRouteHeadsetConnected();
// The earpiece setting is on, or a headset is connected.
bool QVAudioRouteEarpieceWanted();
// Overrides the output to the loudspeaker, or to nothing when the earpiece is wanted.
void QVAudioRouteApplyOverride();
