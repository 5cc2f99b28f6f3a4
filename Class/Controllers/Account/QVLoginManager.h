// QVLoginManager: the sign-in and logout coordinator. So far: whether a user is
// signed in (access token and user id both stored) and the logout, which ends the
// session, clears the user's per-session settings, posts
// "QVRUXIDidLogoutNotification" and, 0.2 s later, drops the person identity map
// and the stored account and publish-job rows. A logout with a message (a
// forced logout) shows the message.
//
// Main thread; the instance is made once.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/ClassRegistry.h"

inline constexpr const char* kQVRUXIDidLogoutNotification = "QVRUXIDidLogoutNotification";

class QVLoginManager : public fnd::Object {
 public:
  static std::shared_ptr<QVLoginManager> getInstance();
  RUXI_CLASS(QVLoginManager, fnd::Object)

  bool isLoggedIn() const;
  // nil: the user's own logout; a message: a forced logout that shows it.
  void logout(const std::optional<std::string>& message);

  // A forced logout that arrives while screens move is put off: its message is
  // kept until the next screen has appeared.
  void putOffForcedLogoutWithMessage(const std::string& message) { pendingForcedLogoutMessage_ = message; }
  bool hasPendingForcedLogout() const { return pendingForcedLogoutMessage_.has_value(); }
  // Called by every base screen when it has appeared: performs a put-off forced
  // logout now (clearing the mark first); otherwise nothing.
  void viewControllerViewDidAppear();

  static constexpr double kCleanUpDelay = 0.2;

 private:
  std::optional<std::string> pendingForcedLogoutMessage_;
};
