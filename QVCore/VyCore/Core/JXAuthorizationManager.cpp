/*
 * Reads the current media permission for the requested type and, on a refusal, shows an alert
 * naming the settings page before it returns false. It never asks the system for permission
 * itself.
 */
#include "QVCore/VyCore/Core/JXAuthorizationManager.h"

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Services/MediaAuthorization.h"
#include "Platform/UI/AlertView.h"

namespace {

void showRefusal(const char* message) { ui::AlertView::make("是酱紫的", message, "造啦")->show(); }

}  // namespace

bool JXAuthorizationManager::checkAuthorizationWithType(uint64_t type) {
  using svc::MediaAuthorization;
  using Status = svc::MediaAuthorizationStatus;
  // Types are compared as whole numbers, not as bit flags: 3 equals neither constant, so it
  // reaches the last return with no status read.
  if (type == kAuthorizationTypePhotoLibrary) {
    if (MediaAuthorization::status(svc::MediaKind::PhotoLibrary) == Status::Denied) {
      showRefusal("请在iPhone的“设置-隐私-照片”选项中，允许Korvo访问你的照片。");
      return false;
    }
    return true;
  }
  if (type == kAuthorizationTypeCamera) {
    const Status status = MediaAuthorization::status(svc::MediaKind::Camera);
    if (status == Status::Restricted || status == Status::Denied) {
      showRefusal("请在iPhone的“设置-隐私-相机”选项中，允许Korvo访问你的相机。");
      return false;
    }
    return true;
  }
  return true;
}

RUXI_STATELESS(JXAuthorizationManager, "keeps nothing: it asks the authorization stand-ins, which reset themselves");
