// QVOfflineFeedCell: a cached post's row in the offline lists: the thumbnail,
// author, length and caption, the download's progress bar, sizes and speed,
// the pause and continue buttons and the play status (the never-played and
// half-played marks, the wave on the post that played last). The row follows
// the offline manager's download and play-status notifications for its own
// row by itself, so a download or a play changes the visible row without a
// list reload. A left swipe reveals "删除".
//
// Download states: 0 waiting, 1 paused, 2 downloading, 3 cached. The button
// drawn as "download" continues a download, the one drawn as "pause" pauses it.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVRXSwipeCell.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVDarkButtonLabel;
class QVOfflineFeedItem;
class QVProgressBar;
class QVTImageView;
class QVWaveAnimationView;
namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class QVOfflineFeedCell : public QVRXSwipeCell, public QVCellImageShowing {
 public:
  static constexpr const char* kDownloadFailed = "缓存失败，请重新缓存";

  QVOfflineFeedCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  ~QVOfflineFeedCell() override;
  RUXI_CLASS(QVOfflineFeedCell, QVRXSwipeCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;

  void adjustOfflineFeedCellWithDownloadStateOfflineFeedItem(unsigned state,
                                                             const std::shared_ptr<QVOfflineFeedItem>& item);
  void setDataLabelTextWithFileSizeDownloadSizeDownLoadFinishNeedTimeDownloadState(int64_t fileSize,
                                                                                   int64_t downloadSize,
                                                                                   double bytesPerSecond,
                                                                                   unsigned state);
  void updatePlayState(unsigned playState);
  void adjustAccessoryView();

  // The buttons.
  void deleteButtonPressed();
  void pauseButtonPressed();
  void downLoadButtonPressed();

  // The manager's notifications.
  void cellItemDownloadFinshed(const fnd::Notification& n);
  void cellItemDownloadError(const fnd::Notification& n);
  void cellItemDownloading(const fnd::Notification& n);
  void updateCellItemPlayState(const fnd::Notification& n);

  std::shared_ptr<QVOfflineFeedItem> offlineFeedItem() const;
  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::Label>& authorNameLabel() const { return authorNameLabel_; }
  const std::shared_ptr<QVDarkButtonLabel>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& dataLabel() const { return dataLabel_; }
  const std::shared_ptr<ui::Label>& downloadTimeLabel() const { return downloadTimeLabel_; }
  const std::shared_ptr<QVProgressBar>& progressBar() const { return progressBar_; }
  const std::shared_ptr<ui::Button>& downloadButton() const { return downloadButton_; }
  const std::shared_ptr<ui::Button>& pauseButton() const { return pauseButton_; }
  const std::shared_ptr<ui::ImageView>& playStateImageView() const { return playStateImageView_; }
  const std::shared_ptr<QVWaveAnimationView>& waveAnimationView() const { return waveAnimationView_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }

 private:
  // The row of the notification when it is this cell's own row (the same object).
  bool isOwnRow(const fnd::Notification& n, const char* name) const;
  void placeContentLabel(bool noAuthorName);
  double lineHeightOf(const ui::Label& label) const;

  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::Label> authorNameLabel_;
  std::shared_ptr<QVDarkButtonLabel> contentLabel_;
  std::shared_ptr<ui::Label> dataLabel_;
  std::shared_ptr<ui::Label> downloadTimeLabel_;
  std::shared_ptr<QVProgressBar> progressBar_;
  std::shared_ptr<ui::Button> downloadButton_;
  std::shared_ptr<ui::Button> pauseButton_;
  std::shared_ptr<ui::ImageView> playStateImageView_;
  std::shared_ptr<QVWaveAnimationView> waveAnimationView_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::vector<fnd::NotificationCenter::Token> observers_;
};
