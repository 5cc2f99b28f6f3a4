#include "Platform/Services/MediaAuthorization.h"

#include <atomic>
#include "Platform/Foundation/ResetHooks.h"

namespace svc {

namespace {

std::atomic<MediaAuthorizationStatus>& slot(MediaKind kind) {
  static std::atomic<MediaAuthorizationStatus> camera{MediaAuthorizationStatus::NotDetermined};
  static std::atomic<MediaAuthorizationStatus> photos{MediaAuthorizationStatus::NotDetermined};
  return kind == MediaKind::Camera ? camera : photos;
}

}  // namespace

MediaAuthorizationStatus MediaAuthorization::status(MediaKind kind) { return slot(kind).load(); }

void MediaAuthorization::set(MediaKind kind, MediaAuthorizationStatus status) { slot(kind).store(status); }

void MediaAuthorization::resetForTesting() {
  set(MediaKind::Camera, MediaAuthorizationStatus::NotDetermined);
  set(MediaKind::PhotoLibrary, MediaAuthorizationStatus::NotDetermined);
}

}  // namespace svc

// Back to the first state between tests.
RUXI_RESET_HOOK(MediaAuthorization, 0) { svc::MediaAuthorization::resetForTesting(); }
