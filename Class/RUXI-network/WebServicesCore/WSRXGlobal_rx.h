// WSRXGlobal_rx: configures the first family's HTTP client once at launch: the
// shared response cache becomes the client's default cache and ignores the
// server's cache-control headers (stored replies are used by policy alone), the
// client's default time-out is the server constant clientReadTimeout, and cache
// folders no longer in use are deleted in the background.
//
// Main thread, at launch.
#pragma once

class WSRXGlobal_rx {
 public:
  static void globalSettings();
  static void NQHTTPRequestSettings();
};
