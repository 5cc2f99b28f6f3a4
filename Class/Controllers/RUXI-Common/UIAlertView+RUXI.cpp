#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"

#include "Class/Controllers/RUXI-Common/TZAlertCenter.h"
#include "QVCore/VyCore/Core/QVToastPoster.h"

// The parts below the screens toast through the poster declared under them;
// this category installs the toast centre as that poster when the program loads.
[[maybe_unused]] static const bool toastPosterInstalled = [] {
  QVToastPoster::install([](const std::string& message) { UIAlertViewRUXI::postAlertWithMessage(message); });
  return true;
}();

namespace UIAlertViewRUXI {

void postAlertWithMessage(const std::string& message) { TZAlertCenter::postAlertWithMessage(message); }

void postAlertWithMessageImage(const std::string& message, ui::ImageRef image) {
  TZAlertCenter::defaultCenter()->post(message, std::move(image));
}

void postAlertWithMessageAnimatedDuration(const std::string& message, bool animated, double duration) {
  TZAlertCenter::postAlertWithMessageWithAnimationForDuration(message, animated, duration);
}

void postAlertWithMessageImageAnimatedDuration(const std::string& message, ui::ImageRef image, bool animated,
                                               double duration) {
  TZAlertCenter::postAlertWithMessageImageWithAnimationForDuration(message, std::move(image), animated, duration);
}

}  // namespace UIAlertViewRUXI
