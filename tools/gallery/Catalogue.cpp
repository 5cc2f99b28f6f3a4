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

const char* stateName(State state) {
  switch (state) {
    case State::Loading: return "loading";
    case State::Empty: return "empty";
    case State::Filled: return "filled";
    case State::Error: return "error";
    case State::SignedOut: return "signed-out";
  }
  return "";
}

const std::vector<State>& allStates() {
  static const std::vector<State> states = {State::Loading, State::Empty, State::Filled, State::Error,
                                            State::SignedOut};
  return states;
}

// Items of the filled service's content, in every state: a screen of a post
// shows that post's frame while the service is slow or down.
std::shared_ptr<QVPostItem> Context::post() const {
  return demo && demo->post.isDict() ? QVPostItemFactory::getInstance()->postItemWithInfo(demo->post) : nullptr;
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
std::shared_ptr<QVAlbumItem> Context::album() const {
  return demo && demo->album.isDict() ? QVRawItem::createWithDict<QVAlbumItem>(demo->album) : nullptr;
}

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
  return out;
}

std::vector<Unshown> unshownScreens() {
  const char* base = "a base of other screens, never shown alone";
  const char* kNotYet = "not drawn by the gallery yet";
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
      {"QVFeedsTableViewController", 12, base},
      {"QVDoubleFeedsTableViewController", 12, base},
      {"QVProfileFeedsViewController", 16, base},
      {"QVPersonsViewController", 16, base},
      {"QVBaseTagListTableViewController", 17, base},
      {"QVNewBaseTagFeedsViewController", 17, base},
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
      {"GQImageCropViewController", 5, kNotYet},
      {"QVAPITester", 6, kNotYet},
      {"JXEmbedURLViewController", 9, kNotYet},
      {"QVAppShowsViewController", 9, kNotYet},
      {"QVGuideViewController", 9, kNotYet},
      {"QVPlaceholderViewController", 9, kNotYet},
      {"QVPushSettingsViewController", 9, kNotYet},
      {"QVTermsViewController", 9, kNotYet},
      {"QVWeiboURLViewController", 9, kNotYet},
      {"QVOfflineFeedsViewController", 11, kNotYet},
      {"QVOfflinePersonsViewController", 11, kNotYet},
      {"QVOfflineRootViewController", 11, kNotYet},
      {"QVPlaylistAutoPlaySettingsViewController", 11, kNotYet},
      {"QVPlaylistFeedsViewController", 11, kNotYet},
      {"QVPlaylistSleepModeSettingsViewController", 11, kNotYet},
      {"QVHistoryFeedsViewController", 12, kNotYet},
      {"QVHotFeedsViewController", 12, kNotYet},
      {"QVRSSDoubleHeadsViewController", 12, kNotYet},
      {"QVTimelineFeatureViewController", 12, kNotYet},
      {"QVTimelinePostViewController", 12, kNotYet},
      {"StartViewController", 12, kNotYet},
      {"PhotoScrollingViewController", 13, kNotYet},
      {"QVFeedDetailPlayerViewController", 13, kNotYet},
      {"QVPostFavorsViewController", 13, kNotYet},
      {"QVAccountBindingViewController", 14, kNotYet},
      {"QVBindPhoneNumberViewController", 14, kNotYet},
      {"QVMobileBindSinaWeiboViewController", 14, kNotYet},
      {"QVRegisterUserInfoViewController", 14, kNotYet},
      {"QVVerifyPhoneNumberViewController", 14, kNotYet},
      {"JXCustomKeyboardCViewController", 15, kNotYet},
      {"JXPublishCameraViewController", 15, kNotYet},
      {"JXPublishIndexViewController", 15, kNotYet},
      {"JXPublishRecordViewController", 15, kNotYet},
      {"JXPublishShareViewController", 15, kNotYet},
      {"JXRecommendMusicListViewController", 15, kNotYet},
      {"JXSearchMusicViewController", 15, kNotYet},
      {"JXStikerPageCViewController", 15, kNotYet},
      {"JXiPodMusicListViewController", 15, kNotYet},
      {"QVDraftboxViewController", 15, kNotYet},
      {"QVBlacklistViewController", 16, kNotYet},
      {"QVMyLikeFeedsViewController", 16, kNotYet},
      {"QVPostPushSettingsViewController", 16, kNotYet},
      {"QVProfileFollowersViewController", 16, kNotYet},
      {"QVProfileFollowingsViewController", 16, kNotYet},
      {"QVProfileLikeFeedsViewController", 16, kNotYet},
      {"QVProfilePostFeedsViewController", 16, kNotYet},
      {"QVUpdateProfileViewController", 16, kNotYet},
      {"QVChannelAddHistoryViewController", 17, kNotYet},
      {"QVChannelAddRootViewController", 17, kNotYet},
      {"QVChannelAddSuggestViewController", 17, kNotYet},
      {"QVNewTagHotFeedsViewController", 17, kNotYet},
      {"QVNewTagNewFeedsViewController", 17, kNotYet},
      {"QVTagOnlineListViewController", 17, kNotYet},
      {"QVTagTrackRankViewController", 17, kNotYet},
      {"QVTagsMyFollowViewController", 17, kNotYet},
      {"QVTimelineChannelViewController", 17, kNotYet},
      {"QVTrackMineViewController", 17, kNotYet},
      {"QVNearByRootViewController", 18, kNotYet},
      {"QVNearbyFeedsViewController", 18, kNotYet},
      {"QVNearbyPersonsViewController", 18, kNotYet},
      {"QVRecommendCategoryListViewController", 18, kNotYet},
      {"QVRecommendPersonViewController", 18, kNotYet},
      {"QVSearchHistoryViewController", 18, kNotYet},
      {"QVSearchPersonsResultViewController", 18, kNotYet},
      {"QVSearchResultRootViewController", 18, kNotYet},
      {"QVSearchSuggestViewController", 18, kNotYet},
      {"QVSearchTagsResultViewController", 18, kNotYet},
      {"QVNotificationMessageListViewController", 19, kNotYet},
      {"QVPMSessionDetailViewController", 19, kNotYet},
      {"QVPMSettingsViewController", 19, kNotYet},
      {"QVPrivateMessageListViewController", 19, kNotYet},
      {"QVPostAlbumFavorViewController", 20, kNotYet},
      {"QVPostAlbumInfoViewController", 20, kNotYet},
      {"QVPostAlbumRightViewController", 20, kNotYet},
      {"QVPostAlbumRootViewController", 20, kNotYet},
      {"QVPostCreatAlbumViewController", 20, kNotYet},
      {"QVProfilePostAlbumViewController", 20, kNotYet},
      {"QVGiftTopUserRootViewController", 21, kNotYet},
      {"QVGiftUserCountViewController", 21, kNotYet},
      {"QVGiftUserPriceViewController", 21, kNotYet},
      {"QVPresentGiftListViewController", 21, kNotYet},
      {"QVReceivedGiftListViewController", 21, kNotYet},
      {"QVStoreIAPProductsViewController", 21, kNotYet},
      {"QVAtPersonsRootViewController", 22, kNotYet},
      {"QVAtPersonsSearchViewController", 22, kNotYet},
      {"QVAtPersonsViewController", 22, kNotYet},
      {"QVAtSinaPersonsViewController", 22, kNotYet},
      {"QVAtTamselPersonsViewController", 22, kNotYet},
      {"QVAtTencentPersonsViewController", 22, kNotYet},
      {"QVInviteComposeViewController", 22, kNotYet},
      {"QVInviteMobileFriendsViewController", 22, kNotYet},
      {"QVInviteSinaFriendsViewController", 22, kNotYet},
      {"QVInviteTencentFriendsViewController", 22, kNotYet},
      {"QVInviteWechatFriendsViewController", 22, kNotYet},
      {"QVPostShareActivityViewController", 22, kNotYet},
      {"QVShareViewController", 22, kNotYet},
  };
}

}  // namespace gallery
