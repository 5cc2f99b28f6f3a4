#include "Class/App/QVMainTabViewController.h"

#include "Class/App/QVIntroManager.h"
#include "Class/Controllers/PostDetail/QVPresetHandler.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/NavigationController.h"

namespace {
std::shared_ptr<QVMainTabViewController>& mainTabSlot() {
  static std::shared_ptr<QVMainTabViewController> slot;
  return slot;
}
}  // namespace

std::shared_ptr<QVMainTabViewController> QVMainTabViewController::getInstance() {
  auto& slot = mainTabSlot();
  if (!slot) slot = std::make_shared<QVMainTabViewController>();
  return slot;
}

QVMainTabViewController::QVMainTabViewController() {
  setSupportGestruePop(false);
  setObservePlayerNotifications(true);
  setShowTabBar(true);
  // Offline rows left waiting or downloading resume at every launch.
  QVOfflineFileManager::getInstance()->prepareCachedItem();
}

void QVMainTabViewController::tabBarAnotherTabDidPressed(QVTabBar&, long index) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
  currentTabIndex_ = index;
}

void QVMainTabViewController::tabBarSameTabDidPressed(QVTabBar&, long) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
}

void QVMainTabViewController::tabBarTabDidLongPressed(QVTabBar&, long) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
}

void QVMainTabViewController::tabBarCustomHandleTabDidPressed(QVTabBar&, long) {
  QVIntroManager::getInstance()->hideIntroduceViewWithBlockExecuted(false);
}

void QVMainTabViewController::tabBarMusicWaveDidPressed(QVTabBar&, long) {
  auto player = QVTFeedPlayer::getInstance();
  auto post = player->lastPlayingPostItem();
  if (!post) return;
  std::shared_ptr<QVTagItem> referTag = player->playlistTag();
  if (auto playing = player->playingItemWrapperWithPlayerLevel(kQVPlayerLevelFeed)->playingItem())
    if (playing->respondsToPlayerReferTag()) referTag = playing->playerReferTag();
  std::shared_ptr<ui::ViewController> presenting = navigationController();
  if (!presenting) presenting = std::static_pointer_cast<ui::ViewController>(shared_from_this());
  QVPresetHandler::getInstance()->presetDetailPlayerFromViewController(
      presenting, nullptr, 1, 0, post, player->playlist()->playlistPostItems(), referTag, false);
}

// A fresh shared main tab screen for every test.
RUXI_RESET_HOOK(QVMainTabViewController, 20) { mainTabSlot().reset(); }
