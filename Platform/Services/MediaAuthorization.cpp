/*
 * Holds the camera and photo library permissions in two process-wide atomics, and passes each
 * definite choice on to fnd::PermissionMemory. Status reads look only at the atomics, and nothing
 * here loads the remembered words back.
 */
#include "Platform/Services/MediaAuthorization.h"

#include <atomic>

#include "Platform/Foundation/PermissionMemory.h"
#include "Platform/Foundation/ResetHooks.h"

namespace svc {

namespace {

// Function-local statics exist from the first call on, so callers need no set-up order. Any kind
// other than Camera gets the photos slot.
std::atomic<MediaAuthorizationStatus>& slot(MediaKind kind) {
  static std::atomic<MediaAuthorizationStatus> camera{MediaAuthorizationStatus::NotDetermined};
  static std::atomic<MediaAuthorizationStatus> photos{MediaAuthorizationStatus::NotDetermined};
  return kind == MediaKind::Camera ? camera : photos;
}

}  // namespace

MediaAuthorizationStatus MediaAuthorization::status(MediaKind kind) { return slot(kind).load(); }

void MediaAuthorization::set(MediaKind kind, MediaAuthorizationStatus status) {
  slot(kind).store(status);
  using M = fnd::PermissionMemory;
  // NotDetermined has no word, so setting it changes the atomic but leaves whatever was remembered
  // before.
  const char* word = status == MediaAuthorizationStatus::Authorized   ? M::kAllowed
                     : status == MediaAuthorizationStatus::Denied     ? M::kDenied
                     : status == MediaAuthorizationStatus::Restricted ? M::kRestricted
                                                                      : nullptr;
  if (word) M::remember(kind == MediaKind::Camera ? M::kCamera : M::kPhotos, word);
}

void MediaAuthorization::resetForTesting() {
  slot(MediaKind::Camera).store(MediaAuthorizationStatus::NotDetermined);
  slot(MediaKind::PhotoLibrary).store(MediaAuthorizationStatus::NotDetermined);
}

}  // namespace svc

// Back to the first state between tests.
RUXI_RESET_HOOK(MediaAuthorization, 0) { svc::MediaAuthorization::resetForTesting(); }
