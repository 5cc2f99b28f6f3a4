/*
 * Shows the hot feeds under a header, with a now-playing button in the bar while the feed player
 * is active. viewDidLoad makes the button, the header and the request model, and the base list
 * does the loading. Each player hook lets the base act first and then calls updatePlayingItem(),
 * which reads the player's state afresh, so no playing flag is kept here.
 */
#include "Class/Controllers/Feeds/Start/StartViewController.h"

#include "Class/Controllers/Feeds/Start/StartHeaderView.h"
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
  QVFeedsTableViewController::viewDidLoad();
  setTitle("Ruxi");
  playingItem_ = UIBarButtonItemQVTheme::nowPlayingButtonItemWithTargetAction({});
  // The header takes its width from the view, and its constructor works out its height, so it is
  // complete before the table receives it.
  headerView_ = std::make_shared<StartHeaderView>(view()->bounds().width());
  tableView()->setTableHeaderView(headerView_);
  auto model = std::make_shared<WSQVHotFeedsRequestModel>();
  // The public timeline is read as a guest: no sign-in is asked for.
  model->setNeedLogin(false);
  // The list's first appearance reads it (the stored page first, then the network).
  setRequestModel(model);
  // The first tab's list shows the user's own publishing.
  setShowsPublishProgress(true);
}

std::shared_ptr<WSQVHotFeedsRequestModel> StartViewController::hotFeedsRequestModel() const {
  // Null until viewDidLoad has set the model, or if the list holds a model of another class.
  return std::dynamic_pointer_cast<WSQVHotFeedsRequestModel>(requestModel());
}

void StartViewController::viewWillAppear(bool animated) {
  QVFeedsTableViewController::viewWillAppear(animated);
  // Playback may have changed while another screen was in front, so the button is matched to the
  // player at each appearance.
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidPlay(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidPlay(n);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidStop(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidStop(n);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidPause(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidPause(n);
  updatePlayingItem();
}

void StartViewController::feedsPlayerDidResume(const fnd::Notification& n) {
  QVFeedsTableViewController::feedsPlayerDidResume(n);
  updatePlayingItem();
}

void StartViewController::updatePlayingItem() {
  int state = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed)->state();
  // Buffering counts as playing, so the button stays while the sound waits for data. In other
  // states, such as paused, the null item takes it out of the bar.
  bool playing = state == QVTAudioPlayer::Playing || state == QVTAudioPlayer::Buffering;
  setRightBarButtonItem(playing ? playingItem_ : nullptr, false);
}
