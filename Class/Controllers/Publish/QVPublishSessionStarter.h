// QVPublishSessionStarter: the one way into the compose flow. Each entry stops
// the app-wide post player, makes the publish job (new, or rebuilt from a
// stored row), makes the publish home for it, registers that home with
// JXPublishManager and presents the flow in a JXNavigationController from the
// screen that asked. None checks the login: callers run the sign-in gate first.
//
// Reopening a draft stacks the home, the cover screen and the share screen:
// the share screen on top when the job's cover loads, the cover screen when
// not, the home alone when the job's sound file is gone.
//
// Threading: main thread only. The starter keeps no state between calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Value.h"

class WaitingPost;

namespace ui {
class ViewController;
}

class QVPublishSessionStarter : public fnd::Object {
 public:
  RUXI_CLASS(QVPublishSessionStarter, fnd::Object)

  // A new job with the channel names; the picker flag and the mentions are not
  // used (a long press acts as a tap, a new job starts without mentions).
  void startPublishSessionWithViewControllerFromImagePickerTagsMentions(
      const std::shared_ptr<ui::ViewController>& viewController, bool fromImagePicker,
      const std::vector<std::string>& tags, const fnd::Value& mentions);
  // Reopens a draft from the drafts box.
  void startPublishSessionWithDraftControllerWaitingPost(const std::shared_ptr<ui::ViewController>& draftController,
                                                         const std::shared_ptr<WaitingPost>& waitingPost);
  // Reopens a row on the publish home alone.
  void startPublishSessionWithViewControllerWaitingPost(const std::shared_ptr<ui::ViewController>& viewController,
                                                        const std::shared_ptr<WaitingPost>& waitingPost);

  // The channel names of a "publish" link's query: every "tag" value,
  // percent-decoded, trimmed, in order; an empty name or one holding ","
  // (which the stored row's "," form would split) is dropped.
  static std::vector<std::string> channelNamesOfPublishLinkQuery(const std::string& query);
};
