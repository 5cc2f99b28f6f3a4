#include "Class/Controllers/Channels/QVTagHotListCell.h"

#include <cmath>
#include <vector>

#include "Class/Controllers/Channels/QVTagHotListCellItem.h"
#include "Class/Controllers/Profile/QVProfileVerifyView.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableCellItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVTagHotListCell::QVTagHotListCell(long style, const std::string& reuseIdentifier,
                                   const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  const double h = item && item->cellHeight() > 0 ? item->cellHeight() : QVTagHotListCellItem::kHeight;
  rankLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 30, h});
  UILabelTheme::setThemeUIType(*rankLabel_, "|Root|Tag|TagHotListCellRankLabel");
  photoImageView_ = std::make_shared<QVTImageView>(ui::Rect{30, 15, 70, 70});
  photoImageView_->setUserInteractionEnabled(true);
  const double textLeft = UIViewTools::right(*photoImageView_) + 10;
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, UIViewTools::top(*photoImageView_), 0, 0});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|Tag|TagHotListCellTitleLabel");
  authorLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, 0, 0});
  UILabelTheme::setThemeUIType(*authorLabel_, "|Root|Tag|TagHotListCellAutorLabel");
  verifyView_ = std::make_shared<QVProfileVerifyView>(ui::Rect{});
  verifyView_->setShowsMicroblogMarks(false);
  favorCountLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, 50, 10});
  UILabelTheme::setThemeUIType(*favorCountLabel_, "|Root|Tag|TagHotListCellFavorLabel");
  playCountLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*playCountLabel_, "|Root|Tag|TagHotListCellPlayCountLabel");
  downloadSateView_ = std::make_shared<ui::ImageView>(ui::Rect{textLeft, 0, 12, 12});
  UIViewTools::setBottom(*downloadSateView_, UIViewTools::bottom(*photoImageView_));
  downloadSateView_->setHidden(true);

  photoImageView_->addSubview(playButton());
  for (const auto& v :
       std::vector<std::shared_ptr<ui::View>>{rankLabel_, photoImageView_, titleLabel_, authorLabel_, verifyView_,
                                              favorCountLabel_, playCountLabel_, downloadSateView_})
    contentView()->addSubview(v);

  downloadObserver_ = fnd::NotificationCenter::defaultCenter().observe(
      kQVCachedFileDownloadFinish, [this](const fnd::Notification& n) { cellItemDownloadFinshed(n); });
}

const std::shared_ptr<QVAudioPlayButton>& QVTagHotListCell::playButton() {
  if (!playButton_) {
    playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 32, 32}, true);
    playButton_->setSpinnerFrame({std::round((32 - 20) / 2.0), std::round((32 - 16) / 2.0), 20, 16});
    UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*playButton_, {-20, -20, -20, -20});
    playButton_->setCenter({70 * 0.5, 70 * 0.5});
    playButton_->setWaveAnimation(false);
    playButton_->setShowWaveAnimation(false);
    playButton_->setType(3);
    playButton_->updateWithPlayerState(0);
    playButton_->addTarget(
        nullptr, "playButtonPressed:", [this](const fnd::ObjectRef& sender) { playButtonPressed(sender); },
        ui::ControlEvent::TouchUpInside);
  }
  return playButton_;
}

void QVTagHotListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto row = std::dynamic_pointer_cast<QVTagHotListCellItem>(item);
  auto post = row ? row->postItem() : nullptr;
  postItem_ = post;
  if (!post) return;
  const double w = row->cellWidth() > 0 ? row->cellWidth() : UIDeviceTools::screenWidth();
  const double h = row->cellHeight();
  rankLabel_->setText(fnd::format("%ld", row->rank()));
  photoImageView_->loadLocalImageWithImageUrl(post->imageUrlS());

  playCountLabel_->setText(fnd::format("%ld", static_cast<long>(post->playedCount())));
  playCountLabel_->sizeToFit();
  UIViewTools::setRight(*playCountLabel_, w - 10);
  UIViewTools::setMiddleY(*playCountLabel_, h * 0.5);

  const double room = UIViewTools::left(*playCountLabel_) - UIViewTools::right(*photoImageView_) - 20;
  UIViewTools::setTop(*titleLabel_, UIViewTools::top(*photoImageView_));
  UIViewTools::setWidth(*titleLabel_, room);
  const std::string title = post->title().value_or("");
  const std::string caption = post->caption().value_or("");
  if (!title.empty()) {
    titleLabel_->setText(title);
    UIViewTools::setHeight(*titleLabel_, NSStringTheme::heightWithThemeUITypeConstrainedWidth(
                                             title, "|Root|Album|TitleLabel", QVTagHotListCellItem::kUnlimitedWidth));
  } else if (!caption.empty()) {
    titleLabel_->setText(caption);
    UIViewTools::setHeight(*titleLabel_, 30);
  } else {
    titleLabel_->setText(kNoDescription);
    UIViewTools::setHeight(*titleLabel_, 15);
  }

  // Only the product's own mark (a display option: the shared author keeps its flags).
  const auto& author = post->author();
  verifyView_->updateWithPersonItem(author);
  authorLabel_->setText(author && author->name() ? *author->name() : std::string());
  authorLabel_->sizeToFit();
  const double authorRoom = room - UIViewTools::width(*verifyView_);
  if (UIViewTools::width(*authorLabel_) > authorRoom) UIViewTools::setWidth(*authorLabel_, authorRoom);
  UIViewTools::setTop(*authorLabel_, UIViewTools::bottom(*titleLabel_) + 8);
  UIViewTools::setMiddleY(*verifyView_, UIViewTools::middleY(*authorLabel_));
  UIViewTools::setLeft(*verifyView_, UIViewTools::right(*authorLabel_));

  favorCountLabel_->setText(fnd::format("%ld喜欢", static_cast<long>(post->likesCount())));
  favorCountLabel_->sizeToFit();
  UIViewTools::setBottom(*favorCountLabel_, UIViewTools::bottom(*photoImageView_) + 2);

  const int64_t state = post->downloadState();
  if (state == 2 || state == 3) {
    downloadSateView_->setImage(ui::Image::imageNamed(state == 2 ? kDownloadingImage : kDownloadedImage));
    downloadSateView_->setHidden(false);
    UIViewTools::setLeft(*downloadSateView_, UIViewTools::left(*authorLabel_));
    UIViewTools::setLeft(*favorCountLabel_, UIViewTools::right(*downloadSateView_) + 5);
  } else {
    downloadSateView_->setHidden(true);
    UIViewTools::setLeft(*favorCountLabel_, UIViewTools::left(*authorLabel_));
  }

  playButton()->updateWithPlayerState(
      static_cast<unsigned long>(QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*row->playingObject())));
}

void QVTagHotListCell::showAvatarOnTableIndexPath(FWTableView&, const ui::IndexPath&) {
  if (postItem_) photoImageView_->loadImageWithImageUrl(postItem_->imageUrlS());
}

void QVTagHotListCell::playButtonPressed(const fnd::ObjectRef& sender) {
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside,
                       postItem_ ? fnd::Value(std::static_pointer_cast<fnd::Object>(postItem_)) : fnd::Value(),
                       kPlayPressed);
}

void QVTagHotListCell::cellItemDownloadFinshed(const fnd::Notification& n) {
  auto row = n.userInfo[kQVCachedFileDownloadFinish].objectAs<CachedPost>();
  if (!row || !postItem_ || !postItem_->qvId()) return;
  if (items::textOrWholeNumberOf(row->qvId()) != postItem_->qvId()) return;
  downloadSateView_->setImage(ui::Image::imageNamed(kDownloadedImage));
}
