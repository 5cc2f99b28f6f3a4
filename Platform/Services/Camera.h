// Camera: the device's camera, as a folder of shots ($RUXI_CAMERA_DIR, else the
// "Camera" folder inside the photo library's folder; settable for tests). A
// shot taken is the newest JPEG or PNG file of the folder (by modification
// time, then name); there is no shot when the folder holds none. A device
// without that folder has no camera.
//
// Threading: any thread.
#pragma once

#include <optional>
#include <string>

namespace svc {

class Camera {
 public:
  static std::string folder();
  // "" restores the default folder.
  static void setFolder(const std::string& path);
  static std::optional<std::string> takePicture();
  // Whether the device has a camera: its folder exists.
  static bool isAvailable();
};

}  // namespace svc
