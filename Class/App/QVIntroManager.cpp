/*
 * Keeps a list of overlays with their completion blocks, takes them all off together, and resets
 * stored hint flags according to the two versions of an upgrade.
 */
#include "Class/App/QVIntroManager.h"

#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/View.h"

void QVIntroManager::showIntroduceView(const std::shared_ptr<ui::View>& overlay, ui::View& parent,
                                       std::function<void()> completion) {
  if (!overlay) return;
  parent.addSubview(overlay);
  shown_.push_back({overlay, std::move(completion)});
}

void QVIntroManager::hideIntroduceViewWithBlockExecuted(bool executeBlocks) {
  // The list is emptied before the first block runs, so a block that shows a new overlay adds it
  // to a fresh list and does not disturb this loop; the new overlay stays up.
  auto shown = std::move(shown_);
  shown_.clear();
  for (auto& s : shown) {
    s.view->removeFromSuperview();
    if (executeBlocks && s.completion) s.completion();
  }
}

void QVIntroManager::updateResetIntroStateFormVersionToVersion(const std::string& from, const std::string& to) {
  auto settings = WSQVUserSettings::getInstance();
  // Done for each pair of versions, ahead of the version checks, but skipped while no constants
  // are loaded.
  if (auto constants = settings->constantItem()) constants->setTabIndex(0);
  if (from.compare("5.0.0") < 0) {
    settings->setUserGuidlineShown(false);
    // No reference date: the rating prompt is due at once.
    settings->setFirstLaunchDate(std::nullopt);
  }
  if (to.compare("4.0.0") <= 0) {
    settings->setDiscoveryMenuGuideShown(false);
    settings->setTimelineStyleIntroShown(false);
    settings->setTimelineScrollIntroShown(false);
    settings->setDetailPlaylistIntroShown(false);
    settings->setPlayerPlaylistIntroShown(false);
    settings->setNearbyIntroShown(false);
    settings->setShouldShowTabUpdateBadge(true);
  }
}

RUXI_RESET_HOOK(QVIntroManager, 0) {
  if (auto manager = QVSingletonObject::madeInstance<QVIntroManager>()) manager->resetForTesting();
}
