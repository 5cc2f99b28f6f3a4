#include "Class/Controllers/PostDetail/QVPresetHandler.h"

#include "Class/Controllers/PostDetail/QVFeedDetailPlayerViewController.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Platform/Foundation/ResetHooks.h"

void QVPresetHandler::presetDetailPlayerFromViewController(
    const std::shared_ptr<ui::ViewController>& presenting, const fnd::ObjectRef& delegate, long type, long playerType,
    const std::shared_ptr<QVPostItem>& postItem, const std::vector<std::shared_ptr<QVPostItem>>& playlistPostItems,
    const std::shared_ptr<QVTagItem>& referTag, bool onlyDismiss) {
  if (!presenting) return;
  controller_ = presenting;
  auto player = std::make_shared<QVFeedDetailPlayerViewController>();
  player->postItem = postItem;
  player->playlistPostItems = playlistPostItems;
  player->onlyDismiss = onlyDismiss;
  player->delegate = delegate;
  player->referTag = referTag;
  player->playerType = playerType;
  player->sourceType = type;
  player->updatePlaylist = true;
  player->autoPlay = true;
  auto nav = std::make_shared<QVRXNavigationController>(player);
  presenting->presentViewController(nav, true);
}

RUXI_STATELESS(QVPresetHandler, "holds the presetting controller weakly: it goes with its screen");
