/*
 * Picks the newest picture in a folder and returns its path, so a directory stands in for a
 * camera. Both the availability check and the picking ask for the folder afresh on each call: the
 * override first, then the environment, then the photo library's subfolder. A mutex guards only
 * the override string.
 */
#include "Platform/Services/Camera.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Services/PhotoLibrary.h"

namespace svc {
namespace {
std::mutex& cameraLock() {
  static std::mutex lock;
  return lock;
}
std::string& cameraFolderOverride() {
  static std::string folder;
  return folder;
}
// Judges by extension alone, ignoring case: "A.JPG" counts, and the contents are not opened.
bool isShot(const std::filesystem::path& path) {
  std::string ext = path.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
}
}  // namespace

std::string Camera::folder() {
  {
    std::lock_guard<std::mutex> hold(cameraLock());
    if (!cameraFolderOverride().empty()) return cameraFolderOverride();
  }
  if (const char* dir = std::getenv("RUXI_CAMERA_DIR"); dir && *dir) return dir;
  return PhotoLibrary::folder() + "/Camera";
}

void Camera::setFolder(const std::string& path) {
  std::lock_guard<std::mutex> hold(cameraLock());
  cameraFolderOverride() = path;
}

bool Camera::isAvailable() {
  std::error_code ec;
  return std::filesystem::is_directory(folder(), ec);
}

std::optional<std::string> Camera::takePicture() {
  std::error_code ec;
  std::optional<std::filesystem::path> best;
  std::filesystem::file_time_type bestTime;
  for (const auto& entry : std::filesystem::directory_iterator(folder(), ec)) {
    if (!entry.is_regular_file(ec) || !isShot(entry.path())) continue;
    const auto time = entry.last_write_time(ec);
    if (ec) continue;
    // bestTime means nothing until best is set, so the empty check comes first. With equal times
    // the greater name wins: b.jpg beats a.jpg.
    if (!best || time > bestTime || (time == bestTime && entry.path().filename() > best->filename())) {
      best = entry.path();
      bestTime = time;
    }
  }
  if (!best) return std::nullopt;
  return best->string();
}

}  // namespace svc

RUXI_RESET_HOOK(CameraFolder, 0) { svc::Camera::setFolder(""); }
