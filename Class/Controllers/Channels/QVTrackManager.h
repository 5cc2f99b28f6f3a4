// QVTrackManager: the one check-in state: whether the signed-in user has
// checked in on the open channel today. Main thread.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"

class QVTrackManager : public fnd::Object {
 public:
  RUXI_CLASS(QVTrackManager, fnd::Object)
  static std::shared_ptr<QVTrackManager> getInstance();
  bool isTrack() const { return isTrack_; }
  void setIsTrack(bool v) { isTrack_ = v; }

 private:
  bool isTrack_ = false;
};
