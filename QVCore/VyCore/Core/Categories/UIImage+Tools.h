// An image's size in points, and writing it as a JPEG file.
#pragma once

#include <string>

#include "Platform/UI/Image.h"

namespace UIImageTools {

double width(const ui::Image& image);
double height(const ui::Image& image);
// Writes the JPEG encoding at quality 1.0 to the path, atomically, whatever the
// path's extension; the outcome is not reported.
void writeToFile(const ui::Image& image, const std::string& path);

}  // namespace UIImageTools
