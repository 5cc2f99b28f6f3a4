#include "Class/Controllers/Channels/QVTrackManager.h"

std::shared_ptr<QVTrackManager> QVTrackManager::getInstance() {
  static const std::shared_ptr<QVTrackManager> shared = std::make_shared<QVTrackManager>();
  return shared;
}
