// QVTagHotListCell: one ranked post of a channel's hot list: the rank, the
// post's picture with its play button, the title (else the caption, else
// "暂无描述"), the author with the product's own mark, the likes, the plays at
// the right, and the offline mark (downloading or cached). The play button
// reports qvTagHotListCellPlayButtonPressed: with the post; a finished offline
// download of the row's post switches the mark to the cached picture at once.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "Class/RUXI-Common/Lists/QVCellImageShowing.h"
#include "Class/RUXI-Common/Lists/QVDefaultCell.h"
#include "Platform/Foundation/NotificationCenter.h"

class QVAudioPlayButton;
class QVPostItem;
class QVProfileVerifyView;
class QVTImageView;
namespace ui {
class ImageView;
class Label;
}  // namespace ui

class QVTagHotListCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kPlayPressed = "qvTagHotListCellPlayButtonPressed:";
  static constexpr const char* kNoDescription = "暂无描述";
  static constexpr const char* kDownloadingImage = "album_postItem_downloading";
  static constexpr const char* kDownloadedImage = "album_postItem_downloaded";

  QVTagHotListCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item);
  RUXI_CLASS(QVTagHotListCell, QVDefaultCell)

  void setItem(const std::shared_ptr<FWTableCellItem>& item) override;
  // The list's image pass: the post's picture, downloaded when missing.
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void playButtonPressed(const fnd::ObjectRef& sender);
  void cellItemDownloadFinshed(const fnd::Notification& n);

  const std::shared_ptr<ui::Label>& rankLabel() const { return rankLabel_; }
  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton();
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& authorLabel() const { return authorLabel_; }
  const std::shared_ptr<QVProfileVerifyView>& verifyView() const { return verifyView_; }
  const std::shared_ptr<ui::Label>& favorCountLabel() const { return favorCountLabel_; }
  const std::shared_ptr<ui::Label>& playCountLabel() const { return playCountLabel_; }
  const std::shared_ptr<ui::ImageView>& downloadSateView() const { return downloadSateView_; }
  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }

 private:
  std::shared_ptr<ui::Label> rankLabel_;
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Label> authorLabel_;
  std::shared_ptr<QVProfileVerifyView> verifyView_;
  std::shared_ptr<ui::Label> favorCountLabel_;
  std::shared_ptr<ui::Label> playCountLabel_;
  std::shared_ptr<ui::ImageView> downloadSateView_;
  std::shared_ptr<QVPostItem> postItem_;
  fnd::NotificationCenter::Token downloadObserver_;
};
