// PermissionMemory: the person's answers to the phone's permission questions
// (the address book, the position, the photos, the camera, the microphone),
// kept across launches as the phone keeps them. The answers live in a small
// JSON object in the app's home (Library/Permissions.json), one word per
// permission ("allowed", "denied", "restricted"), written whole: a temporary
// file renamed over the old one, so a failed write (a full disk) leaves the
// answers kept before.
//
// A file that cannot be read as such an object recalls nothing (every
// permission is asked again) and is replaced by the next answer.
//
// Threading: safe from any thread.
#pragma once

#include <optional>
#include <string>

namespace fnd {

class PermissionMemory {
 public:
  static constexpr const char* kContacts = "contacts";
  static constexpr const char* kLocation = "location";
  static constexpr const char* kPhotos = "photos";
  static constexpr const char* kCamera = "camera";
  static constexpr const char* kMicrophone = "microphone";
  static constexpr const char* kAllowed = "allowed";
  static constexpr const char* kDenied = "denied";
  static constexpr const char* kRestricted = "restricted";

  // The answer kept for the permission, or nil when none is.
  static std::optional<std::string> recall(const std::string& permission);
  // Keeps the answer (replacing an earlier one); false when it could not be
  // written, the answers kept before staying as they were.
  static bool remember(const std::string& permission, const std::string& answer);
  // The file the answers are kept in.
  static std::string path();
};

}  // namespace fnd
