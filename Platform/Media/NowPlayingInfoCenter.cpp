/*
 * Creates the shared center on first use and, when the reset hook runs, puts its dictionary and
 * remote-control flag back to their starting values.
 */
#include "Platform/Media/NowPlayingInfoCenter.h"

#include "Platform/Foundation/ResetHooks.h"

namespace media {

NowPlayingInfoCenter& NowPlayingInfoCenter::defaultCenter() {
  static NowPlayingInfoCenter center;
  return center;
}

void NowPlayingInfoCenter::resetForTesting() {
  info_ = fnd::Value();
  receiving_ = false;
}

}  // namespace media

RUXI_RESET_HOOK(NowPlayingInfoCenter, 1) { media::NowPlayingInfoCenter::defaultCenter().resetForTesting(); }
