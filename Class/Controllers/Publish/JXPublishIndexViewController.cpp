/*
 * Runs the publish flow around one QVPostSession, which it hands to the sound, cover and share
 * screens it makes. Button taps in its single row arrive as selector strings and either push a
 * screen, open the drafts box or cancel. The flow ends in a commit, a draft or a cancel. Commit
 * and draft both first go through makeupSessionWithDrafting, which copies the chosen sound, the
 * place and the share screen's fields into the session; this has to come before syncToCoreData, so
 * that the stored row holds the final values.
 */
#include "Class/Controllers/Publish/JXPublishIndexViewController.h"

#include "Class/App/AppDelegate.h"
#include "Class/App/QVMainTabViewController.h"
#include "Class/Controllers/Profile/QVMyProfileViewController.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/JXPublishIndexTopCell.h"
#include "Class/Controllers/Publish/JXPublishIndexTopCellItem.h"
#include "Class/Controllers/Publish/JXPublishRecordViewController.h"
#include "Class/Controllers/Publish/JXPublishShareViewController.h"
#include "Class/Controllers/Publish/JXRecommendMusicListViewController.h"
#include "Class/Controllers/Publish/JXSearchMusicViewController.h"
#include "Class/Controllers/Publish/JXiPodMusicListViewController.h"
#include "Class/Controllers/Publish/QVDraftboxViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishProgressItem.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Items/QVTagItem.h"
#include "Class/RUXI-Common/Items/QVTagItemFactory.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioConverterCenter.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/NowPlayingInfoCenter.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScreenEdgePanGestureRecognizer.h"
#include "QVCore/VyCore/Core/Database/DatabaseManager.h"
#include "QVCore/VyCore/Core/Database/WaitingPost.h"

namespace {
// Treats an unset text and an empty one alike, so an id or a path held as "" counts as missing.
bool isEmptyText(const std::optional<std::string>& text) { return !text || text->empty(); }
}  // namespace

// The class name is spelled out because a virtual call made in a constructor does not reach a
// subclass's override anyway.
JXPublishIndexViewController::JXPublishIndexViewController() { JXPublishIndexViewController::initSettings(); }

// The default constructor runs first, so initSettings is already done, without a session, when
// session_ is set.
JXPublishIndexViewController::JXPublishIndexViewController(std::shared_ptr<QVPostSession> session)
    : JXPublishIndexViewController() {
  session_ = std::move(session);
}

std::shared_ptr<JXPublishIndexViewController> JXPublishIndexViewController::initWithPostSession(
    std::shared_ptr<QVPostSession> session) {
  return std::make_shared<JXPublishIndexViewController>(std::move(session));
}

void JXPublishIndexViewController::initSettings() {
  JXBaseTableViewController::initSettings();
  setTableSpinnerHidden(true);
  setNavigationBarHidden(true);
}

void JXPublishIndexViewController::viewDidLoad() {
  JXBaseTableViewController::viewDidLoad();
  if (const auto& table = tableView()) {
    // The row only carries buttons, so neither selecting nor scrolling it has a use.
    table->setAllowsSelection(false);
    table->setScrollEnabled(false);
  }
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::LightContent);
  if (auto navigation = navigationController()) {
    // The recogniser belongs to the navigation controller, so the swipe back from the edge goes
    // off for the screens pushed on it too, not just for this one.
    if (auto pop = navigation->interactivePopGestureRecognizer()) pop->setEnabled(false);
  }
}

// A flow opened without a session gets a new one here, after the base class has run and only at
// the first appearance. A later appearance creates none, even if session_ is null.
void JXPublishIndexViewController::viewWillAppear(bool animated) {
  const bool firstAppearance = !appearedOnce_;
  JXBaseTableViewController::viewWillAppear(animated);
  if (firstAppearance && !session_) {
    session_ = QVPostSession::initWithWaitingPost(nullptr);
    session_->setEditingDraft(true);
  }
  appearedOnce_ = true;
  // Where the post is made: the location service looks again at every appearance.
  auto location = QVTLocationManager::getInstance();
  location->setDelegate(std::dynamic_pointer_cast<QVTLocationManagerDelegate>(shared_from_this()));
  location->startUpdateLocation();
  // The flag is cleared at the end of each appearance, so it marks a draft only up to this point;
  // a data source generated afterwards reads false unless the flag is set again.
  if (session_) session_->setEditingDraft(false);
}

// One position is enough for a post, so each of the three outcomes stops the updates. The next
// appearance starts them again, and makeupSessionWithDrafting reads the last position from the
// manager.
void JXPublishIndexViewController::locationDidFetched(QVTLocationManager& manager) {
  manager.locationManager()->stopUpdatingLocation();
}

void JXPublishIndexViewController::locationDidDenied(QVTLocationManager& manager) {
  manager.locationManager()->stopUpdatingLocation();
}

void JXPublishIndexViewController::locationDidFailed(QVTLocationManager& manager) {
  manager.locationManager()->stopUpdatingLocation();
}

// The item is made once and kept, so xm_forbidden is read from the settings only at the first
// call. If there is no constant item by then, it stays unset for the life of this screen.
const std::shared_ptr<JXPublishIndexTopCellItem>& JXPublishIndexViewController::topCellItem() {
  if (!topCellItem_) {
    topCellItem_ = QVHJBaseCellItem::cellItem<JXPublishIndexTopCellItem>();
    std::optional<std::string> forbidden;
    if (auto constants = WSQVUserSettings::getInstance()->constantItem()) forbidden = constants->xm_forbidden();
    topCellItem_->setXm_forbidden(forbidden);
  }
  return topCellItem_;
}

void JXPublishIndexViewController::generateDataSource() {
  JXBaseTableViewController::generateDataSource();
  const auto& item = topCellItem();
  // The kept item outlives a single data source, so the session and the draft flag are copied into
  // it again each time; without a session the flag is false.
  item->setSession(session_);
  item->setEditingDraft(session_ && session_->editingDraft());
  dataSource()->addCellItem(item);
}

// Returns null when there is no table yet or the table gives no cell of this class for the first
// row, so callers must check.
std::shared_ptr<JXPublishIndexTopCell> JXPublishIndexViewController::topCell() const {
  const auto& table = tableView();
  if (!table) return nullptr;
  return std::dynamic_pointer_cast<JXPublishIndexTopCell>(table->cellForRowAtIndexPath({0, 0}));
}

// The indexes 0, 1 and 2 in these three getters follow the order in which the cell's constructor
// adds its buttons.
std::shared_ptr<ui::Button> JXPublishIndexViewController::recordButton() const {
  auto cell = topCell();
  return cell ? cell->bottomButtons()[0] : nullptr;
}

std::shared_ptr<ui::Button> JXPublishIndexViewController::localMusicButton() const {
  auto cell = topCell();
  return cell ? cell->bottomButtons()[1] : nullptr;
}

std::shared_ptr<ui::Button> JXPublishIndexViewController::recommendMusicButton() const {
  auto cell = topCell();
  return cell ? cell->bottomButtons()[2] : nullptr;
}

std::shared_ptr<ui::Button> JXPublishIndexViewController::searchMusicButton() const {
  auto cell = topCell();
  return cell ? cell->searchButton() : nullptr;
}

// ---- The row's actions ----

bool JXPublishIndexViewController::respondsToCellActionSelector(std::string_view selector) const {
  // A string_view compares the text, not the pointer, so an equal selector from another place
  // matches too. A selector added here needs its branch in performCellActionSelector as well.
  return selector == kJXPublishIndexCloseButtonPressed || selector == kJXPublishIndexSearchButtonPressed ||
         selector == kJXPublishIndexBottomButtonPressed || selector == kJXPublishIndexDraftBoxButtonPressed ||
         JXBaseTableViewController::respondsToCellActionSelector(selector);
}

void JXPublishIndexViewController::performCellActionSelector(std::string_view selector, const fnd::Value& info) {
  if (selector == kJXPublishIndexCloseButtonPressed) return jxPublishIndexCloseButtonPressed(info);
  if (selector == kJXPublishIndexSearchButtonPressed) return jxPublishIndexSearchButtonPressed(info);
  if (selector == kJXPublishIndexBottomButtonPressed) return jxPublishIndexBottomButtonPressed(info);
  if (selector == kJXPublishIndexDraftBoxButtonPressed) return jxPublishIndexDraftBoxButtonPressed(info);
  JXBaseTableViewController::performCellActionSelector(selector, info);
}

void JXPublishIndexViewController::pushScreen(const std::shared_ptr<ui::ViewController>& screen) {
  if (auto navigation = navigationController()) navigation->pushViewController(screen, true);
}

void JXPublishIndexViewController::jxPublishIndexCloseButtonPressed(const fnd::Value&) { cancelPublishAction(); }

void JXPublishIndexViewController::jxPublishIndexSearchButtonPressed(const fnd::Value&) {
  pushScreen(std::make_shared<JXSearchMusicViewController>(session_));
}

void JXPublishIndexViewController::jxPublishIndexBottomButtonPressed(const fnd::Value& info) {
  // The tapped button travels in the info under this key; if it is missing or not a button, the
  // tap does nothing.
  auto button = info["FWTableControl"].objectAs<ui::Button>();
  if (!button) return;
  switch (button->tag()) {
    case JXPublishIndexTopCell::kRecordTag:
      // Each tap makes a new recording screen, which also guarantees that recordViewController_ is
      // set for the calls below. It is prepared before the push: a first segment already there
      // takes the preview button away, otherwise the audio setting is reset.
      loadRecordViewController();
      if (recordViewController_->firstSegment()) {
        recordViewController_->unloadPreviewButton();
      } else {
        recordViewController_->resetAudioSetting();
      }
      pushScreen(recordViewController_);
      break;
    case JXPublishIndexTopCell::kLocalTag: pushScreen(std::make_shared<JXiPodMusicListViewController>(session_)); break;
    case JXPublishIndexTopCell::kRecommendTag:
      pushScreen(std::make_shared<JXRecommendMusicListViewController>(session_));
      break;
    default: break;
  }
}

void JXPublishIndexViewController::jxPublishIndexDraftBoxButtonPressed(const fnd::Value&) {
  auto flow = navigationController();
  if (!flow) return;
  // The steps run after the dismissal has ended. They capture nothing of this screen and find the
  // tab controller anew through the app delegate, so they do not depend on the screen still being
  // there.
  flow->dismissViewController(false, [] {
    auto app = AppDelegate::sharedAppDelegate();
    const auto tabs = app ? app->mainTabViewController() : nullptr;
    if (!tabs) return;
    tabs->changeTabIndexCompleteBlock(
        kOwnProfileTab, fnd::guard(tabs, [](QVMainTabViewController& tabs, const fnd::ObjectRef&) {
          auto profile =
              std::dynamic_pointer_cast<QVMyProfileViewController>(tabs.viewControllerForIndex(kOwnProfileTab));
          if (!profile) return;
          auto navigation = profile->navigationController();
          if (!navigation) return;
          // Going back to the root first, without animation, puts the drafts box directly above
          // the profile, whatever was open on that tab.
          navigation->popToRootViewController(false);
          navigation->pushViewController(std::make_shared<QVDraftboxViewController>(true), true);
        }));
  });
}

// ---- Screens of the flow ----

std::shared_ptr<JXPublishCameraViewController> JXPublishIndexViewController::createPublishCameraViewController() {
  // Both screen makers return null without a session, so the caller has to check.
  if (!session_) return nullptr;
  return JXPublishCameraViewController::initWithPostSession(session_);
}

std::shared_ptr<JXPublishShareViewController> JXPublishIndexViewController::createPublishShareViewController() {
  if (!session_) return nullptr;
  ui::ImageRef cover;
  // An unset or empty path leaves the cover null, and the share screen is then made without a
  // preview picture.
  if (const auto& path = session_->imageFilePath(); path && !path->empty()) cover = ui::Image::fromFile(*path);
  shareViewController_ = JXPublishShareViewController::initWithMentionItemsTagsPreviewImageContentTextPostSession(
      {}, session_->tags(), cover, session_->caption(), session_);
  // Kept as the caption to fall back on in makeupSessionWithDrafting when the share screen returns
  // none. A session without a caption leaves the earlier text in place.
  if (session_->caption()) lastContentText_ = session_->caption();
  return shareViewController_;
}

void JXPublishIndexViewController::loadRecordViewController() {
  // The old screen must stop recording before the new one prepares its recorder path.
  unloadRecordViewController();
  recordViewController_ = JXPublishRecordViewController::initWithPostSession(session_);
  // shared_from_this needs this controller to be owned by a shared_ptr already, so this method
  // cannot be used from a constructor.
  recordViewController_->setIndexDelegate(std::dynamic_pointer_cast<JXPublishIndexDelegate>(shared_from_this()));
  recordViewController_->loadRecorderPathAndCreate();
}

void JXPublishIndexViewController::unloadRecordViewController() {
  if (recordViewController_) recordViewController_->stopRecording();
  recordViewController_.reset();
}

// Stops playback as well as recording before the screen is dropped, while
// unloadRecordViewController stops the recording only.
void JXPublishIndexViewController::publishWillCancelSession() {
  if (recordViewController_) {
    recordViewController_->stopPlayer();
    recordViewController_->stopRecording();
  }
  recordViewController_.reset();
}

// ---- Finishing the job ----

void JXPublishIndexViewController::makeupSessionWithDrafting(bool drafting) {
  // Fills the session from the current choice of sound, the place and the share screen. The sound
  // is named either by the Xiami id and address or by audioResponseId; whichever is not used is
  // cleared, so nothing from an earlier choice is sent along.
  if (!session_) return;
  const auto& choice = session_->audioFilterItem();
  if (choice && choice->isXiamiMusic()) {
    session_->setXiamiSongId(choice->remoteFilteredAudioId());
    session_->setXiamiSongUrl(choice->remoteFilteredAudioUrl());
    session_->setAudioResponseId(std::nullopt);
  } else {
    session_->setXiamiSongId(std::nullopt);
    session_->setXiamiSongUrl(std::nullopt);
    // The server id is taken only for a real commit. A choice with remote id "42" that is
    // available gives audioResponseId "42" when drafting is false and unset when it is true, so a
    // later commit works it out again.
    if (drafting || !choice || !choice->remoteFiltereAudioAvaliable()) {
      session_->setAudioResponseId(std::nullopt);
    } else {
      session_->setAudioResponseId(choice->remoteFilteredAudioId());
    }
  }
  // The photo is uploaded again on every commit.
  session_->setImageResponseId(std::nullopt);
  // A music choice has no source recording, so its path is cleared. Another choice with a local
  // original sets the path to it; with neither, the path the session already had stays.
  if (choice && choice->isMusicFilterType()) {
    session_->setSourceAudioPath(std::nullopt);
  } else if (choice && choice->localOriginalAudioPath()) {
    session_->setSourceAudioPath(choice->localOriginalAudioPath());
  }
  // Where the post is made: the location service's last position (0, 0 without one).
  if (auto here = QVTLocationManager::getInstance()->currentLocation()) {
    session_->setLocationCoordinate({here->coordinate().latitude, here->coordinate().longitude});
  } else {
    session_->setLocationCoordinate({0, 0});
  }
  session_->setCreateTime(fnd::now());
  // Without a share screen the caption, tags, title and sync choices stay as the session has them.
  // That is why the callers set shareViewController_ before they call this.
  if (const auto& share = shareViewController_) {
    session_->setSyncToSina(share->syncSina());
    session_->setSyncToWechat(share->syncWechat());
    session_->setAttachMessage(share->syncText());
    auto caption = share->contentText();
    session_->setCaption(caption ? caption : lastContentText_);
    session_->setCaptionEx(share->captionEx());
    session_->setCaptionMemtions(share->captionMemtionsString());
    session_->setMentions(share->captionMentionsDict());
    // Unset tags keep the session's own, while an empty list replaces them.
    if (auto tags = share->publishSessionTags()) session_->setTags(*tags);
    session_->setTitle(share->titleText());
  }
}

void JXPublishIndexViewController::makeupSessionWithShareController(
    const std::shared_ptr<JXPublishShareViewController>& share) {
  shareViewController_ = share;
  // Passing true clears audioResponseId, as for a draft, but nothing is saved here.
  makeupSessionWithDrafting(true);
}

// Recording and playback stop first, then the session is filled, the uploads start and the row is
// stored. The placeholder for the timeline is posted only after that, since it is built from the
// stored row. The screens close at the end even when there is no session.
void JXPublishIndexViewController::commitPublishWithShareController(
    const std::shared_ptr<JXPublishShareViewController>& share) {
  fnd::assertMainThread();
  if (recordViewController_) {
    recordViewController_->stopRecording();
    recordViewController_->stopPlayer();
  }
  shareViewController_ = share;
  makeupSessionWithDrafting(false);
  if (session_) {
    // imageResponseId has just been cleared above, so a cover with a path is uploaded at each
    // commit; a post without a cover skips this.
    if (!isEmptyText(session_->imageFilePath()) && isEmptyText(session_->imageResponseId())) session_->uploadImage();
    // The job's sound: a server id or a song already chosen, no sound at all, or a
    // conversion started here whose end uploads it. Without any of them the post
    // request would never start.
    bool soundOnItsWay = !isEmptyText(session_->audioResponseId()) || session_->xiamiSongId() || session_->noAudio();
    // Converts only when no server sound or song is named. For example, with both ids unset and a
    // filtered file at hand, that file is converted; with just a recording, the recording is
    // converted.
    if (isEmptyText(session_->audioResponseId()) && !session_->xiamiSongId()) {
      const auto& choice = session_->audioFilterItem();
      if (choice && choice->localFilteredAudioAvaliable()) {
        // The filtered file already carries the effect, so no filter is passed and the boost is
        // off. The raw recording below gets both the chosen filter and the boost.
        QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(
            nullptr, choice->localFilteredAudioPath(), false, session_);
        soundOnItsWay = true;
      } else if (!session_->noAudio() && session_->sourceAudioPath()) {
        QVAudioConverterCenter::convertWithFilterItemSrcFilePathAutoBoostPublishSession(
            choice, session_->sourceAudioPath(), true, session_);
        soundOnItsWay = true;
      }
    }
    // Set before the save so that the stored row carries it. It is asked again after the save, and
    // the placeholder is posted only if the session still counts as committed.
    session_->setCommitted(true);
    session_->syncToCoreData();
    if (session_->committed()) {
      if (auto row = DatabaseManager::getInstance()->waitingPostWithId(session_->sessionId())) {
        auto post = QVPostItem::itemWithWaitingPost(*row);
        if (share) {
          // The names from the share screen replace the tags the post took from its row. A name
          // the factory has no item for is left out, so the list can be shorter than the names.
          if (auto names = share->publishSessionTags()) {
            std::vector<std::shared_ptr<QVTagItem>> tags;
            for (const auto& name : *names) {
              if (auto tag = QVTagItemFactory::getInstance()->tagItemWithTag(name)) tags.push_back(tag);
            }
            post->setTagItems(std::move(tags));
          }
        }
        auto progress = QVPublishProgressItem::itemWithPostItem(post);
        // The uploads may have begun above, so the placeholder starts from the session's present
        // progress and not from zero.
        progress->setUploadProgress(session_->uploadProgress());
        fnd::NotificationCenter::defaultCenter().post(kQVSendFakePostNotification, progress);
      }
      // A choice the job cannot send (a server sound listed without its id) fails
      // to a draft now, after the placeholder, so its row says so instead of
      // publishing for ever.
      if (!soundOnItsWay) session_->failedToDraft();
    }
  }
  if (auto app = AppDelegate::sharedAppDelegate()) {
    // With an app delegate every open screen is closed and the followed timeline shown; otherwise
    // just this flow is dismissed.
    app->dismissAllViewControllersAndRevertToTimelineWithTimelineType(kFollowedTimelinePage);
  } else if (auto flow = navigationController()) {
    flow->dismissViewController(true);
  }
}

void JXPublishIndexViewController::draftPublishWithShareController(
    const std::shared_ptr<JXPublishShareViewController>& share) {
  fnd::assertMainThread();
  if (session_) {
    // A draft never keeps a choice of this kind: it goes back to the recording itself.
    const auto& choice = session_->audioFilterItem();
    if (choice && choice->filterType() == 3 && choice->localOriginalAudioPath()) {
      // This has to come before makeupSessionWithDrafting, which takes the source path and the
      // sound ids from the choice. A choice without a local original is left as it is.
      session_->setAudioFilterItem(
          QVAudioFilterProvider::originalAudioFilterWithOriginalAudioPath(*choice->localOriginalAudioPath()));
    }
  }
  shareViewController_ = share;
  makeupSessionWithDrafting(true);
  if (recordViewController_) recordViewController_->stopRecording();
  if (session_) {
    // Cleared before the save, so the stored row is a draft and not a job to send.
    session_->setCommitted(false);
    if (!session_->syncToCoreData()) {
      // The store could not take the draft (a full disk): nothing is called
      // saved and the flow stays open on the job, whose folder is kept; the
      // store tries the save again by itself.
      shareViewController_.reset();
      UIAlertViewRUXI::postAlertWithMessage(kDraftNotKeptTip);
      // The share screen was let go just before, so the flow can be used on without a stale one;
      // neither notification below is posted.
      return;
    }
  }
  auto toast = [] { UIAlertViewRUXI::postAlertWithMessage("保存成功"); };
  // The message is the dismissal's completion, so it comes up once the flow has gone. Without a
  // navigation controller it is shown at once.
  if (auto flow = navigationController()) {
    flow->dismissViewController(true, toast);
  } else {
    toast();
  }
  media::NowPlayingInfoCenter::defaultCenter().beginReceivingRemoteControlEvents();
  auto& center = fnd::NotificationCenter::defaultCenter();
  center.post(kQVPublishStarterDidFinishPublishNotification, fnd::BoxedValue::make(fnd::Value(false)));
  center.post(kQVPublishStarterDidDraftNotification, fnd::BoxedValue::make(fnd::Value(false)));
  // Released last; a later makeupSessionWithDrafting would otherwise read its fields again.
  shareViewController_.reset();
}

void JXPublishIndexViewController::cancelPublishAction() {
  publishWillCancelSession();
  // Only a job without a chosen sound loses its stored row. If a sound was chosen, cancelling
  // closes the flow and leaves the row in the store.
  if (session_ && !session_->audioFilterItem()) session_->removeFromCoreData();
  if (auto flow = navigationController()) flow->dismissViewController(true);
}
