// UIAlertView(RUXI): the toast operations every screen calls; they post through
// the toast centre (TZAlertCenter). The parts below the screens reach the same
// centre through QVToastPoster, which this category installs.
#pragma once

#include <string>

#include "Platform/UI/Image.h"

namespace UIAlertViewRUXI {

// The message unchanged, no image.
void postAlertWithMessage(const std::string& message);
// The message (empty text for none) and an image.
void postAlertWithMessageImage(const std::string& message, ui::ImageRef image);
void postAlertWithMessageAnimatedDuration(const std::string& message, bool animated, double duration);
void postAlertWithMessageImageAnimatedDuration(const std::string& message, ui::ImageRef image, bool animated,
                                               double duration);

}  // namespace UIAlertViewRUXI
