// Subsystems 15 and 16: publishing; profiles and relations.
#include "Class/Controllers/Profile/QVBlacklistViewController.h"
#include "Class/Controllers/Profile/QVMyLikeFeedsViewController.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Profile/QVPostPushSettingsViewController.h"
#include "Class/Controllers/Profile/QVProfileLikeFeedsViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowersViewController.h"
#include "Class/Controllers/Profile/QVProfileFollowingsViewController.h"
#include "Class/Controllers/Profile/QVProfileRootViewController.h"
#include "Class/Controllers/Profile/QVUpdateProfileViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"
#include "Class/Controllers/Publish/JXPublishRecordViewController.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/Publish/JXSearchMusicViewController.h"
#include "Class/Controllers/Publish/JXiPodMusicListViewController.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "tools/gallery/ScreenKinds.h"

namespace gallery {

namespace {

// A named function because three entries below need the same profile: the profile itself, its
// posts page and its albums page. Changing the person here changes all three.
std::shared_ptr<QVProfileRootViewController> profileOfPerson(const Context& c) {
  return QVProfileRootViewController::initWithPersonItem(c.person());
}

}  // namespace

// The post sessions are created inside the lambdas, so building the list creates none. A session
// comes into being when its own screen is made, and that is the place to prepare one if a screen
// should start with content.
void addPublishScreens(std::vector<Screen>& out) {
  // The three screens that start, record and photograph are built through initWithPostSession. The
  // text given to untitled is the reason this screen has no title, so it should be kept true when
  // the layout changes.
  out.push_back(
      local(untitled(madeScreen("JXPublishIndexViewController", 15,
                                "Publishing: the first screen (record, the phone's music, recommended music).",
                                [](const Context&) {
                                  return JXPublishIndexViewController::initWithPostSession(QVPostSession::init());
                                }),
                     "no title: a close button over the music search field and the three ways to start")));
  out.push_back(local(untitled(madeScreen("JXPublishRecordViewController", 15, "Publishing: recording the voice.",
                                          [](const Context&) {
                                            return JXPublishRecordViewController::initWithPostSession(
                                                QVPostSession::init());
                                          }),
                               "the recorder fills the screen under its own bar of buttons")));
  // Built like the recorder above, from a session without a recording or photo set here. A screen
  // that needs either must have its session filled first, as the send screen of publishing does.
  out.push_back(
      local(untitled(madeScreen("JXPublishCameraViewController", 15, "Publishing: taking or picking the photo.",
                                [](const Context&) {
                                  return JXPublishCameraViewController::initWithPostSession(QVPostSession::init());
                                }),
                     "the camera fills the screen under its own bar of buttons")));
  // From here on the music screens take the session through their constructor, not through
  // initWithPostSession as the three screens above do.
  out.push_back(madeScreen(
      "JXRecommendMusicListViewController", 15, "Publishing: recommended music.",
      [](const Context&) { return std::make_shared<JXRecommendMusicListViewController>(QVPostSession::init()); }));
  // Kept in a variable, unlike its neighbours, because its show step is replaced before it is
  // added. The list takes a copy, so a change made after push_back would be lost.
  auto musicSearch = titled(
      madeScreen("JXSearchMusicViewController", 15,
                 "Publishing: searching the music service (filled: a singer of its catalogue, \"林晓\", searched).",
                 [](const Context&) { return std::make_shared<JXSearchMusicViewController>(QVPostSession::init()); }),
      "选择音乐");
  // There is no earlier show step to run first, hence the null pointer. The mention picker's
  // search page passes its existing step in that place. The word has to be one the service's
  // catalogue knows, or the filled picture would have no results.
  musicSearch.show = typedIntoSearchBar(nullptr, "林晓", true);
  out.push_back(musicSearch);
  out.push_back(local(madeScreen(
      "JXiPodMusicListViewController", 15, "Publishing: the phone's music library (the demo phone's songs).",
      [](const Context&) { return std::make_shared<JXiPodMusicListViewController>(QVPostSession::init()); })));
  // Takes no post session, unlike the other publishing screens in this function: a draft is opened
  // from the box, so there is no current job to hand over.
  out.push_back(local(madeScreen("QVDraftboxViewController", 15,
                                 "The drafts box (filled: the demo phone's two drafts, kept at the client's start).",
                                 [](const Context&) { return std::make_shared<QVDraftboxViewController>(false); })));
}

// Most entries differ in whose data they show. Those built with person() show somebody else, the
// editing screen uses myself(), and the ones made without any setup get no person from here.
void addProfileScreens(std::vector<Screen>& out) {
  out.push_back(screenOf<QVMyProfileViewController>(16, "The own tab: the signed-in person's tiles."));
  // The maker is passed as a plain function, since its signature already fits. The same function
  // serves the two page entries below.
  auto profile =
      madeScreen("QVProfileRootViewController", 16, "Another person's profile with posts and albums.", profileOfPerson);
  out.push_back(profile);
  // The posts list is reached as page 0 of a whole profile screen instead of being built alone, so
  // it gets its person from that profile.
  auto posts = pageOf("QVProfilePostFeedsViewController", 16, "A profile's posts page.", 0, profileOfPerson);
  out.push_back(posts);
  // Page 1 of the same profile. It is listed under 20, the number the album screens use, though it
  // is added here beside the profile that holds it.
  out.push_back(pageOf("QVProfilePostAlbumViewController", 20, "A profile's albums page.", 1, profileOfPerson));
  // Followers and followings are separate classes built from the same person, so the two pictures
  // can be compared as two sides of one account.
  out.push_back(madeScreen("QVProfileFollowersViewController", 16, "A person's followers.", [](const Context& c) {
    return QVProfileFollowersViewController::initWithPersonItem(c.person());
  }));
  out.push_back(
      madeScreen("QVProfileFollowingsViewController", 16, "The people a person follows.",
                 [](const Context& c) { return QVProfileFollowingsViewController::initWithPersonItem(c.person()); }));
  out.push_back(screenOf<QVBlacklistViewController>(16, "The blocked people."));
  out.push_back(screenOf<QVMyLikeFeedsViewController>(16, "The posts the signed-in person liked."));
  // The page is made alone here, so the setup must give it the person that a surrounding profile
  // would otherwise provide. The long text is the reason it carries no title.
  out.push_back(untitled(
      screenOf<QVProfileLikeFeedsViewController>(
          16, "The posts a person liked, as a page of its own (no screen of the client shows it).",
          [](QVProfileLikeFeedsViewController& s, const Context& c) { s.setPersonItem(c.person()); }),
      "a page of the profile screen's kind with no title of its own: the profile screen, whose bar would title it,"
      " does not hold it"));
  out.push_back(screenOf<QVPostPushSettingsViewController>(16, "New-post notifications per person."));
  // Uses myself() where the profile and relation screens use person(), because the form edits the
  // signed-in account.
  out.push_back(madeScreen("QVUpdateProfileViewController", 16, "Editing the own profile.", [](const Context& c) {
    return QVUpdateProfileViewController::initWithPersonItem(c.myself());
  }));
}

}  // namespace gallery
