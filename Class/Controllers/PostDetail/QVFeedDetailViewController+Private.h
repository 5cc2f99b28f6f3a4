// What the post screen's files (QVFeedDetailViewController.cpp and its
// +Player, +Comments and +Operations parts) share among themselves and with
// nobody else.
//
// Main thread only.
#pragma once

#include <memory>

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/ViewController.h"

namespace feed_detail {

inline bool sameId(const std::shared_ptr<QVPostItem>& a, const std::shared_ptr<QVPostItem>& b) {
  return a && b && a->qvId() && a->qvId() == b->qvId();
}

inline bool feedDetailIsActiveState(int state) {
  return state == kQVPlayerStateBuffering || state == kQVPlayerStatePlaying || state == kQVPlayerStatePaused;
}

// The screen a pushed screen returns to, looked through containers to the
// screen they show.
inline std::shared_ptr<ui::ViewController> feedDetailShownScreen(std::shared_ptr<ui::ViewController> vc) {
  for (int depth = 0; vc && depth < 8; ++depth) {
    if (auto tabs = std::dynamic_pointer_cast<ui::TabBarController>(vc)) {
      vc = tabs->selectedViewController();
    } else if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(vc)) {
      vc = nav->topViewController();
    } else {
      break;
    }
  }
  return vc;
}

}  // namespace feed_detail
