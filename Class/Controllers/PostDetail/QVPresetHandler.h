// QVPresetHandler: opens post and player screens for any screen, and remembers
// the controller that last opened one.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QVCore/VyCore/Core/QVSingletonObject.h"
#include "Platform/Foundation/ClassRegistry.h"

namespace ui {
class ViewController;
}
class QVFeedDetailViewControllerDelegate;
class QVPostItem;
class QVTagItem;

class QVPresetHandler : public QVSingletonObject {
 public:
  static std::shared_ptr<QVPresetHandler> getInstance() { return sharedInstance<QVPresetHandler>(); }
  RUXI_CLASS(QVPresetHandler, QVSingletonObject)

  // The controller that last opened a post or player screen (nil before the
  // first; held weakly).
  std::shared_ptr<ui::ViewController> controller() const { return controller_.lock(); }

  // Pushes a new post screen for the post and playlist (nil: the post alone)
  // onto the navigation controller, animated. Source type 7 (a post opened by
  // its id) hides the post's channel information.
  void pushDetailFromViewController(const std::shared_ptr<ui::ViewController>& navigation, unsigned long type,
                                    unsigned long playerType, const std::shared_ptr<QVPostItem>& postItem,
                                    const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems,
                                    bool shouldUpdatePlaylist, bool autoPlay,
                                    const std::optional<std::string>& referTag) {
    pushDetailFromViewController(navigation, nullptr, type, playerType, postItem, playlistPostItems,
                                 shouldUpdatePlaylist, autoPlay, referTag);
  }
  void pushDetailFromViewController(const std::shared_ptr<ui::ViewController>& navigation,
                                    const std::shared_ptr<QVFeedDetailViewControllerDelegate>& delegate,
                                    unsigned long type, unsigned long playerType,
                                    const std::shared_ptr<QVPostItem>& postItem,
                                    const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems,
                                    bool shouldUpdatePlaylist, bool autoPlay,
                                    const std::optional<std::string>& referTag);

  // Builds the full-screen player screen for the post and playlist (update
  // playlist and auto play on), wraps it in a new navigation controller and
  // presents that, animated, from the presenting controller.
  void presetDetailPlayerFromViewController(const std::shared_ptr<ui::ViewController>& presenting,
                                            const fnd::ObjectRef& delegate, long type, long playerType,
                                            const std::shared_ptr<QVPostItem>& postItem,
                                            const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems,
                                            const std::shared_ptr<QVTagItem>& referTag, bool onlyDismiss);

 private:
  std::weak_ptr<ui::ViewController> controller_;
};
