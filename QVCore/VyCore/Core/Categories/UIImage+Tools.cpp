/*
 * Reads an image's size and saves it as JPEG; when encoding yields no bytes, a file already at the
 * path stays untouched.
 */
#include "QVCore/VyCore/Core/Categories/UIImage+Tools.h"

#include "Platform/Foundation/FileManager.h"

namespace UIImageTools {

double width(const ui::Image& image) { return image.size().width; }

double height(const ui::Image& image) { return image.size().height; }

void writeToFile(const ui::Image& image, const std::string& path) {
  std::vector<uint8_t> jpeg = image.jpegData(1.0);
  if (jpeg.empty()) return;
  fnd::FileManager::writeFile(path, jpeg, true);
}

}  // namespace UIImageTools
