// Subsystems 19 to 22: messages, albums, gifts, sharing and invitations.
#include "Class/Controllers/Albums/QVPostAlbumFavorViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumInfoViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumMineViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumRightViewController.h"
#include "Class/Controllers/Albums/QVPostAlbumRootViewController.h"
#include "Class/Controllers/Albums/QVPostCreatAlbumViewController.h"
#include "Class/Controllers/Gifts/QVGiftIndexRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftItem.h"
#include "Class/Controllers/Gifts/QVGiftTopUserRootViewController.h"
#include "Class/Controllers/Gifts/QVGiftUserCountViewController.h"
#include "Class/Controllers/Gifts/QVPresentGiftListViewController.h"
#include "Class/Controllers/Gifts/QVReceivedGiftListViewController.h"
#include "Class/Controllers/Gifts/QVStoreIAPProductsViewController.h"
#include "Class/Controllers/Messages/QVMessageRootViewController.h"
#include "Class/Controllers/Messages/QVPMSessionDetailViewController.h"
#include "Class/Controllers/Messages/QVPMSettingsViewController.h"
#include "Class/Controllers/Share/QVAtPersonsRootViewController.h"
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

namespace {

std::shared_ptr<QVMessageRootViewController> inbox(const Context&) {
  return std::make_shared<QVMessageRootViewController>();
}
std::shared_ptr<QVPostAlbumRootViewController> albums(const Context&) {
  return std::make_shared<QVPostAlbumRootViewController>();
}
std::shared_ptr<QVGiftIndexRootViewController> giftsOfPost(const Context& c) {
  return QVGiftIndexRootViewController::initWithItem(c.post());
}
std::shared_ptr<QVAtPersonsRootViewController> mentionPicker(const Context&) {
  auto picker = std::make_shared<QVAtPersonsRootViewController>();
  picker->initWithTickedPersonsItemDelegate(std::make_shared<QVTickedPersonsItem>(), nullptr);
  return picker;
}

}  // namespace

void addMessageScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVMessageRootViewController>(19, "The inbox: notifications and chats."));
  out.push_back(pageOf("QVNotificationMessageListViewController", 19, "The inbox: notifications.", 0, inbox));
  out.push_back(pageOf("QVPrivateMessageListViewController", 19, "The inbox: chats.", 1, inbox));
  out.push_back(screenOf<QVPMSessionDetailViewController>(
      19, "A private conversation.",
      [](QVPMSessionDetailViewController& s, const Context& c) { s.setPersonItem(c.person()); }));
  out.push_back(screenOf<QVPMSettingsViewController>(19, "Who may write to the signed-in person."));
}

void addAlbumScreens(std::vector<Screen>& out) {
  out.push_back(madeScreen("QVPostAlbumRootViewController", 20, "The own albums: made and liked.", albums));
  out.push_back(pageOf("QVPostAlbumMineViewController", 20, "The albums the signed-in person made.", 0, albums));
  out.push_back(pageOf("QVPostAlbumFavorViewController", 20, "The albums the signed-in person liked.", 1, albums));
  out.push_back(screenOf<QVPostAlbumInfoViewController>(
      20, "An album's posts.", [](QVPostAlbumInfoViewController& s, const Context& c) { s.setAlbumItem(c.album()); }));
  out.push_back(titled(screenOf<QVPostAlbumRightViewController>(
                           20, "Adding the post playing to an album (the side panel).",
                           [](QVPostAlbumRightViewController& s, const Context& c) { s.setPostItem(c.post()); }),
                       QVPostAlbumRightViewController::kTitle));
  out.push_back(local(screenOf<QVPostCreatAlbumViewController>(20, "Making an album.")));
}

void addGiftScreens(std::vector<Screen>& out) {
  out.push_back(madeScreen("QVGiftIndexRootViewController", 21, "A post's gifts.", giftsOfPost));
  out.push_back(screenOf<QVPresentGiftListViewController>(
      21, "Sending a gift to a post.",
      [](QVPresentGiftListViewController& s, const Context& c) { s.setPostId(c.demo->post["id"].string()); }));
  out.push_back(screenOf<QVReceivedGiftListViewController>(
      21, "The gifts a post received.",
      [](QVReceivedGiftListViewController& s, const Context& c) { s.setPostId(c.demo->post["id"].string()); }));
  out.push_back(madeScreen("QVGiftUserCountViewController", 21, "Who sent a post one gift.", [](const Context& c) {
    auto gift = c.demo->gift.isDict() ? QVRawItem::createWithDict<QVGiftItem>(c.demo->gift) : nullptr;
    return QVGiftUserCountViewController::initWithGiftItemPostId(gift, c.demo->post["id"].string());
  }));
  out.push_back(screenOf<QVGiftTopUserRootViewController>(21, "The charm and wealth rankings."));
  out.push_back(pageOf("QVGiftUserPriceViewController", 21, "A ranking's list.", 0,
                       [](const Context&) { return std::make_shared<QVGiftTopUserRootViewController>(); }));
  out.push_back(screenOf<QVStoreIAPProductsViewController>(21, "The coin store."));
}

void addShareScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVInviteFriendsRootViewController>(
      22, "Inviting friends.", [](QVInviteFriendsRootViewController& s, const Context&) { s.init(); }));
  auto mentions = madeScreen("QVAtPersonsRootViewController", 22, "The mention picker.", mentionPicker);
  mentions.title = searchBarOf;
  out.push_back(mentions);
  auto friends = pageOf("QVAtTamselPersonsViewController", 22, "The mention picker: friends.", 0, mentionPicker);
  friends.title = searchBarOf;
  out.push_back(friends);
  auto found = pageOf("QVAtPersonsSearchViewController", 22, "The mention picker: people found.", 1, mentionPicker);
  found.title = searchBarOf;
  out.push_back(found);
  out.push_back(pageOf("QVInviteMobileFriendsViewController", 22, "Inviting friends from the address book.", 0,
                       [](const Context&) {
                         auto root = std::make_shared<QVInviteFriendsRootViewController>();
                         root->init();
                         return root;
                       }));
}

}  // namespace gallery
