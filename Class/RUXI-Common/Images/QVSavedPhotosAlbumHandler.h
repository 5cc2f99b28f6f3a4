// QVSavedPhotosAlbumHandler: saves an image to the device's saved-photos album
// (a JPEG file added to the photo library's folder). The shared handler
// receives the save callback; the caller gets the outcome too.
//
// Threading: main thread only.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UI/Image.h"

class QVSavedPhotosAlbumHandler : public fnd::Object {
 public:
  RUXI_CLASS(QVSavedPhotosAlbumHandler, fnd::Object)

  static std::shared_ptr<QVSavedPhotosAlbumHandler> shared();
  // YES when the picture was written to the album.
  static bool savePhotoToAlbum(const ui::ImageRef& image);
  // The save callback: does nothing.
  void imageDidFinishSavingWithErrorContextInfo(const ui::ImageRef& image, const fnd::ErrorRef& error) {}
};
