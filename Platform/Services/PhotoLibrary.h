// PhotoLibrary: the device's photo library, as a folder of image files
// ($RUXI_PHOTO_LIBRARY, else the user's pictures folder, $XDG_PICTURES_DIR or
// ~/Pictures; settable for tests).
// Every JPEG, PNG, GIF or WebP file in it is an asset; an asset's reference URL
// is "photo-library://asset/<file name>". Assets answer with their default
// representation: the file's bytes (read in pieces), its size and name, and its
// metadata (ImageMetadata: pixel size, orientation, GPS, adjustments).
//
// The size of a representation is fixed when the asset is looked up: a read
// that finds the file gone or shorter than that fails with an error rather than
// returning a silently short photo.
//
// Threading: lookups call back on the main queue, later; reads and saves run
// on the calling thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

namespace svc {

inline constexpr const char* kPhotoLibraryURLPrefix = "photo-library://asset/";
inline constexpr const char* kPhotoLibraryErrorDomain = "PhotoLibraryErrorDomain";

class AssetRepresentation {
 public:
  AssetRepresentation(std::string path, std::string url, uint64_t size, fnd::Dictionary metadata);
  const std::string& url() const { return url_; }
  const std::string& path() const { return path_; }
  std::string filename() const;
  uint64_t size() const { return size_; }
  const fnd::Dictionary& metadata() const { return metadata_; }
  // The platform's numbering of orientations (0 up ... 7 right mirrored) made
  // from the file's EXIF orientation; 0 without one.
  int orientation() const;
  double scale() const { return 1.0; }
  // Copies up to length bytes from offset into buffer; returns how many. 0 at
  // the end; 0 with *error set when the file cannot be read as it was.
  size_t getBytes(uint8_t* buffer, uint64_t offset, size_t length, fnd::ErrorRef* error) const;

 private:
  std::string path_;
  std::string url_;
  uint64_t size_;
  fnd::Dictionary metadata_;
};

class PhotoAsset : public fnd::Object {
 public:
  explicit PhotoAsset(std::shared_ptr<AssetRepresentation> representation)
      : representation_(std::move(representation)) {}
  std::string className() const override { return "ALAsset"; }
  const std::shared_ptr<AssetRepresentation>& defaultRepresentation() const { return representation_; }

 private:
  std::shared_ptr<AssetRepresentation> representation_;
};
using PhotoAssetRef = std::shared_ptr<PhotoAsset>;

class PhotoLibrary : public fnd::Object {
 public:
  using ResultBlock = std::function<void(const PhotoAssetRef& asset)>;
  using FailureBlock = std::function<void(const fnd::ErrorRef& error)>;

  std::string className() const override { return "ALAssetsLibrary"; }
  // The library's folder.
  static std::string folder();
  // "" restores the default folder.
  static void setFolder(const std::string& path);
  static std::string urlForFileName(const std::string& fileName);

  // Assets in file-name order.
  std::vector<PhotoAssetRef> assets() const;
  // The asset now, or nil when the URL names no file of the library.
  PhotoAssetRef assetNow(const std::string& url) const;
  // Later, on the main queue: result with the asset, or failure when the URL
  // names no image file of the library.
  void assetForURL(const std::string& url, ResultBlock result, FailureBlock failure) const;
  // Writes a new file "IMG_<n>.<extension>" into the folder; its URL, or nil.
  std::optional<std::string> writeImageDataToSavedPhotosAlbum(const fnd::Bytes& data, const std::string& extension);
};

}  // namespace svc
