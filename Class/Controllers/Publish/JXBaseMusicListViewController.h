// JXBaseMusicListViewController: the base of the lists on which a user picks a
// piece of music as the post's sound instead of recording one. It owns the
// bottom bar (cancel, "选择音乐", confirm), the chosen and the previewed rows,
// the preview player and its state in the rows, and on confirm turns the chosen
// music into the job's sound choice (type 4 server music, 3 a device-library
// song cut to at most 360 s into "<MD5 of its name>.caf" in the job's folder
// with its artwork beside it, 2 a music-service song of at most 480 s) and
// pushes the cover screen.
//
// Threading: main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/Publish/QVPublishPlayer.h"
#include "Class/RUXI-Common/Lists/JXBaseTableViewController.h"
#include "Platform/Foundation/Error.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Media/MusicLibrary.h"

class JXOneMusicCellItem;
class JXPublishCameraViewController;
class QVAudioFilterItem;
class QVPostSession;

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class JXBaseMusicListViewController : public JXBaseTableViewController, public QVPublishPlayerDelegate {
 public:
  RUXI_CLASS(JXBaseMusicListViewController, JXBaseTableViewController)
  static constexpr double kLongestLibrarySong = 360;
  static constexpr double kLongestServiceSong = 480;

  JXBaseMusicListViewController();
  explicit JXBaseMusicListViewController(std::shared_ptr<QVPostSession> session);

  void initSettings() override;
  void addGlobalNotification() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void updateNavigationBar(bool animated) override;
  void cellDidSelectWithTableViewCellItemCellDidSelectRowAtIndexPath(ui::TableView& tableView, const ItemRef& item,
                                                                     const std::shared_ptr<ui::TableViewCell>& cell,
                                                                     const ui::IndexPath& path) override;
  bool respondsToCellActionSelector(std::string_view selector) const override;
  void performCellActionSelector(std::string_view selector, const fnd::Value& info) override;

  void setupSession();
  virtual void didSelectMusic() {}
  void updateUIWhenAppear();
  void reloadCurrentPlayItemForPlaying(bool playing);
  virtual void musicTickCellPlayWithInfo(const fnd::Value& info);
  void publishPlayerStop(const fnd::Notification& n);
  void audioPlayerStateChanged(QVPublishPlayer& player, long state) override;
  void cancelButtonAction();
  void confrimButtonAction();
  void goCameraControllerWithDuration(double seconds);
  void goCameraController();
  void showWithStatus(const std::string& status);
  void didConvertWithErrorAlterShow(const fnd::ErrorRef& error, bool alterShow);
  void didSelectAudioPathMpMediaItem(const std::string& path, const media::MediaItem& song);
  void resetSelectMusic();
  // The music-service list plays the row to learn its length.
  virtual void playMusicItem(const std::shared_ptr<JXOneMusicCellItem>& row) {}

  const std::shared_ptr<QVPostSession>& session() const { return session_; }
  const std::shared_ptr<QVPublishPlayer>& player();
  const std::shared_ptr<JXOneMusicCellItem>& currentCellItem() const { return currentCellItem_; }
  void setCurrentCellItem(std::shared_ptr<JXOneMusicCellItem> r) { currentCellItem_ = std::move(r); }
  const std::shared_ptr<JXOneMusicCellItem>& currentPlayCellItem() const { return currentPlayCellItem_; }
  void setCurrentPlayCellItem(std::shared_ptr<JXOneMusicCellItem> r) { currentPlayCellItem_ = std::move(r); }
  const std::shared_ptr<QVAudioFilterItem>& lastSelectedFilter() const { return lastSelectedFilter_; }
  const std::optional<std::string>& currentAudioId() const { return currentAudioId_; }
  void setCurrentAudioId(std::optional<std::string> id) { currentAudioId_ = std::move(id); }
  void setLocalAudioId(std::optional<std::string> id) { localAudioId_ = std::move(id); }
  void setRemoteAudioId(std::optional<std::string> id) { remoteAudioId_ = std::move(id); }
  bool onlineShow() const { return onlineShow_; }
  void setOnlineShow(bool v) { onlineShow_ = v; }
  const std::shared_ptr<ui::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<ui::Button>& confrimButton() const { return confrimButton_; }
  const std::shared_ptr<JXPublishCameraViewController>& cameraViewController() const { return cameraViewController_; }
  // The rows, in order.
  std::vector<std::shared_ptr<JXOneMusicCellItem>> musicRows() const;

 protected:
  long indexOfRow(const std::shared_ptr<JXOneMusicCellItem>& row) const;
  void reloadRow(const std::shared_ptr<JXOneMusicCellItem>& row);

 private:
  void confirmLibrarySong(const std::shared_ptr<JXOneMusicCellItem>& row);

  std::shared_ptr<QVPostSession> session_;
  std::shared_ptr<QVPublishPlayer> player_;
  std::shared_ptr<JXOneMusicCellItem> currentCellItem_;
  std::shared_ptr<JXOneMusicCellItem> currentPlayCellItem_;
  std::shared_ptr<QVAudioFilterItem> lastSelectedFilter_;
  std::optional<std::string> currentAudioId_, localAudioId_, remoteAudioId_;
  bool onlineShow_ = false;
  std::shared_ptr<ui::ImageView> barView_;
  std::shared_ptr<ui::Button> cancelButton_;
  std::shared_ptr<ui::Button> confrimButton_;
  std::shared_ptr<JXPublishCameraViewController> cameraViewController_;
  std::vector<fnd::NotificationCenter::Token> observers_;
};
