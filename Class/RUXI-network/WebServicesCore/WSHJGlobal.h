// WSHJGlobal: configures the second family's HTTP session client once at launch:
// its shared reachability monitoring starts and its network-activity indicator
// is switched on.
//
// Main thread, at launch.
#pragma once

class WSHJGlobal {
 public:
  static void globalSettings();
  // Nothing to clear in this family.
  static void clearCache() {}
};
