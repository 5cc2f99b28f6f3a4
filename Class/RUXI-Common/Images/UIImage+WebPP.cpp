/*
 * Turns WebP bytes into images and images into WebP bytes through the functions of ui::codecs.
 * Loading by path finds a bundle resource, reads it and gives the bytes to the same decoder that
 * serves raw data. In the other direction the lossless calls only pass kLosslessQuality on, so
 * each encoding runs through dataWebPWithQuality. A failed encoding travels as empty data until
 * the Documents writer turns it into false.
 */
#include "Class/RUXI-Common/Images/UIImage+WebPP.h"

#include <cstdio>

#include "Platform/Foundation/AppHome.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageCodecs.h"
#include "Platform/UI/Screen.h"

namespace UIImageWebPP {

namespace {

void webpLog(const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); }

// A file name the caller gives becomes one entry of Documents: no folders, no
// parent references, nothing empty.
bool isPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

}  // namespace

std::shared_ptr<ui::Image> imageWithWebPData(const fnd::Bytes& data) {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  if (!ui::codecs::decodeWebPPixels(data, &width, &height, &pixels)) return nullptr;
  return ui::Image::fromPixels(width, height, std::move(pixels), 1.0);
}

std::shared_ptr<ui::Image> imageWithWebPAtPath(const std::string& path) {
  std::string name = path;
  std::string extension;
  size_t slash = path.rfind('/');
  size_t dot = path.rfind('.');
  // The last dot starts an extension only when it follows the last slash: "icons/star.webp" splits
  // into "icons/star" and "webp", while "a.b/c" stays whole with an empty extension.
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) {
    name = path.substr(0, dot);
    extension = path.substr(dot + 1);
  }
  auto& bundle = fnd::Bundle::main();
  if (ui::Screen::main().scale() > 1) {
    std::string doubled = name + "@2x";
    // The name changes only after the lookup succeeds, so a missing "@2x" file falls back to the
    // plain one.
    if (!bundle.pathForResource(doubled, extension).empty()) name = doubled;
  }
  std::string file = bundle.pathForResource(name, extension);
  if (file.empty()) return nullptr;
  auto bytes = fnd::FileManager::readFile(file);
  return bytes ? imageWithWebPData(*bytes) : nullptr;
}

fnd::Bytes dataWebPWithQuality(const ui::Image& image, float quality) {
  webpLog("WebP encoder version: " + std::to_string(ui::codecs::webpEncoderVersion()));
  // The image's pixels as 8-bit straight RGBA, whatever the bitmap held.
  std::vector<uint8_t> rgba = ui::codecs::toRGBA(image);
  // An exact comparison: 100 stays lossy, and only the unchanged constant selects lossless.
  bool lossless = quality == kLosslessQuality;
  fnd::Bytes out = ui::codecs::encodeWebP(image.pixelWidth(), image.pixelHeight(), rgba, quality, lossless);
  if (out.empty()) webpLog("Oops, no data");
  return out;
}

fnd::Bytes dataWebPLossless(const ui::Image& image) { return dataWebPWithQuality(image, kLosslessQuality); }

bool writeWebPToDocumentsWithFileNameQuality(const ui::Image& image, const std::string& fileName, float quality) {
  // Checked before encoding, so a refused name costs no work. The suffix is added regardless:
  // "a.webp" is written as "a.webp.webp".
  if (!isPlainFileName(fileName)) return false;
  fnd::Bytes data = dataWebPWithQuality(image, quality);
  if (data.empty()) return false;
  return fnd::FileManager::writeFile(fnd::AppHome::documentsPath() + "/" + fileName + ".webp", data, true);
}

bool writeWebPLosslessToDocumentsWithFileName(const ui::Image& image, const std::string& fileName) {
  return writeWebPToDocumentsWithFileNameQuality(image, fileName, kLosslessQuality);
}

}  // namespace UIImageWebPP
