// QVPickedPictureFile: where a picture the user picked waits for its upload: a
// file of a unique name in a folder of the application's private temporary
// folder (0700), written as JPEG at quality 1.0, read back for the upload and
// removed once the upload ended. Whether a picture was picked is the caller's
// flag, never the existence of a file.
#pragma once

#include <string>

#include "Platform/Foundation/Error.h"
#include "Platform/UI/Image.h"

namespace QVPickedPictureFile {

// The folder ("<tmp>/picked/"), made when missing.
std::string folder();
// Writes the picture; answers the new file's path, "" (and the error) on failure.
std::string write(const ui::ImageRef& image, fnd::ErrorRef* error = nullptr);
// The picture read back; nil when the file is gone or unreadable.
ui::ImageRef read(const std::string& path);
// Removes the file (nothing for "").
void remove(const std::string& path);

}  // namespace QVPickedPictureFile
