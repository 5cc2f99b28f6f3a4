// Subsystems 19 to 22: messages, albums, gifts, sharing and invitations.
#include "Class/Controllers/Albums/QVPostAlbumMineViewController.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Messages/QVMessageRootViewController.h"
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

void addMessageScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVMessageRootViewController>(19, "The inbox: notifications and chats."));
}

void addAlbumScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVPostAlbumMineViewController>(20, "The own albums."));
}

void addGiftScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVGiftIndexRootViewController>(21, "The gifts received and sent."));
}

void addShareScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVInviteFriendsRootViewController>(
      22, "Inviting friends.", [](QVInviteFriendsRootViewController& s, const Context&) { s.init(); }));
}

}  // namespace gallery
