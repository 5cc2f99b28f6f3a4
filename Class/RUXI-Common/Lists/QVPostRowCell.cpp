/*
 * Gives post rows their picture, play button, text and offline mark, leaving layout to the
 * subclass. The subclass must call makePhotoAndMark before the image pass or showDownloadMark
 * runs, as both use views made there. The image pass, the play press and the download notification
 * then all work on the post last given to setPostItem.
 */
#include "Class/RUXI-Common/Lists/QVPostRowCell.h"

#include <cmath>

#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"

// playSelector is kept as a bare pointer, so it must point to text that outlives the cell, such as
// a literal.
QVPostRowCell::QVPostRowCell(long style, const std::string& reuseIdentifier,
                             const std::shared_ptr<FWTableCellItem>& item, const char* playSelector)
    : QVDefaultCell(style, reuseIdentifier, item), playSelector_(playSelector) {
  // The callback holds a bare this, so the observation must not outlast the cell.
  downloadObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVCachedFileDownloadFinish, [this](const fnd::Notification& n) { cellItemDownloadFinshed(n); });
}

QVPostRowCell::~QVPostRowCell() = default;

void QVPostRowCell::makePhotoAndMark(double photoX, double photoY, double markLeft) {
  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{photoX, photoY, kPhotoSide, kPhotoSide});
  photoImageView_->setUserInteractionEnabled(true);
  downloadSateView_ = std::make_shared<ui::ImageView>(ui::Rect{markLeft, 0, 12, 12});
  // The 0 above is provisional: with photoY 15 the picture ends at 85, so the 12-high mark moves
  // to 73.
  UIViewTools::setBottom(*downloadSateView_, UIViewTools::bottom(*photoImageView_));
  downloadSateView_->setHidden(true);
}

// Made on the first call and kept. It is not added to a view here; its centre of (35, 35) is in
// the picture's own coordinates.
const std::shared_ptr<QVAudioPlayButton>& QVPostRowCell::playButton() {
  if (!playButton_) {
    playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 32, 32}, true);
    // Centres the 20 by 16 spinner in the 32-point button, at x 6 and y 8.
    playButton_->setSpinnerFrame({std::round((32 - 20) / 2.0), std::round((32 - 16) / 2.0), 20, 16});
    // Negative insets widen the touch area by 20 points a side, from 32 to 72, enough to cover the
    // 70-point picture.
    UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*playButton_, {-20, -20, -20, -20});
    playButton_->setCenter({kPhotoSide / 2, kPhotoSide / 2});
    playButton_->setWaveAnimation(false);
    playButton_->setShowWaveAnimation(false);
    playButton_->setType(3);
    playButton_->updateWithPlayerState(0);
    // The button is the row's own: it cannot outlive it.
    playButton_->addTarget(
        nullptr, "playButtonPressed:", [this](const fnd::ObjectRef& sender) { playButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
  }
  return playButton_;
}

void QVPostRowCell::showTitleOrCaption(ui::Label& label, const QVPostItem& post, double titleHeight,
                                       const std::string& none) {
  // A missing title and an empty one are treated alike, so either lets the caption through.
  const std::string title = post.title().value_or("");
  const std::string caption = post.caption().value_or("");
  if (!title.empty()) {
    label.setText(title);
    UIViewTools::setHeight(label, titleHeight);
  } else if (!caption.empty()) {
    label.setText(caption);
    UIViewTools::setHeight(label, 30);
  } else {
    label.setText(none);
    UIViewTools::setHeight(label, 15);
  }
}

bool QVPostRowCell::showDownloadMark(const QVPostItem& post) {
  const int64_t state = post.downloadState();
  if (state == 2 || state == 3) {
    downloadSateView_->setImage(ui::Image::imageNamed(state == 2 ? kDownloadingImage : kDownloadedImage));
    downloadSateView_->setHidden(false);
    return true;
  }
  // Other states must hide the mark, or a reused cell would keep the one from its last post.
  downloadSateView_->setHidden(true);
  return false;
}

void QVPostRowCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  if (postItem_) photoImageView_->loadImageWithImageUrl(postItem_->imageUrlS());
}

void QVPostRowCell::playButtonPressed(const fnd::ObjectRef& sender) {
  // Without a post the press is still reported, with an empty value.
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside,
                       postItem_ ? fnd::Value(std::static_pointer_cast<fnd::Object>(postItem_)) : fnd::Value(),
                       playSelector_);
}

void QVPostRowCell::cellItemDownloadFinshed(const fnd::Notification& n) {
  auto row = n.userInfo[kQVCachedFileDownloadFinish].objectAs<CachedPost>();
  // The notification may concern a post of another row, so a row without a post or id drops out
  // before the ids are compared.
  if (!row || !postItem_ || !postItem_->qvId()) return;
  if (items::textOrWholeNumberOf(row->qvId()) != postItem_->qvId()) return;
  // Only the picture changes; whether the mark is visible stays as showDownloadMark left it.
  downloadSateView_->setImage(ui::Image::imageNamed(kDownloadedImage));
}
