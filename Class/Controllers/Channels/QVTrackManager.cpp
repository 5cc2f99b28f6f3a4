#include "Class/Controllers/Channels/QVTrackManager.h"
#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVTrackManager> QVTrackManager::getInstance() {
  static const std::shared_ptr<QVTrackManager> shared = std::make_shared<QVTrackManager>();
  return shared;
}

RUXI_RESET_HOOK(QVTrackManager, 0) { QVTrackManager::getInstance()->setIsTrack(false); }
