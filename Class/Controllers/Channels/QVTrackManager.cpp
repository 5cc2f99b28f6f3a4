/*
 * One shared object holds the check-in flags in memory; setting a channel's flag also updates the
 * last-read one, and the reset hook clears both.
 */
#include "Class/Controllers/Channels/QVTrackManager.h"

#include "Platform/Foundation/ResetHooks.h"

std::shared_ptr<QVTrackManager> QVTrackManager::getInstance() {
  static const std::shared_ptr<QVTrackManager> shared = std::make_shared<QVTrackManager>();
  return shared;
}

bool QVTrackManager::isTrackForTag(const std::string& tag) const {
  // Looked up with find, so asking about an unknown channel adds no entry.
  auto it = byTag_.find(tag);
  return it != byTag_.end() && it->second;
}

void QVTrackManager::setIsTrackForTag(const std::string& tag, bool v) {
  byTag_[tag] = v;
  isTrack_ = v;
}

void QVTrackManager::reset() {
  isTrack_ = false;
  byTag_.clear();
}

RUXI_RESET_HOOK(QVTrackManager, 0) { QVTrackManager::getInstance()->reset(); }
