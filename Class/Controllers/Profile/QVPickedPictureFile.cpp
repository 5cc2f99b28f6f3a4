/*
 * Stores a picked picture as a uniquely named JPEG file and uses its path as the only handle, an
 * empty path meaning no picture.
 */
#include "Class/Controllers/Profile/QVPickedPictureFile.h"

#include "Platform/Foundation/FileManager.h"

namespace QVPickedPictureFile {

std::string folder() {
  const std::string path = fnd::FileManager::temporaryDirectory() + "picked/";
  fnd::FileManager::createDirectory(path, true);
  return path;
}

std::string write(const ui::ImageRef& image, fnd::ErrorRef* error) {
  if (!image) return "";
  const std::string path = folder() + fnd::FileManager::globallyUniqueString() + ".jpg";
  auto bytes = image->jpegData(1.0);
  // The error is handed only to the write itself; a nil image or an empty encoding answers ""
  // without touching it.
  if (bytes.empty() || !fnd::FileManager::writeFile(path, bytes, true, error)) return "";
  return path;
}

ui::ImageRef read(const std::string& path) { return path.empty() ? nullptr : ui::Image::fromFile(path); }

void remove(const std::string& path) {
  if (!path.empty()) fnd::FileManager::removeItem(path);
}

}  // namespace QVPickedPictureFile
