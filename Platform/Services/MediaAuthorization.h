// MediaAuthorization: the user's permission state for the camera and the photo
// library, as the platform's privacy settings report it.
//
// On this host there is no system prompt: the state starts "not determined" and
// changes only through set() (the person's choice in the phone's settings, the
// host's settings or a test). A state set is kept in the app's home
// (fnd::PermissionMemory, "photos" and "camera"); the running client sets it
// again at its next launch.
//
// Threading: safe from any thread.
#pragma once

namespace svc {

enum class MediaAuthorizationStatus { NotDetermined = 0, Restricted = 1, Denied = 2, Authorized = 3 };

enum class MediaKind { Camera, PhotoLibrary };

class MediaAuthorization {
 public:
  static MediaAuthorizationStatus status(MediaKind kind);
  static void set(MediaKind kind, MediaAuthorizationStatus status);
  // Both kinds back to "not determined".
  static void resetForTesting();
};

}  // namespace svc
