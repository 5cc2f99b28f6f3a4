// QVPostRowCell: what the post rows of the channel hot list (QVTagHotListCell)
// and of the album screen (QVPostAlbumCell) share: the post's picture with
// its play button (reported under the row's own selector with the post), the
// title, else the caption, else the row's "no description" text, and the
// offline mark (downloading, downloaded; a finished offline download of the
// row's post switches it to the downloaded picture at once). Each row lays out
// and adds the views itself.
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
class QVTImageView;
namespace ui {
class ImageView;
class Label;
struct Rect;
}  // namespace ui

class QVPostRowCell : public QVDefaultCell, public QVCellImageShowing {
 public:
  static constexpr const char* kDownloadingImage = "album_postItem_downloading";
  static constexpr const char* kDownloadedImage = "album_postItem_downloaded";
  static constexpr double kPhotoSide = 70;

  ~QVPostRowCell() override;
  RUXI_CLASS(QVPostRowCell, QVDefaultCell)

  // The list's image pass: the post's picture, downloaded when missing.
  void showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) override;
  void playButtonPressed(const fnd::ObjectRef& sender);
  void cellItemDownloadFinshed(const fnd::Notification& n);

  const std::shared_ptr<QVPostItem>& postItem() const { return postItem_; }
  const std::shared_ptr<QVAudioPlayButton>& playButton();
  const std::shared_ptr<QVTImageView>& photoImageView() const { return photoImageView_; }
  const std::shared_ptr<ui::ImageView>& downloadSateView() const { return downloadSateView_; }

 protected:
  QVPostRowCell(long style, const std::string& reuseIdentifier, const std::shared_ptr<FWTableCellItem>& item,
                const char* playSelector);
  // The picture (kPhotoSide square at `origin`, tappable, the play button in its middle) and the
  // offline mark at `markLeft` on the picture's bottom line, hidden; the row adds them to its views.
  void makePhotoAndMark(double photoX, double photoY, double markLeft);
  // The row's post (nil: the row shows nothing new).
  void setPostItem(std::shared_ptr<QVPostItem> post) { postItem_ = std::move(post); }
  // The title (`titleHeight` high), else the caption (30), else `none` (15).
  static void showTitleOrCaption(ui::Label& label, const QVPostItem& post, double titleHeight, const std::string& none);
  // The offline mark of a downloading or downloaded post, shown (true), else hidden (false).
  bool showDownloadMark(const QVPostItem& post);

 private:
  const char* playSelector_;
  std::shared_ptr<QVPostItem> postItem_;
  std::shared_ptr<QVAudioPlayButton> playButton_;
  std::shared_ptr<QVTImageView> photoImageView_;
  std::shared_ptr<ui::ImageView> downloadSateView_;
  fnd::NotificationCenter::Token downloadObserver_;
};
