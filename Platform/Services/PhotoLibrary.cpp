/*
 * Presents a folder of image files as a photo library without an index or cache, so each lookup
 * goes back to the disk. A lookup turns the URL into a checked file name, joins it to the current
 * folder and captures path, size and metadata in a representation; later byte reads reopen the
 * file by that path. Listing uses the same lookup for each name and drops what it refuses. One
 * mutex guards both the folder override and the choice of a free name when saving.
 */
#include "Platform/Services/PhotoLibrary.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "Platform/Foundation/Dispatch.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Services/ImageMetadata.h"

namespace svc {

namespace {

// Not recursive, and folder() takes it, so code holding this lock must not call folder().
std::mutex& libraryLock() {
  static std::mutex m;
  return m;
}

std::string& libraryFolderOverride() {
  static std::string path;
  return path;
}

bool libraryIsImageName(const std::string& name) {
  size_t dot = name.rfind('.');
  // The dot test comes first: a name containing a dot is not empty, so name[0] exists. Hidden
  // files such as ".jpg" are refused.
  if (dot == std::string::npos || name[0] == '.') return false;
  std::string ext = name.substr(dot + 1);
  for (const char* known : {"jpg", "jpeg", "png", "gif", "webp"})
    if (fnd::caseInsensitiveEquals(ext, known)) return true;
  return false;
}

// The file name a reference URL names, when it is one plain name of the folder.
std::optional<std::string> libraryFileNameOfURL(const std::string& url) {
  const std::string prefix = kPhotoLibraryURLPrefix;
  if (url.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  std::string name = url.substr(prefix.size());
  // Refusing slashes keeps the name inside the folder: "../x.png" fails here. An embedded NUL
  // would cut the path short in C file calls.
  if (name.empty() || name.find('/') != std::string::npos || name.find('\0') != std::string::npos || name == "." ||
      name == ".." || !libraryIsImageName(name))
    return std::nullopt;
  return name;
}

fnd::ErrorRef libraryError(int code, const std::string& text) {
  fnd::Dictionary info;
  info.set("NSLocalizedDescription", fnd::Value(text));
  return fnd::Error::make(kPhotoLibraryErrorDomain, code, info);
}

}  // namespace

AssetRepresentation::AssetRepresentation(std::string path, std::string url, uint64_t size, fnd::Dictionary metadata)
    : path_(std::move(path)), url_(std::move(url)), size_(size), metadata_(std::move(metadata)) {}

std::string AssetRepresentation::filename() const {
  size_t slash = path_.rfind('/');
  return slash == std::string::npos ? path_ : path_.substr(slash + 1);
}

int AssetRepresentation::orientation() const {
  // EXIF 1...8 to the platform's 0...7.
  static const int kFromExif[9] = {0, 0, 4, 1, 5, 6, 3, 7, 2};
  // The table is indexed by the EXIF value, so 6 gives 3 and 8 gives 2. Anything outside 1...8
  // gives 0, the same as EXIF 1, and never reaches the table.
  int64_t exif = metadata_[kImagePropertyOrientation].int64Value();
  return exif >= 1 && exif <= 8 ? kFromExif[exif] : 0;
}

size_t AssetRepresentation::getBytes(uint8_t* buffer, uint64_t offset, size_t length, fnd::ErrorRef* error) const {
  // The end of the data leaves *error untouched, so a caller should clear it beforehand to tell
  // the end from a failure.
  if (offset >= size_ || length == 0) return 0;
  FILE* file = std::fopen(path_.c_str(), "rb");
  if (!file) {
    if (error) *error = libraryError(-3800, "The photo cannot be read");
    return 0;
  }
  // With size 1000, offset 900 and length 256 this asks for 100 bytes. The check above keeps the
  // subtraction from wrapping.
  size_t wanted = static_cast<size_t>(std::min<uint64_t>(length, size_ - offset));
  size_t got = 0;
  if (std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0) got = std::fread(buffer, 1, wanted, file);
  std::fclose(file);
  // A short read counts as a failure and returns 0, though buffer may already hold some of the
  // bytes.
  if (got < wanted) {
    if (error) *error = libraryError(-3801, "The photo changed while it was read");
    return 0;
  }
  return got;
}

std::string PhotoLibrary::folder() {
  {
    std::lock_guard<std::mutex> hold(libraryLock());
    if (!libraryFolderOverride().empty()) return libraryFolderOverride();
  }
  // An environment variable set to an empty string counts as unset, here and for the next one.
  if (const char* set = std::getenv("RUXI_PHOTO_LIBRARY"); set && *set) return set;
  if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
  const char* home = std::getenv("HOME");
  return std::string(home ? home : ".") + "/Pictures";
}

void PhotoLibrary::setFolder(const std::string& path) {
  std::lock_guard<std::mutex> hold(libraryLock());
  libraryFolderOverride() = path;
}

std::string PhotoLibrary::urlForFileName(const std::string& fileName) { return kPhotoLibraryURLPrefix + fileName; }

std::vector<PhotoAssetRef> PhotoLibrary::assets() const {
  std::vector<PhotoAssetRef> out;
  auto names = fnd::FileManager::contentsOfDirectory(folder());
  if (!names) return out;
  // Plain string order, so "IMG_10000.jpg" comes before "IMG_9999.jpg".
  std::sort(names->begin(), names->end());
  for (const auto& name : *names)
    if (auto asset = assetNow(urlForFileName(name))) out.push_back(asset);
  return out;
}

PhotoAssetRef PhotoLibrary::assetNow(const std::string& url) const {
  auto name = libraryFileNameOfURL(url);
  if (!name) return nullptr;
  std::string path = folder() + "/" + *name;
  auto attributes = fnd::FileManager::attributes(path);
  if (!attributes || fnd::FileManager::isDirectory(path)) return nullptr;
  // A file with an image extension but no readable metadata is not an asset.
  auto metadata = ImageMetadata::propertiesOfFile(path);
  if (!metadata) return nullptr;
  auto representation = std::make_shared<AssetRepresentation>(path, url, attributes->size, *metadata);
  return std::make_shared<PhotoAsset>(representation);
}

// The lookup runs at once on the calling thread and only the answer waits, so it reflects the
// folder at the time of the call. An empty callback is skipped.
void PhotoLibrary::assetForURL(const std::string& url, ResultBlock result, FailureBlock failure) const {
  auto asset = assetNow(url);
  fnd::dispatchMain([asset, url, result = std::move(result), failure = std::move(failure)] {
    if (asset) {
      if (result) result(asset);
    } else if (failure) {
      failure(libraryError(-3802, "No photo at " + url));
    }
  });
}

std::optional<std::string> PhotoLibrary::writeImageDataToSavedPhotosAlbum(const fnd::Bytes& data,
                                                                          const std::string& extension) {
  if (data.empty()) return std::nullopt;
  std::string dir = folder();
  fnd::FileManager::createDirectory(dir, true);
  // Taken after folder(), which locks the same mutex. Held across the check and the write, so two
  // threads saving here cannot pick the same name.
  std::lock_guard<std::mutex> hold(libraryLock());
  // Counts from 1 on each save and so fills gaps: with 0001 and 0003 present, the next is 0002.
  // The extension is part of the check, so IMG_0001.jpg does not block IMG_0001.png.
  for (int n = 1; n < 100000; ++n) {
    char name[64];
    std::snprintf(name, sizeof name, "IMG_%04d.%s", n, extension.c_str());
    std::string path = dir + "/" + name;
    if (fnd::FileManager::fileExists(path)) continue;
    if (!fnd::FileManager::writeFile(path, data, true)) return std::nullopt;
    return urlForFileName(name);
  }
  return std::nullopt;
}

}  // namespace svc

RUXI_RESET_HOOK(PhotoLibraryFolder, 0) { svc::PhotoLibrary::setFolder(""); }
