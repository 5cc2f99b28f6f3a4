// WeChatKit: stand-in of the WeChat kit's facts about the device. No WeChat app
// exists on this platform, so it is reported missing unless the host program or
// a test says otherwise.
//
// Threading: any thread.
#pragma once

namespace kits {

class WeChatKit {
 public:
  static bool isAppInstalled();
  static void setAppInstalled(bool installed);
};

}  // namespace kits
