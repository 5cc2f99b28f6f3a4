#include "Class/Controllers/Feeds/Start/StartViewController.h"

#include "Class/Controllers/Feeds/Start/StartHeaderView.h"
#include "Class/Controllers/Feeds/Start/StartPostCellItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-network/RequestModels/Endpoints/WSQVFeedsRequestModels.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/View.h"
#include "QVCore/VyCore/Core/Categories/UIBarButtonItem+QVTheme.h"

StartViewController::StartViewController() {
  setSupportMusicWave(true);
  // The player's notifications reach the feedsPlayer hooks.
  setObservePlayerNotifications(true);
}

StartViewController::~StartViewController() = default;

// ---- The screen ------------------------------------------------------------------------------

void StartViewController::viewDidLoad() {
  QVListTableViewController::viewDidLoad();
  setTitle("Ruxi");
  playingItem_ = UIBarButtonItemQVTheme::nowPlayingButtonItemWithTargetAction({});
  headerView_ = std::make_shared<StartHeaderView>(view()->bounds().width());
  tableView()->setTableHeaderView(headerView_);
  requestModel_ = std::make_shared<WSQVHotFeedsRequestModel>();
  // The public timeline is read as a guest: no sign-in is asked for.
  requestModel_->setNeedLogin(false);
  loadRequestModel(requestModel_);
}

void StartViewController::viewWillAppear(bool animated) {
  QVListTableViewController::viewWillAppear(animated);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidPlay(n);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidStop(n);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidPause(n);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVListTableViewController::feedsPlayerDidResume(n);
  updatePlayingItem();
}

void StartViewController::updatePlayingItem() {
  int state = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed)->state();
  bool playing = state == QVTAudioPlayer::Playing || state == QVTAudioPlayer::Buffering;
  setRightBarButtonItem(playing ? playingItem_ : nullptr, false);
}

// ---- The table's delegate ----------------------------------------------------------------------

void StartViewController::itemsWillReloadWithTableView(FWTableView&) { loadRequestModel(requestModel_); }

// ---- The request models' delegate ----------------------------------------------------------------

void StartViewController::webServiceCallerDidGetResults(const std::shared_ptr<WSBaseRequestModel>& caller,
                                                        const fnd::Value& results) {
  if (caller == requestModel_) {
    auto rows = this->rows();
    rows.clear();
    for (const auto& feed : requestModel_->feedItems()) {
      auto entry = std::dynamic_pointer_cast<QVPostFeedItem>(feed);
      if (entry && entry->postItem()) rows.addCellItemWithObject<StartPostCellItem>(entry->postItem());
    }
    tableView()->reloadData();
    delayLoadImagesForOnscreenRows();
  }
  QVListTableViewController::webServiceCallerDidGetResults(caller, results);
}
