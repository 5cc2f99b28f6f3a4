// Subsystems 11 and 12: playback and offline listening; the feeds.
#include "Class/Controllers/Feeds/QVTimelineScrollViewController.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

void addPlaybackScreens(std::vector<Screen>& out) {}

void addFeedScreens(std::vector<Screen>& out) {
  out.push_back(titled(screenOf<QVTimelineScrollViewController>(
                           12, "The home timelines: featured, channels and followed pages under a tab strip.",
                           [](QVTimelineScrollViewController& s, const Context&) { s.init(); }),
                       "精选"));
}

}  // namespace gallery
