// The catalogue's common parts: the states, the demo items, the subsystems'
// titles, and the screen classes the gallery leaves out with their reasons.
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPersonItemFactory.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVPostItemFactory.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "tools/gallery/Gallery.h"

namespace gallery {

// Holds what the gallery's parts share: names for the states and subsystems, items made from the
// demo content, and the two lists that say which screen classes are drawn and which are left out.
// A maker gets a Context, calls an accessor such as post(), and receives an item built from the
// Demo's JSON at that moment. Context only borrows the Demo, which must outlive the calls.
// catalogue() collects entries from the per-subsystem functions, and unshownScreens() gives the
// classes without an entry.
const char* stateName(State state) {
  switch (state) {
    case State::Loading: return "loading";
    case State::Empty: return "empty";
    case State::Filled: return "filled";
    case State::Error: return "error";
    case State::SignedOut: return "signed-out";
  }
  // Reached only by a value outside the enumerators. With no default case above, a compiler that
  // checks switches can point out a State added without a name.
  return "";
}

const std::vector<State>& allStates() {
  // Built on the first call and kept until the program ends, so callers may hold the reference.
  // The list is written by hand: a new State has to be added here as well as in stateName.
  static const std::vector<State> states = {State::Loading, State::Empty, State::Filled, State::Error,
                                            State::SignedOut};
  return states;
}

// Items of the filled service's content, in every state: a screen of a post
// shows that post's frame while the service is slow or down.
std::shared_ptr<QVPostItem> Context::post() const {
  // The condition groups as (demo && isDict()), so a null demo is never dereferenced. A Demo whose
  // post was not filled with a dictionary gives nullptr too, and the maker that asked has to cope
  // with it. The accessors below follow the same pattern. Nothing is stored in the Context: each
  // call goes to the factory again, which matters because the identity maps are reset between
  // screens.
  return demo && demo->post.isDict() ? QVPostItemFactory::getInstance()->postItemWithInfo(demo->post) : nullptr;
}
std::shared_ptr<QVPostItem> Context::myPost() const {
  return demo && demo->myPost.isDict() ? QVPostItemFactory::getInstance()->postItemWithInfo(demo->myPost) : nullptr;
}
std::shared_ptr<QVPostItem> Context::songPost() const {
  return demo && demo->songPost.isDict() ? QVPostItemFactory::getInstance()->postItemWithInfo(demo->songPost) : nullptr;
}
std::shared_ptr<QVPersonItem> Context::person() const {
  return demo && demo->person.isDict() ? QVPersonItemFactory::getInstance()->personItemWithInfo(demo->person) : nullptr;
}
std::shared_ptr<QVPersonItem> Context::myself() const {
  return demo && demo->myself.isDict() ? QVPersonItemFactory::getInstance()->personItemWithInfo(demo->myself) : nullptr;
}
std::shared_ptr<QVTagItem> Context::tag() const {
  return demo && demo->tag.isDict() ? QVTagItemFactory::getInstance()->tagItemWithInfo(demo->tag) : nullptr;
}
std::shared_ptr<QVTagItem> Context::hotTag() const {
  return demo && demo->hotTag.isDict() ? QVTagItemFactory::getInstance()->tagItemWithInfo(demo->hotTag) : nullptr;
}
std::shared_ptr<QVAlbumItem> Context::album() const {
  // Albums are created directly from the dictionary rather than through a factory's getInstance()
  // as the other items are.
  return demo && demo->album.isDict() ? QVRawItem::createWithDict<QVAlbumItem>(demo->album) : nullptr;
}

// The number at the start of each title is part of the text, so it must agree with its case. A
// number without a case still gets a heading: 10 gives "10".
std::string subsystemTitle(int subsystem) {
  switch (subsystem) {
    case 5: return "5 Images";
    case 7: return "7 UI kit";
    case 8: return "8 Lists";
    case 9: return "9 App shell";
    case 11: return "11 Playback and offline listening";
    case 12: return "12 Feeds";
    case 13: return "13 Post detail";
    case 14: return "14 Account";
    case 15: return "15 Publishing";
    case 16: return "16 Profiles and relations";
    case 17: return "17 Tags, channels and check-ins";
    case 18: return "18 Discovery and search";
    case 19: return "19 Messages";
    case 20: return "20 Albums";
    case 21: return "21 Gifts and store";
    case 22: return "22 Sharing and invitations";
    case 6: return "6 Developer tools";
  }
  return std::to_string(subsystem);
}

// Each function appends to the same vector, so the order of the calls is the order of the entries.
// Group entries by their subsystem field, not by the function that added them: addFeedScreens, for
// instance, also adds the home's channels page under 17.
std::vector<Screen> catalogue() {
  std::vector<Screen> out;
  addAppShellScreens(out);
  addPlaybackScreens(out);
  addFeedScreens(out);
  addPostScreens(out);
  addAccountScreens(out);
  addPublishScreens(out);
  addProfileScreens(out);
  addChannelScreens(out);
  addDiscoveryScreens(out);
  addMessageScreens(out);
  addAlbumScreens(out);
  addGiftScreens(out);
  addShareScreens(out);
  addMediaScreens(out);
  return out;
}

// The class names are plain strings, so the compiler does not notice when a class is renamed and
// its line here is not. A class that gains an entry in the catalogue should lose its line here,
// and one whose entry is removed needs a line with a reason.
std::vector<Unshown> unshownScreens() {
  // One text for the many base classes. Each Unshown copies it into its own string, so nothing
  // returned points back here.
  const char* base = "a base of other screens, never shown alone";
  return {
      // The kit's bases (7) and the list bases (8).
      {"QVHJBaseViewController", 7, base},
      {"QVRXBaseViewController", 7, base},
      {"JXBaseViewController", 7, base},
      {"QVRXRootViewController", 7, base},
      {"QVRXScrollRootViewController", 7, base},
      {"QVRXPagerRootViewController", 7, base},
      {"QVRXPagerScrollRootViewController", 7, base},
      {"QVScrollingNavigationViewController", 7, base},
      {"QVContainerViewController", 7, "the container the pager roots hold their pages in, drawn inside them"},
      {"JXTempQVViewController", 7, "an empty stand-in page of the pager containers, drawn inside them"},
      {"JXNavigationController", 7, "a navigation container: the screens are drawn in it"},
      {"QVRXNavigationController", 7, "a navigation container: every screen of the gallery is drawn in it"},
      {"QVActivityViewController", 7, base},
      {"QVRXTableViewController", 8, base},
      {"QVListTableViewController", 8, base},
      {"QVGroupTableViewController", 8, base},
      {"QVHJBaseTableViewController", 8, base},
      {"QVHJBaseSearchTableViewController", 8, base},
      {"QVHJBaseCollectionViewController", 8, base},
      {"JXBaseTableViewController", 8, base},
      {"QVSettingsViewController", 9, base},
      {"QVPlaceholderViewController", 9,
       "the empty stand-in the publish tab holds (its button starts publishing instead): nothing to draw"},
      {"QVFeedsTableViewController", 12, base},
      {"QVDoubleFeedsTableViewController", 12, base},
      {"QVProfileFeedsViewController", 16, base},
      {"QVPersonsViewController", 16, base},
      {"QVBaseTagListTableViewController", 17, base},
      {"QVNewBaseTagFeedsViewController", 17, base},
      {"QVBaseTagFeedsViewController", 17, base},
      {"QVMessageBaseListViewController", 19, base},
      {"QVPostAlbumBaseListTableViewController", 20, base},
      {"QVGiftUserIndexViewController", 21, base},
      {"QVPersonsTickListViewController", 22, base},
      {"QVShareActivityViewController", 22, base},
      {"JXBaseMusicListViewController", 15, base},
      {"JXBasePublishViewController", 15, base},
      {"QVComposeViewController", 13, base},
      {"QVEditUserInfoViewController", 16, base},
      {"QVEmbedURLViewController", 9, base},
      {"QVInviteFriendsViewController", 22, base},
      {"QVAtExternalPersonsViewController", 22, base},
      {"QVAtPersonsViewController", 22, base},
      {"QVAPITester", 6,
       "a developer's tool that runs request models one after another: a view controller by its base only, it has no"
       " view of its own and is never shown"},
  };
}

}  // namespace gallery
