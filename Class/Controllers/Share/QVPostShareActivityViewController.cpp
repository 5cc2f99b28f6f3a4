/*
 * Fills the custom row of the share panel for one post and routes its presses. The constructor
 * turns the post's state and the given rights into a list of activities, which the base class lays
 * out as button cells; viewDidLoad then places the cache and repeat controls on the first of them.
 * Operation cells report back as activities and are told apart by localised title, while the two
 * controls use their own delegate calls. The download state is read afresh from the offline file
 * manager at each update.
 */
#include "Class/Controllers/Share/QVPostShareActivityViewController.h"

#include "Class/Controllers/Share/QVActivity.h"
#include "Class/Controllers/Share/QVActivityButtonView.h"
#include "Class/Controllers/Share/QVActivityView.h"
#include "Class/Controllers/Share/QVShareActivityProvider.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVPlaylist.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/View.h"

namespace {

// True when the shared player is on this post's audio and its playlist carries a non-empty
// single-play url. The row then offers to cancel the loop instead of starting it.
bool repeatModeFor(const QVPostItem& post) {
  auto player = QVTFeedPlayer::getInstance();
  const auto url = post.audioItem() ? post.audioItem()->url() : std::nullopt;
  const auto& single = player->playlist() ? player->playlist()->singlePlayUrl() : std::nullopt;
  return player->isPlayingWithUrl(url) && single && !single->empty();
}

}  // namespace

// The activity list is worked out from the parameters because the members are not initialised yet
// while the base constructor runs. A null post gives false for repeat, mute and ownership, so it
// gets the report button.
QVPostShareActivityViewController::QVPostShareActivityViewController(
    const std::shared_ptr<ui::ViewController>& controller, const std::shared_ptr<QVPostItem>& postItem,
    bool recommendAuth, bool recommended, bool blockAuth, bool topAuth, bool toped, bool hidenDownload,
    bool hidenRepeated, bool tagTopAuth, bool tagToped)
    : QVShareActivityViewController(
          controller,
          QVShareActivityProvider::
              postItemActivitiesWithRepeatAllMuteItemOwnerRecommendAuthBlockAuthRecommendedTopAuthTopedHidenDownloadHidenRepeatTagTopAuthTagToped(
                  postItem && repeatModeFor(*postItem), postItem && postItem->mute(),
                  postItem && postItem->author() && postItem->author()->isMyself(), recommendAuth, blockAuth,
                  recommended, topAuth, toped, hidenDownload, hidenRepeated, tagTopAuth, tagToped)),
      repeatMode_(postItem && repeatModeFor(*postItem)),
      mute_(postItem && postItem->mute()),
      recommendAuth_(recommendAuth),
      blockAuth_(blockAuth),
      topAuth_(topAuth),
      tagTopAuth_(tagTopAuth),
      hidenDownLoad_(hidenDownload),
      hidenRepeat_(hidenRepeated),
      postItem_(postItem) {
  // The social targets look the post up under this key when pressed; without the entry, targets 2
  // to 128 would do nothing.
  setUserInfo(fnd::Dictionary{{QVShareActivityProvider::kShareItemKey, fnd::Value(fnd::ObjectRef(postItem))}});
}

long QVPostShareActivityViewController::tagOffset() const {
  return (recommendAuth_ ? 1 : 0) + (blockAuth_ ? 1 : 0) + (topAuth_ ? 1 : 0) + (tagTopAuth_ ? 1 : 0);
}

// Null when no delegate is alive or when it does not adopt the post interface, so callers must
// check.
std::shared_ptr<QVPostShareActivityViewControllerDelegate> QVPostShareActivityViewController::postDelegate() const {
  return std::dynamic_pointer_cast<QVPostShareActivityViewControllerDelegate>(delegate());
}

long QVPostShareActivityViewController::downloadState() const {
  return postItem_ ? QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(postItem_.get())
                   : static_cast<long>(QVPostDownloadAnimationView::kStateNotCached);
}

void QVPostShareActivityViewController::viewDidLoad() {
  QVShareActivityViewController::viewDidLoad();
  auto& nc = fnd::NotificationCenter::defaultCenter();
  using Self = QVPostShareActivityViewController;
  tokens_.push_back(nc.observe(kQVCachedFileDownloadFinish, this, &Self::cacheFileDownloadDone));
  tokens_.push_back(nc.observe(kQVCachedFileDownloadError, this, &Self::cacheFileDownloadDone));
  // A silent post shows plain pictures in these cells, so no control is laid over them. The
  // observers are registered even then; cacheFileDownloadDone copes with the missing view.
  if (mute_ || !customActivityView()) return;
  const auto& cells = customActivityView()->activityButtonViews();
  size_t next = 0;
  auto self = std::static_pointer_cast<QVPostShareActivityViewController>(shared_from_this());
  // Cells are taken by position, so this order must match the provider's list: cache first, then
  // repeat. With the cache hidden, next is still 0 at the repeat step and the switch lands on the
  // first cell.
  if (!hidenDownLoad_ && next < cells.size()) {
    auto& cell = *cells[next++];
    postDownloadAnimationView_ =
        std::make_shared<QVPostDownloadAnimationView>(cell.bounds(), static_cast<unsigned long>(downloadState()));
    postDownloadAnimationView_->setDelegate(self);
    cell.addSubview(postDownloadAnimationView_);
  }
  if (!hidenRepeat_ && next < cells.size()) {
    auto& cell = *cells[next++];
    postPlaySwitchView_ = std::make_shared<QVPostPlayModeSwitchView>(cell.bounds(), repeatMode_);
    postPlaySwitchView_->setDelegate(self);
    cell.addSubview(postPlaySwitchView_);
  }
}

void QVPostShareActivityViewController::activityViewPressedWithActivity(const std::shared_ptr<QVActivity>& activity) {
  // The base handles report and delete; the titles tested below are the editors' operations.
  QVShareActivityViewController::activityViewPressedWithActivity(activity);
  auto d = postDelegate();
  if (!activity || !d) return;
  const std::string& title = activity->title();
  auto is = [&title](const char* text) { return title == fnd::localizedString(text); };
  if (is("过滤")) {
    d->postShareActivityViewControllerBlockButtonPressed();
  } else if (is("取消推荐") || is("推荐")) {
    d->postShareActivityViewControllerRecommendButtonPressed(is("取消推荐"));
  } else if (is("取消置顶") || is("置顶")) {
    d->postShareActivityViewControllerTopButtonPressed(is("取消置顶"));
  } else if (is(" 取消置顶 ") || is("频道置顶")) {
    // The spaces in " 取消置顶 " keep the channel's unpin apart from the plain unpin tested above, and
    // must match the provider's title exactly.
    d->postShareActivityViewControllerTagTopButtonPressed(is(" 取消置顶 "));
  }
}

bool QVPostShareActivityViewController::activityViewPressedEnable() {
  auto d = postDelegate();
  // No delegate and a delegate without an answer both count as permission.
  return d ? d->postShareActivityViewControllerEnable().value_or(true) : true;
}

void QVPostShareActivityViewController::postDownloadAnimationViewTapped(QVPostDownloadAnimationView&) {
  auto d = postDelegate();
  // Only an explicit false closes the panel; nullopt goes on to the cache action.
  if (d && d->postShareActivityViewControllerEnable() == std::optional<bool>(false)) {
    dismissViewController(true);
    return;
  }
  if (postItem_) QVOfflineFileManager::getInstance()->cachedFileAction(postItem_);
  // The state is read after the action so that the picture shows its outcome.
  if (postDownloadAnimationView_)
    postDownloadAnimationView_->setDownloadState(static_cast<unsigned long>(downloadState()));
}

void QVPostShareActivityViewController::postPlayModeSwitchRepeatModeToRepeatAll(bool repeatAll) {
  if (auto d = postDelegate()) d->postShareActivityViewControllerDidChangeRepeatModeToRepeatAll(repeatAll);
}

// Serves the finish and the error notification alike: their content is ignored and this post's
// state is read again. isViewLoaded is tested first so that view() is not called on a panel that
// never loaded.
void QVPostShareActivityViewController::cacheFileDownloadDone(const fnd::Notification&) {
  if (!isViewLoaded() || !view()->window() || !postDownloadAnimationView_) return;
  postDownloadAnimationView_->setDownloadState(static_cast<unsigned long>(downloadState()));
}
