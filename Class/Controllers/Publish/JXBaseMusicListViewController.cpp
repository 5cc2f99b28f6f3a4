/*
 * Shared base of the music pickers: a table of songs above a bar with cancel and confirm. It
 * tracks two rows separately, currentCellItem_ for the ticked song and currentPlayCellItem_ for
 * the one being played, and keeps the playing marks in step with the player's callbacks and stop
 * notification. Confirming turns the ticked row into lastSelectedFilter_, stores that in the post
 * session and pushes the camera. A library song is first exported to a file, so its camera opens
 * later, from the export's callback.
 */
#include "Class/Controllers/Publish/JXBaseMusicListViewController.h"

#include <algorithm>
#include <cmath>

#include "Class/Controllers/Publish/JXOneMusicCell.h"
#include "Class/Controllers/Publish/JXOneMusicCellItem.h"
#include "Class/Controllers/Publish/JXPublishCameraViewController.h"
#include "Class/Controllers/Publish/QVPostSession.h"
#include "Class/Controllers/Publish/QVPublishItems.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Lists/QVHJDataSource.h"
#include "Class/RUXI-Common/Lists/QVTableView.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterItem.h"
#include "Class/RUXI-Common/Media/Audio/QVAudioFilterProvider.h"
#include "Class/RUXI-Common/Media/Audio/QVMAQUtils.h"
#include "Platform/Foundation/BoxedValue.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ProgressHUD.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyNetwork.h"

namespace {
// Also the width of the two square buttons at the bar's ends.
constexpr double kMusicListBarHeight = 50;
constexpr const char* kMusicListFailedCut = "出了点小问题，请再试一下";
}  // namespace

// The call is qualified because a constructor runs this class's version anyway; a subclass
// override is not reached from here.
JXBaseMusicListViewController::JXBaseMusicListViewController() { JXBaseMusicListViewController::initSettings(); }

JXBaseMusicListViewController::JXBaseMusicListViewController(std::shared_ptr<QVPostSession> session)
    : JXBaseMusicListViewController() {
  session_ = std::move(session);
}

void JXBaseMusicListViewController::initSettings() {
  JXBaseTableViewController::initSettings();
  setTableSpinnerHidden(true);
}

void JXBaseMusicListViewController::addGlobalNotification() {
  JXBaseTableViewController::addGlobalNotification();
  // Kept in observers_ with the screen's other observers.
  observers_.push_back(fnd::NotificationCenter::defaultCenter().observe(
      kQVPublishPlayerStopNotification, this, &JXBaseMusicListViewController::publishPlayerStop));
}

// Created on first use, once a shared_ptr owns the screen, as shared_from_this requires. Code that
// merely stops playback tests player_ directly, so that it does not create a player only to stop
// it.
const std::shared_ptr<QVPublishPlayer>& JXBaseMusicListViewController::player() {
  if (!player_) {
    player_ = QVPublishPlayer::init();
    player_->setPublishPlayerDelegate(std::dynamic_pointer_cast<JXBaseMusicListViewController>(shared_from_this()));
  }
  return player_;
}

void JXBaseMusicListViewController::updateNavigationBar(bool animated) {
  JXBaseTableViewController::updateNavigationBar(animated);
  setNaviTitle("music");
}

void JXBaseMusicListViewController::viewDidLoad() {
  JXBaseTableViewController::viewDidLoad();
  const ui::Size size = view()->bounds().size;
  auto frame = tableView()->frame();
  // Leaves room for the bar, so that the last row is not hidden behind it.
  frame.size.height = size.height - kMusicListBarHeight;
  tableView()->setFrame(frame);
  // The bar ends at the bottom of the screen: a view placed under the
  // navigation bar is 64 points lower than its height says; one under a
  // translucent bar starts at the top, and its rows start below the bar.
  const double below = view()->frame().origin.y > 0 ? 64 : 0;
  if (below == 0) {
    setDefaultTableContentInset({64, 0, 0, 0});
    // Scrolls to match the new inset; the first row then starts just below the navigation bar.
    tableView()->setContentOffset({0, -64});
  }
  // In a view 568 points high the bar's top is at 568 - 50 = 518, or at 454 when the view starts
  // below the navigation bar.
  barView_ = std::make_shared<ui::ImageView>(
      ui::Rect{0, size.height - kMusicListBarHeight - below, size.width, kMusicListBarHeight});
  // The gap above the bar stretches when the view is resized, which keeps the bar at the bottom.
  barView_->setAutoresizingMask(ui::Autoresizing::FlexibleTopMargin);
  // Image views ignore touches by default, and the buttons inside would then get none.
  barView_->setUserInteractionEnabled(true);
  if (auto shadow = ui::Image::imageNamed("publish_addmusic_top_shadow"))
    barView_->setImage(shadow->resizable({6, 3, 1, 1}, ui::Image::ResizingMode::Stretch));
  cancelButton_ =
      std::make_shared<ui::Button>(ui::Rect{0, 0, kMusicListBarHeight, kMusicListBarHeight}, ui::ButtonType::Custom);
  cancelButton_->setImage(ui::Image::imageNamed("publish_addmusic_cancel"), ui::ControlState::Normal);
  cancelButton_->addTarget(
      nullptr, "cancelButtonAction",
      fnd::guard(this, [](JXBaseMusicListViewController& self, const fnd::ObjectRef&) { self.cancelButtonAction(); }),
      ui::ControlEvent::TouchUpInside);
  // The title takes what the two buttons leave: 320 - 2 * 50 = 220 points on a 320-point screen.
  const double edge = cancelButton_->frame().maxX();
  auto title = std::make_shared<ui::Label>(ui::Rect{edge, 0, size.width - 2 * edge, kMusicListBarHeight});
  title->setBackgroundColor(ui::Color::clearColor());
  title->setFont(ui::Font::systemFont(16));
  title->setTextAlignment(ui::TextAlignment::Center);
  title->setText("选择音乐");
  confrimButton_ = std::make_shared<ui::Button>(
      ui::Rect{title->frame().maxX(), 0, kMusicListBarHeight, kMusicListBarHeight}, ui::ButtonType::Custom);
  confrimButton_->setImage(ui::Image::imageNamed("publish_addmusic_confirm"), ui::ControlState::Normal);
  confrimButton_->addTarget(
      nullptr, "confrimButtonAction",
      fnd::guard(this, [](JXBaseMusicListViewController& self, const fnd::ObjectRef&) { self.confrimButtonAction(); }),
      ui::ControlEvent::TouchUpInside);
  // Starts enabled only when an audio id is already set; otherwise selecting a row enables it.
  confrimButton_->setEnabled(localAudioId_.has_value() || remoteAudioId_.has_value());
  barView_->addSubview(cancelButton_);
  barView_->addSubview(title);
  barView_->addSubview(confrimButton_);
  view()->addSubview(barView_);
}

void JXBaseMusicListViewController::viewWillAppear(bool animated) {
  JXBaseTableViewController::viewWillAppear(animated);
  // The session has to exist before a song can be confirmed, as both the export path and the
  // camera depend on it.
  setupSession();
  updateUIWhenAppear();
}

void JXBaseMusicListViewController::viewWillDisappear(bool animated) {
  JXBaseTableViewController::viewWillDisappear(animated);
  if (player_) player_->stop();
}

// A session handed to the constructor is kept. Otherwise one is made on the first appearance and
// reused on later ones.
void JXBaseMusicListViewController::setupSession() {
  if (session_) return;
  session_ = QVPostSession::initWithWaitingPost(nullptr);
  session_->setEditingDraft(true);
}

// Rows of other kinds are skipped, so a position in this list need not be the row's position in
// the table; use indexOfRow for that.
std::vector<std::shared_ptr<JXOneMusicCellItem>> JXBaseMusicListViewController::musicRows() const {
  std::vector<std::shared_ptr<JXOneMusicCellItem>> out;
  auto source = const_cast<JXBaseMusicListViewController*>(this)->dataSource();
  if (!source) return out;
  for (const auto& item : source->cellItems()) {
    if (auto row = std::dynamic_pointer_cast<JXOneMusicCellItem>(item)) out.push_back(row);
  }
  return out;
}

// Counts every item of the data source, music row or not, so the result can serve as a table row.
// Gives -1 for a null or absent row.
long JXBaseMusicListViewController::indexOfRow(const std::shared_ptr<JXOneMusicCellItem>& row) const {
  auto source = const_cast<JXBaseMusicListViewController*>(this)->dataSource();
  if (!source || !row) return -1;
  const auto& items = source->cellItems();
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i] == row) return static_cast<long>(i);
  }
  return -1;
}

void JXBaseMusicListViewController::reloadRow(const std::shared_ptr<JXOneMusicCellItem>& row) {
  const long index = indexOfRow(row);
  // A row no longer in the list is ignored; reloading an index the table lacks would be an error.
  if (index < 0 || !tableView()) return;
  tableView()->reloadRowsAtIndexPaths({{0, index}}, ui::TableViewRowAnimation::Fade);
}

void JXBaseMusicListViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(
    ui::TableView& table, const ItemRef& item, const std::shared_ptr<ui::TableViewCell>& cell,
    const ui::IndexPath& path) {
  JXBaseTableViewController::cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(table, item, cell, path);
  // The bar exists only after viewDidLoad.
  if (confrimButton_) confrimButton_->setEnabled(true);
}

// Must name the same selectors that performCellActionSelector handles; a selector handled there
// but not claimed here would be reported as unsupported.
bool JXBaseMusicListViewController::respondsToCellActionSelector(std::string_view selector) const {
  return selector == kJXOneMusicCellPlaySelector || JXBaseTableViewController::respondsToCellActionSelector(selector);
}

void JXBaseMusicListViewController::performCellActionSelector(std::string_view selector, const fnd::Value& info) {
  if (selector == kJXOneMusicCellPlaySelector) {
    musicTickCellPlayWithInfo(info);
    return;
  }
  JXBaseTableViewController::performCellActionSelector(selector, info);
}

void JXBaseMusicListViewController::updateUIWhenAppear() {
  // Acts only when there is both a ticked and a played row.
  if (!currentCellItem_ || !currentPlayCellItem_) return;
  currentCellItem_->setIsPlaying(false);
  currentPlayCellItem_->setIsPlaying(false);
  reloadRow(currentCellItem_);
  // Often both are the same row, which should not be reloaded twice.
  if (currentPlayCellItem_ != currentCellItem_) reloadRow(currentPlayCellItem_);
}

void JXBaseMusicListViewController::reloadCurrentPlayItemForPlaying(bool playing) {
  if (!currentPlayCellItem_) return;
  currentPlayCellItem_->setIsPlaying(playing);
  reloadRow(currentPlayCellItem_);
}

// Moves the playing mark to the tapped row, or toggles it when that row was already current. This
// step only marks rows and does not itself drive the player.
void JXBaseMusicListViewController::musicTickCellPlayWithInfo(const fnd::Value& info) {
  auto row = info["FWTableCellItem"].objectAs<JXOneMusicCellItem>();
  if (!row) return;
  if (currentPlayCellItem_ && currentPlayCellItem_ != row) {
    currentPlayCellItem_->setIsPlaying(false);
    reloadRow(currentPlayCellItem_);
  }
  row->setIsPlaying(!row->isPlaying());
  // Later player states are applied to this row.
  currentPlayCellItem_ = row;
}

void JXBaseMusicListViewController::publishPlayerStop(const fnd::Notification& n) {
  // The notification carries the stopped song's address as a boxed string; anything else only
  // leads to the reload below.
  const fnd::Value stopped = fnd::BoxedValue::unbox(n.object);
  if (currentPlayCellItem_ && stopped.isString()) {
    const auto& raw = currentPlayCellItem_->rawObject();
    const bool server = raw.objectAs<QVMusicItem>() != nullptr;
    const bool library = raw.objectAs<JXLibrarySong>() != nullptr;
    // The address is compared because the stop may concern an earlier song, and the row now
    // playing must then keep its mark. A row without an address never matches.
    if ((server || library) && currentPlayCellItem_->songUrl() == stopped.string()) {
      currentPlayCellItem_->setIsPlaying(false);
    }
  }
  if (tableView()) tableView()->reloadData();
}

// State 2 marks the row as playing and 0, 3, 4 and 5 clear the mark. Any other state, such as 1,
// leaves the row as it is.
void JXBaseMusicListViewController::audioPlayerStateChanged(QVPublishPlayer&, long state) {
  if (state == 2) {
    reloadCurrentPlayItemForPlaying(true);
  } else if (state == 0 || state == 3 || state == 4 || state == 5) {
    reloadCurrentPlayItemForPlaying(false);
  }
}

void JXBaseMusicListViewController::resetSelectMusic() {
  if (!currentCellItem_) return;
  currentCellItem_->setTicked(false);
  currentAudioId_.reset();
  if (tableView()) tableView()->reloadData();
  // Dropped last, since the tick is cleared through this pointer.
  currentCellItem_.reset();
}

void JXBaseMusicListViewController::cancelButtonAction() {
  // Unticks before leaving, so the cancelled choice is not kept as the current one.
  resetSelectMusic();
  if (player_) player_->stop();
  if (auto navigation = navigationController()) navigation->popViewController(true);
}

void JXBaseMusicListViewController::showWithStatus(const std::string& status) { ui::ProgressHUD::show(status); }

void JXBaseMusicListViewController::didConvertWithErrorAlterShow(const fnd::ErrorRef& error, bool alterShow) {
  ui::ProgressHUD::dismiss();
  if (alterShow) {
    // The alert shows the error's own description, or an empty text when there is no error or its
    // description is not a string.
    const fnd::Value text = error ? error->userInfo().get("ErrorDescription") : fnd::Value();
    UIAlertViewRUXI::postAlertWithMessage(text.isString() ? text.string() : std::string());
  } else {
    ui::ProgressHUD::showError(kMusicListFailedCut, 2);
  }
}

// Builds the filter from the exported file at path, not from the library's original. An empty
// artist is passed as no artist at all.
void JXBaseMusicListViewController::didSelectAudioPathMpMediaItem(const std::string& path,
                                                                  const media::MediaItem& song) {
  lastSelectedFilter_ = QVAudioFilterProvider::localMusicFilterWithNameArtistAudioPath(
      song.title, song.artist.empty() ? std::nullopt : std::optional<std::string>(song.artist), path);
  lastSelectedFilter_->setCustomFilteredAudioId(std::to_string(song.persistentID));
  lastSelectedFilter_->setAudioType(3);
  lastSelectedFilter_->setAudioTitle(song.title);
}

void JXBaseMusicListViewController::goCameraControllerWithDuration(double seconds) {
  if (!lastSelectedFilter_ || !session_) return;
  // The duration and the filter must be in place before the next step, because the camera screen
  // is created from the session.
  lastSelectedFilter_->setAudioDuration(seconds);
  session_->setAudioFilterItem(lastSelectedFilter_);
  cameraViewController_ = JXPublishCameraViewController::initWithPostSession(session_);
  if (auto navigation = navigationController()) navigation->pushViewController(cameraViewController_, true);
}

void JXBaseMusicListViewController::goCameraController() {
  // Uses the ticked row's full length; a clipped library song goes through
  // goCameraControllerWithDuration with its own length instead.
  goCameraControllerWithDuration(currentCellItem_ ? currentCellItem_->playDuration() : 0);
}

// Exports the song into the session's folder as a .caf file, with the artwork beside it as a .png.
// It returns while the export is still running; the callbacks then either open the camera or
// report the error.
void JXBaseMusicListViewController::confirmLibrarySong(const std::shared_ptr<JXOneMusicCellItem>& row) {
  auto song = row->rawObject().objectAs<JXLibrarySong>();
  const auto url = row->songUrl();
  if (!url || !session_) {
    UIAlertViewRUXI::postAlertWithMessage("这首音乐无法播放，请检查原始文件");
    return;
  }
  // Hashing the name gives a valid file name whatever characters the title has. The same title
  // always gives the same path, so a file from an earlier export is removed first.
  const std::string exportPath = session_->fileDir() + "/" + NSStringVyNetwork::md5String(row->songName()) + ".caf";
  if (fnd::FileManager::fileExists(exportPath)) fnd::FileManager::removeItem(exportPath);
  // Cuts the three letters "caf" and keeps the dot: "x.caf" becomes "x.png".
  const std::string artworkPath = exportPath.substr(0, exportPath.size() - 3) + "png";
  // Removed even if this song has no artwork, or an old picture would stay beside the new audio.
  if (fnd::FileManager::fileExists(artworkPath)) fnd::FileManager::removeItem(artworkPath);
  if (auto artwork = row->artworkImage()) {
    auto png = artwork->pngData();
    fnd::FileManager::writeFile(artworkPath, fnd::Bytes(png.begin(), png.end()), true);
  }
  double end = row->playDuration();
  // A longer song is clipped to its beginning rather than refused, and end then holds the clipped
  // length for both the export and the camera.
  if (end > kLongestLibrarySong) {
    showWithStatus(onlineShow_ ? "仅支持6Min以内音乐，正在剪裁..." : "");
    end = kLongestLibrarySong;
  } else {
    showWithStatus("");
  }
  // A copy for the callback, which may run after the row is gone.
  const media::MediaItem item = song->item();
  QVMAQUtils::
      convertMusicUrlExportAudioPathBeginTimeEndTimeOriginSamplingRateSuccessBlockFailureBlockConvertProgressBlock(
          *url, exportPath, 0, static_cast<float>(end), onlineShow_,
          fnd::guard(this,
                     [exportPath, item, end](JXBaseMusicListViewController& self) {
                       ui::ProgressHUD::dismiss();
                       // Has to come first: confrimButtonAction cleared the filter, and opening
                       // the camera does nothing without one.
                       self.didSelectAudioPathMpMediaItem(exportPath, item);
                       self.goCameraControllerWithDuration(end);
                     }),
          fnd::guard(this, [](JXBaseMusicListViewController& self, const fnd::ErrorRef& error,
                              bool alterShow) { self.didConvertWithErrorAlterShow(error, alterShow); }),
          nullptr);
}

void JXBaseMusicListViewController::confrimButtonAction() {
  // The local copy keeps the row alive even if the selection is reset meanwhile.
  auto row = currentCellItem_;
  if (!row) return;
  // Forgets the filter of an earlier confirm, so that a failure now cannot send the old song to
  // the camera.
  lastSelectedFilter_.reset();
  const auto& raw = row->rawObject();
  if (auto music = raw.objectAs<QVMusicItem>()) {
    lastSelectedFilter_ = QVAudioFilterProvider::remotMusicFilterWithMusicItem(*music);
    lastSelectedFilter_->setAudioType(4);
    lastSelectedFilter_->setAudioTitle(music->songName());
  } else if (raw.objectAs<JXLibrarySong>()) {
    // Returns here because the filter is made only when the export succeeds; going on would show
    // the failure message.
    confirmLibrarySong(row);
    return;
  } else if (auto service = raw.objectAs<JXServiceSong>()) {
    const double duration = row->playDuration();
    // The length is not known yet. The song is played and nothing is confirmed, so the user has to
    // confirm again.
    if (duration == 0) {
      UIAlertViewRUXI::postAlertWithMessage("正在处理，请稍候...");
      playMusicItem(row);
      return;
    }
    // Too long a service song is refused, unlike a library song, which is clipped.
    if (duration > kLongestServiceSong) {
      UIAlertViewRUXI::postAlertWithMessage("仅支持8分钟以内的音乐");
      return;
    }
    lastSelectedFilter_ = QVAudioFilterProvider::remotMusicFilterWithXiamiSong(service->song());
    // Whole seconds, cut off rather than rounded: 215.7 becomes 215.
    lastSelectedFilter_->setRemoteFilteredAudioLength(static_cast<int64_t>(duration));
    lastSelectedFilter_->setAudioType(2);
    lastSelectedFilter_->setAudioTitle(service->song().name);
  }
  if (lastSelectedFilter_) {
    goCameraController();
  } else {
    // Reached when the row's raw object is none of the three song kinds.
    UIAlertViewRUXI::postAlertWithMessage("生成音频失败！");
  }
}
