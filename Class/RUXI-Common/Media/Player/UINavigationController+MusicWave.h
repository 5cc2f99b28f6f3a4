// The now-playing view attached to a navigation controller (kept strongly
// while the controller lives), and its refresh from the player.
//
// Main thread only.
#pragma once

#include <memory>

namespace ui {
class NavigationController;
}
class QVMusicWaveView;

namespace UINavigationControllerMusicWave {

// nil when none was attached.
std::shared_ptr<QVMusicWaveView> musicWaveView(const ui::NavigationController& nc);
void setMusicWaveView(ui::NavigationController& nc, std::shared_ptr<QVMusicWaveView> view);
// Shows the attached view, loads the last played post's image into it and
// animates it while the feed level buffers or plays, else stops it.
void updateMusicWaveState(ui::NavigationController& nc);

}  // namespace UINavigationControllerMusicWave
