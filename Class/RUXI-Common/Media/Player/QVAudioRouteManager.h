// QVAudioRouteManager: switches the proximity sensor off whenever a stream
// player changes state (and when the local file player tells it). Nothing of
// the program switches the sensor on, so the players' proximity handling acts
// only when something else did.
//
// Main thread only; made by the first stream player, kept for the process.
#pragma once

#include <memory>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"

class QVAudioRouteManager : public fnd::Object {
 public:
  static std::shared_ptr<QVAudioRouteManager> shared();
  QVAudioRouteManager();
  ~QVAudioRouteManager() override;
  RUXI_CLASS(QVAudioRouteManager, fnd::Object)

  // YES while something plays; the sensor goes off either way.
  void changeRouteWithPlayingBack(bool playingBack);
};
