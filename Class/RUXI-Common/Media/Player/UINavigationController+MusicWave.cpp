#include "Class/RUXI-Common/Media/Player/UINavigationController+MusicWave.h"

#include <map>
#include <utility>

#include "Class/RUXI-Common/Media/Player/QVMusicWaveView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/NavigationController.h"

namespace UINavigationControllerMusicWave {

namespace {
// Keyed by the controller's address; the weak reference tells a live entry from
// one whose controller has gone (whose address may be reused).
std::map<const ui::NavigationController*, std::pair<std::weak_ptr<fnd::Object>, std::shared_ptr<QVMusicWaveView>>>&
musicWaveAttachments() {
  static std::map<const ui::NavigationController*,
                  std::pair<std::weak_ptr<fnd::Object>, std::shared_ptr<QVMusicWaveView>>>
      table;
  return table;
}
void pruneMusicWaveAttachments() {
  auto& table = musicWaveAttachments();
  for (auto it = table.begin(); it != table.end();) it = it->second.first.expired() ? table.erase(it) : std::next(it);
}
}  // namespace

std::shared_ptr<QVMusicWaveView> musicWaveView(const ui::NavigationController& nc) {
  auto& table = musicWaveAttachments();
  auto it = table.find(&nc);
  if (it == table.end() || it->second.first.expired()) return nullptr;
  return it->second.second;
}

void setMusicWaveView(ui::NavigationController& nc, std::shared_ptr<QVMusicWaveView> view) {
  pruneMusicWaveAttachments();
  musicWaveAttachments()[&nc] = {nc.weak_from_this(), std::move(view)};
}

void updateMusicWaveState(ui::NavigationController& nc) {
  auto view = musicWaveView(nc);
  if (!view) return;
  auto player = QVTFeedPlayer::getInstance();
  view->setHidden(false);
  view->loadImageWithPostItem(player->lastPlayingPostItem());
  int state = player->audioPlayerForLevel(1)->state();
  if (state == QVTAudioPlayer::Buffering || state == QVTAudioPlayer::Playing)
    view->startMusicAnimation();
  else
    view->stopMusicAnimation();
}

}  // namespace UINavigationControllerMusicWave

// The table holds the wave views themselves: a finished test lets them go.
RUXI_RESET_HOOK(MusicWaveAttachments, 0) { UINavigationControllerMusicWave::musicWaveAttachments().clear(); }
