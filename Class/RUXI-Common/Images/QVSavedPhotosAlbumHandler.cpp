/*
 * Saving turns the picture upright, encodes it as JPEG and writes it to the photo library. The
 * outcome goes both to the shared handler's callback and into the returned flag.
 */
#include "Class/RUXI-Common/Images/QVSavedPhotosAlbumHandler.h"

#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Services/PhotoLibrary.h"

std::shared_ptr<QVSavedPhotosAlbumHandler> QVSavedPhotosAlbumHandler::shared() {
  static auto handler = std::make_shared<QVSavedPhotosAlbumHandler>();
  return handler;
}

bool QVSavedPhotosAlbumHandler::savePhotoToAlbum(const ui::ImageRef& image) {
  auto handler = shared();
  fnd::ErrorRef error;
  svc::PhotoLibrary library;
  // The album keeps the picture as it is seen: upright.
  auto upright = UIImageDrawing::fixOrientation(image);
  // No upright picture means nothing is written, and it ends in the same error as a failed write.
  auto saved = upright ? library.writeImageDataToSavedPhotosAlbum(upright->jpegData(0.92), "JPG") : std::nullopt;
  if (!saved) error = fnd::Error::make(svc::kPhotoLibraryErrorDomain, -3310);
  // The callback receives the image as given, not the upright copy.
  handler->imageDidFinishSavingWithErrorContextInfo(image, error);
  return !error;
}

RUXI_STATELESS(QVSavedPhotosAlbumHandler, "keeps nothing: each save reports to the caller that asked");
