/*
 * Opens post screens in two ways: one pushes onto an existing navigation stack, the other wraps a
 * player in a new navigation controller and presents it. Both first check the controller they are
 * given, then record it weakly, fill in the new screen and show it as the last step.
 */
#include "Class/Controllers/PostDetail/QVPresetHandler.h"

#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/NavigationController.h"

void QVPresetHandler::pushDetailFromViewController(const std::shared_ptr<ui::ViewController>& navigation,
                                                   const std::shared_ptr<QVFeedDetailViewControllerDelegate>& delegate,
                                                   unsigned long type, unsigned long playerType,
                                                   const std::shared_ptr<QVPostItem>& postItem,
                                                   const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems,
                                                   bool shouldUpdatePlaylist, bool autoPlay,
                                                   const std::optional<std::string>& referTag) {
  // A null controller, or one that is not a navigation controller, ends the call here: nothing
  // opens and controller_ keeps its earlier value.
  auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigation);
  if (!nav) return;
  controller_ = nav;
  auto screen = std::make_shared<QVFeedDetailViewController>();
  screen->setForceHideTagInfo(type == 7);
  screen->setDelegate(delegate);
  screen->setReferTag(referTag);
  screen->setPlayerFromType(playerType);
  screen->setFromType(type);
  screen->setPostItem(postItem);
  screen->setPlaylistPostItems(playlistPostItems);
  screen->setShouldUpdatePlaylist(shouldUpdatePlaylist);
  screen->setAutoPlay(autoPlay);
  // The push comes after all the setters, so the screen already has its post, playlist and flags
  // whenever the navigation controller asks for its view.
  nav->pushViewController(screen, true);
}

void QVPresetHandler::presetDetailPlayerFromViewController(
    const std::shared_ptr<ui::ViewController>& presenting, const fnd::ObjectRef& delegate, long type, long playerType,
    const std::shared_ptr<QVPostItem>& postItem, const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems,
    const std::shared_ptr<QVTagItem>& referTag, bool onlyDismiss) {
  if (!presenting) return;
  // This records the presenting controller, not the navigation controller made below, so after
  // this call controller() may return a plain view controller.
  controller_ = presenting;
  auto player = std::make_shared<QVFeedDetailPlayerViewController>();
  player->postItem = postItem;
  player->playlistPostItems = playlistPostItems;
  player->onlyDismiss = onlyDismiss;
  player->delegate = delegate;
  player->referTag = referTag;
  player->playerType = playerType;
  player->sourceType = type;
  // Both flags are fixed here, while callers of the push choose them for themselves.
  player->updatePlaylist = true;
  player->autoPlay = true;
  auto nav = std::make_shared<QVRXNavigationController>(player);
  presenting->presentViewController(nav, true);
}

RUXI_STATELESS(QVPresetHandler, "holds the presetting controller weakly: it goes with its screen");
