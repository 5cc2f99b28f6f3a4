// MediaAuthorization: the user's permission state for the camera and the photo
// library, as the platform's privacy settings report it.
//
// On this host there is no system prompt: the state starts "not determined" and
// changes only through set() (the host's settings or a test).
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
