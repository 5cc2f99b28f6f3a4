// UIImage(WebPP): WebP data to images and images to WebP data.
//
// Decoded images are scale 1 whatever their file name says (a WebP picture is
// never a double-resolution image). Encoding reads any image as 8-bit straight
// RGBA rows first, so every bitmap encodes the same way; the quality is 0...100
// for lossy WebP and kLosslessQuality (146) selects lossless WebP. A failed
// encoding gives empty data, which callers that upload treat as a failure.
//
// Threading: every operation is reentrant and may run on any queue.
#pragma once

#include <memory>
#include <string>

#include "Platform/Foundation/Value.h"

namespace ui {
class Image;
}

namespace UIImageWebPP {

// The quality value that selects lossless encoding (100 is the best lossy one).
inline constexpr float kLosslessQuality = 146.0f;

// The decoded image, or nil when the bytes are no WebP image.
std::shared_ptr<ui::Image> imageWithWebPData(const fnd::Bytes& data);
// The decoded image of an application resource "name.ext" (its "name@2x.ext"
// on screens of scale above 1 when that file exists), or nil when missing.
std::shared_ptr<ui::Image> imageWithWebPAtPath(const std::string& path);

fnd::Bytes dataWebPWithQuality(const ui::Image& image, float quality);
fnd::Bytes dataWebPLossless(const ui::Image& image);
// Writes the encoding atomically to Documents/<fileName>.webp; false when the
// encoding failed, the name is no plain file name, or the write failed.
bool writeWebPToDocumentsWithFileNameQuality(const ui::Image& image, const std::string& fileName, float quality);
bool writeWebPLosslessToDocumentsWithFileName(const ui::Image& image, const std::string& fileName);

}  // namespace UIImageWebPP
