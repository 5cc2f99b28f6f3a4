/*
 * Keeps proximity monitoring off by listening to the state changes of all streams, through a
 * single shared instance that registers itself when constructed.
 */
#include "Class/RUXI-Common/Media/Player/QVAudioRouteManager.h"

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/Media/AudioSession.h"
#include "Platform/Media/AudioStream.h"

std::shared_ptr<QVAudioRouteManager> QVAudioRouteManager::shared() {
  // The pointer is allocated and never deleted, so the shared instance is not destroyed at process
  // exit, when the notification center it would unregister from might already be gone.
  static auto* instance = new std::shared_ptr<QVAudioRouteManager>(std::make_shared<QVAudioRouteManager>());
  return *instance;
}

QVAudioRouteManager::QVAudioRouteManager() {
  fnd::NotificationCenter::defaultCenter().addObserver(
      this, media::kAudioStreamStateDidChangeNotification, [this](const fnd::Notification& n) {
        int64_t state = n.userInfo["state"].int64Value();
        // Waiting for data counts as playing back, as sound is about to follow.
        changeRouteWithPlayingBack(state == media::AudioStream::kWaitingForData ||
                                   state == media::AudioStream::kPlaying);
      });
}

QVAudioRouteManager::~QVAudioRouteManager() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

// The argument is unnamed because both values lead to the same call.
void QVAudioRouteManager::changeRouteWithPlayingBack(bool) {
  fnd::assertMainThread();
  media::AudioSession::shared().setProximityMonitoringEnabled(false);
}

RUXI_STATELESS(QVAudioRouteManager, "holds nothing: it turns the proximity sensor off on every stream state change");
