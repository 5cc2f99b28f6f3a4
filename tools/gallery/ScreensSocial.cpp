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
#include "Class/Controllers/Share/QVAtPersonsViewController.h"
#include "Class/Controllers/PostDetail/QVFeedDetailViewController.h"
#include "Class/Controllers/Share/QVInviteComposeViewController.h"
#include "Class/Controllers/Share/QVInviteFriendsRootViewController.h"
#include "Class/Controllers/Share/QVInviteSinaFriendsViewController.h"
#include "Class/Controllers/Share/QVInviteTencentFriendsViewController.h"
#include "Class/Controllers/Share/QVInviteWechatFriendsViewController.h"
#include "Class/Controllers/Share/QVPostShareActivityViewController.h"
#include "Class/Controllers/Share/QVShareViewController.h"
#include "Class/Controllers/Share/QVTickedPersonsItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVAppServiceRequestModels.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Label.h"
#include "Class/Controllers/RUXI-Common/QVRXNavigationController.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

namespace {

// Shared by the two inbox pages below. The context parameter is unused but must stay, because
// pageOf is given this function as its maker.
std::shared_ptr<QVMessageRootViewController> inbox(const Context&) {
  return std::make_shared<QVMessageRootViewController>();
}
// Used three times: for the whole album screen and for its pages 0 and 1, so the pages are shown
// inside the same kind of parent as the full picture.
std::shared_ptr<QVPostAlbumRootViewController> albums(const Context&) {
  return std::make_shared<QVPostAlbumRootViewController>();
}
std::shared_ptr<QVGiftIndexRootViewController> giftsOfPost(const Context& c) {
  return QVGiftIndexRootViewController::initWithItem(c.post());
}
std::shared_ptr<QVAtPersonsRootViewController> mentionPicker(const Context&) {
  auto picker = std::make_shared<QVAtPersonsRootViewController>();
  // An ordinary call on a finished object, not a constructor, so leaving it out would still
  // compile and give a picker without its list of ticked people. That list is new and empty every
  // time, and with a null delegate nobody is told of a choice.
  picker->initWithTickedPersonsItemDelegate(std::make_shared<QVTickedPersonsItem>(), nullptr);
  return picker;
}

// The share and invitation templates of the service, into the user settings (as the invite screen reads them).
void readTemplates() {
  // The flag lives on the heap and both callbacks share it. The wait below can give up first, and
  // a callback arriving after this function has returned must not write to a local variable that
  // is gone.
  auto done = std::make_shared<bool>(false);
  auto model = std::make_shared<WSQVTemplatesRequestModel>();
  // The callbacks hold the model weakly. A strong reference inside a block the model itself keeps
  // would be a cycle, and the model would never be released.
  std::weak_ptr<WSQVTemplatesRequestModel> weak = model;
  model->initWithSuccessBlockFailureBlock(
      [weak, done] {
        // Templates are stored only if the model is still there and really brought some. The flag
        // is set in either case, so an answer without templates ends the wait as well and leaves
        // the settings as they were.
        if (auto held = weak.lock(); held && held->templates())
          WSQVUserSettings::getInstance()->setTemplates(held->templates());
        *done = true;
      },
      [done] { *done = true; });
  // Started after both callbacks are in place, so that an answer cannot arrive before there is
  // something to receive it.
  model->load();
  // Runs the main loop instead of blocking it, so that callbacks delivered there can set the flag.
  // It ends on success, on failure or when the limit of 30 is reached, and the caller goes on in
  // each case with whatever templates the settings hold.
  fnd::RunLoop::main().runUntil([done] { return *done; }, 30);
}

// A list of the mention picker shown alone, under the navigation bar as the picker places its pages.
template <class List>
Screen mentionPage(std::string caption) {
  // List must be default-constructible and offer setDefaultTableContentInset and tableView, as the
  // two mention lists below do. It is named in the template because the show step casts back to
  // it.
  Screen s = screenOf<List>(22, std::move(caption));
  s.show = [](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    auto list = std::static_pointer_cast<List>(screen);
    // The picker normally makes this room for its pages. Shown alone, the list would start under
    // the navigation bar.
    list->setDefaultTableContentInset({QVAtPersonsRootViewController::kNavigationBarBottom, 0, 0, 0});
    // The inset by itself does not move rows that are already laid out, so the list is scrolled to
    // match. If the bar ended at 64, the inset would be 64 and the offset -64, which puts the
    // first row's top edge exactly at 64.
    list->tableView()->setContentOffset({0, -QVAtPersonsRootViewController::kNavigationBarBottom});
    host.settle();
  };
  return s;
}

}  // namespace

// The inbox appears three times: once as a whole and once for each of its two pages, which are
// picked by index from the same parent.
void addMessageScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVMessageRootViewController>(19, "The inbox: notifications and chats."));
  // Page 0 is notifications and page 1, on the next entry, is chats. The indexes follow the order
  // of the pages in the inbox, so they must change if that order does.
  out.push_back(pageOf("QVNotificationMessageListViewController", 19, "The inbox: notifications.", 0, inbox));
  out.push_back(pageOf("QVPrivateMessageListViewController", 19, "The inbox: chats.", 1, inbox));
  // The same conversation class carries the emoji keyboard pictures. Here it is given its person
  // and opened without touching the bar, so the keyboard stays down.
  out.push_back(screenOf<QVPMSessionDetailViewController>(
      19, "A private conversation.",
      [](QVPMSessionDetailViewController& s, const Context& c) { s.setPersonItem(c.person()); }));
  out.push_back(screenOf<QVPMSettingsViewController>(19, "Who may write to the signed-in person."));
}

// The album root shows up as a whole and through its pages, while the album's posts, the side
// panel and the form for a new album are made on their own.
void addAlbumScreens(std::vector<Screen>& out) {
  out.push_back(madeScreen("QVPostAlbumRootViewController", 20, "The own albums: made and liked.", albums));
  out.push_back(pageOf("QVPostAlbumMineViewController", 20, "The albums the signed-in person made.", 0, albums));
  out.push_back(pageOf("QVPostAlbumFavorViewController", 20, "The albums the signed-in person liked.", 1, albums));
  // The screen works from the album item, so the setup has to supply it. Its class has no such
  // argument when made by screenOf.
  out.push_back(screenOf<QVPostAlbumInfoViewController>(
      20, "An album's posts.", [](QVPostAlbumInfoViewController& s, const Context& c) { s.setAlbumItem(c.album()); }));
  // The title is read from the class's own constant, so changing the panel's header text needs no
  // second change here.
  auto panel = titled(screenOf<QVPostAlbumRightViewController>(
                          20, "Adding the post playing to an album (the side panel).",
                          [](QVPostAlbumRightViewController& s, const Context& c) { s.setPostItem(c.post()); }),
                      QVPostAlbumRightViewController::kTitle);
  // The side menu holds the panel bare: its own header is its bar, with no navigation bar over it.
  panel.show = [](testsupport::ScreenHost& host, const ScreenRef& screen, const Context&) {
    host.open(screen);
    // Hidden after opening, since open is what puts the screen under the navigation controller.
    // With the bar left visible, two headers would stand one above the other.
    host.navigationController()->setNavigationBarHidden(true, false);
    host.settle();
  };
  // Moved because this is the last use of the variable. Anything still to be set on the panel has
  // to come before this line.
  out.push_back(std::move(panel));
  out.push_back(local(screenOf<QVPostCreatAlbumViewController>(20, "Making an album.")));
}

// Some of these screens want a whole post item and others just a post's id as text, which is read
// from the demo's raw dictionary under "id".
void addGiftScreens(std::vector<Screen>& out) {
  out.push_back(madeScreen("QVGiftIndexRootViewController", 21, "A post's gifts.", giftsOfPost));
  out.push_back(screenOf<QVPresentGiftListViewController>(
      21, "Sending a gift to a post.",
      [](QVPresentGiftListViewController& s, const Context& c) { s.setPostId(c.demo->post["id"].string()); }));
  // Reads the id from myPost and not from post as the sending screen above does: one gives a gift
  // to somebody else's post, the other looks at what the own post has received.
  out.push_back(screenOf<QVReceivedGiftListViewController>(
      21, "The gifts a post of the signed-in person received.",
      [](QVReceivedGiftListViewController& s, const Context& c) { s.setPostId(c.demo->myPost["id"].string()); }));
  out.push_back(madeScreen("QVGiftUserCountViewController", 21, "Who sent a post one gift.", [](const Context& c) {
    // The item is built from the demo's raw dictionary. If that is not a dictionary, the gift is
    // null and the screen is made with the post's id alone.
    auto gift = c.demo->gift.isDict() ? QVRawItem::createWithDict<QVGiftItem>(c.demo->gift) : nullptr;
    return QVGiftUserCountViewController::initWithGiftItemPostId(gift, c.demo->post["id"].string());
  }));
  out.push_back(screenOf<QVGiftTopUserRootViewController>(21, "The charm and wealth rankings."));
  // The ranking list is taken as page 0 of the rankings screen, the same class as the entry above,
  // made here by a lambda that has nothing to set up.
  out.push_back(pageOf("QVGiftUserPriceViewController", 21, "A ranking's list.", 0,
                       [](const Context&) { return std::make_shared<QVGiftTopUserRootViewController>(); }));
  out.push_back(screenOf<QVStoreIAPProductsViewController>(21, "The coin store."));
}

// The mention picker, the invite screen and the older share panel are shown through a parent. The
// lists of outside networks are made alone, and some of them need the other demo account.
void addShareScreens(std::vector<Screen>& out) {
  // init is a separate call that making the object does not perform. The address book entry at the
  // end builds the same class by hand and has to make the same call.
  out.push_back(screenOf<QVInviteFriendsRootViewController>(
      22, "Inviting friends.", [](QVInviteFriendsRootViewController& s, const Context&) { s.init(); }));
  auto mentions = madeScreen("QVAtPersonsRootViewController", 22, "The mention picker.", mentionPicker);
  // The picker has its search bar where other screens have a title, so the bar is given as the
  // title view. Its two pages below do the same.
  mentions.title = searchBarOf;
  out.push_back(mentions);
  auto friends = pageOf("QVAtTamselPersonsViewController", 22, "The mention picker: friends.", 0, mentionPicker);
  friends.title = searchBarOf;
  out.push_back(friends);
  auto found = pageOf("QVAtPersonsSearchViewController", 22,
                      "The mention picker: people found (filled: \"天佑\" typed into the bar, the followed person and"
                      " the follower of that name).",
                      1, mentionPicker);
  // The page's own show step is passed in and wrapped, not dropped. It brings up page 1, and the
  // typing follows. With a null pointer here, as in the music search, the step that selects the
  // page would be lost.
  found.show = typedIntoSearchBar(found.show, "天佑");
  found.title = searchBarOf;
  out.push_back(found);
  // The lists of the outside networks, each alone (the invite screen holds the address book's only). The demo
  // account is bound to the microblog and WeChat, the other demo account to QQ.
  out.push_back(screenOf<QVInviteSinaFriendsViewController>(
      22, "Inviting microblog friends: members to follow, friends to invite (no screen of the client opens it)."));
  auto qqInvite = screenOf<QVInviteTencentFriendsViewController>(
      22, "Inviting QQ microblog friends, as the other demo account (bound to QQ; no screen of the client opens it).");
  // This screen needs an account bound to QQ, which the usual demo account is not. The flag must
  // be set before push_back, since the list stores a copy.
  qqInvite.otherAccount = true;
  out.push_back(qqInvite);
  out.push_back(local(screenOf<QVInviteWechatFriendsViewController>(
      22, "Inviting WeChat friends: one button (no screen of the client opens it).")));
  // The two mention lists share mentionPage, so they get the same inset and scroll position and
  // differ in class, caption and account.
  out.push_back(mentionPage<QVAtSinaPersonsViewController>(
      "Mentioning microblog friends (the mention picker holds the own network's list only)."));
  auto qqMention = mentionPage<QVAtTencentPersonsViewController>(
      "Mentioning QQ microblog friends, as the other demo account (bound to QQ; the mention picker holds the own"
      " network's list only).");
  // Same reason as for the QQ invite list: the binding belongs to the other demo account.
  qqMention.otherAccount = true;
  out.push_back(qqMention);
  out.push_back(
      madeScreen("QVShareViewController", 22,
                 "Sharing a post to the microblog: the text the service posts (the author's microblog name"
                 " asked first).",
                 [](const Context& c) { return QVShareViewController::initWithShareItemPlatform(c.post(), 2); }));
  // Unlike the other entries here, its maker does more than build an object: it talks to the
  // service first and can take as long as the wait in readTemplates allows.
  out.push_back(
      local(madeScreen("QVInviteComposeViewController", 22,
                       "Inviting two QQ microblog friends: the service's invitation text with their names"
                       " (the templates read first, as the invite screen does when it shows).",
                       [](const Context&) {
                         // Must come before the compose screen is made, because the invitation
                         // text comes from the templates in the user settings. If the read fails,
                         // the screen is still made, with what the settings already held.
                         readTemplates();
                         // The ids and the names are parallel lists: qq-friend-1 goes with 林晓 and
                         // qq-friend-2 with 陈默. Keep them equally long and in the same order. The
                         // stat ids are empty and the delegate is null.
                         return QVInviteComposeViewController::initWithPlatformDelegateUserIdsStatIdsUserNames(
                             4, nullptr, {"qq-friend-1", "qq-friend-2"}, fnd::Array{}, {"林晓", "陈默"});
                       })));
  // The older share panel of a post, over the post screen.
  auto panel = madeScreen("QVPostShareActivityViewController", 22,
                          "The older share panel of a post: share targets over the cache and repeat controls and"
                          " report (no flow of the client opens it).",
                          [](const Context& c) {
                            // As with the photo browser, the maker returns the post screen, and
                            // the panel is put over it in show.
                            auto post = std::make_shared<QVFeedDetailViewController>();
                            post->setPostItem(c.post());
                            return post;
                          });
  panel.show = [](testsupport::ScreenHost& host, const ScreenRef& screen, const Context& c) {
    host.open(screen);
    // The only reference made here ends with this statement. The panel lives on because presenting
    // it makes it a child of the post screen, which is also where the title step looks for it.
    std::make_shared<QVPostShareActivityViewController>(screen, c.post())->presentFromViewController(screen);
    host.settle();
  };
  panel.title = [](testsupport::ScreenHost&, const ScreenRef& screen, const Context&) -> std::shared_ptr<ui::View> {
    // Nothing kept a pointer to the panel, so it is found by type among the post screen's
    // children. The first match supplies the label, and if the panel was not presented the result
    // is null.
    for (const auto& child : screen->childViewControllers())
      if (auto shown = std::dynamic_pointer_cast<QVPostShareActivityViewController>(child))
        return shown->shareTitleLabel();
    return nullptr;
  };
  out.push_back(panel);
  // The address book list is page 0 of the invite screen, so the parent is made and the list is
  // reached through it, unlike the other networks' lists, which stand alone.
  out.push_back(pageOf("QVInviteMobileFriendsViewController", 22, "Inviting friends from the address book.", 0,
                       [](const Context&) {
                         auto root = std::make_shared<QVInviteFriendsRootViewController>();
                         root->init();
                         return root;
                       }));
}

}  // namespace gallery
