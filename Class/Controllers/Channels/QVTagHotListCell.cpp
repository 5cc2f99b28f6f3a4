/*
 * Creates the row's labels once and, on each fill, lays them out around the texts' measured sizes.
 * The play count at the right is sized first, because its left edge decides how much room the
 * title and author get. The author line then hangs below the title, while the likes line is tied
 * to the photo's bottom. The photo, play button and offline mark come from QVPostRowCell.
 */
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
    : QVPostRowCell(style, reuseIdentifier, item, kPlayPressed) {
  // Without an item height the rank label, which spans the whole row, takes the default row
  // height.
  const double h = item && item->cellHeight() > 0 ? item->cellHeight() : QVTagHotListCellItem::kHeight;
  rankLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 30, h});
  UILabelTheme::setThemeUIType(*rankLabel_, "|Root|Tag|TagHotListCellRankLabel");
  // The texts start 10 points after the photo, which begins at 30. makePhotoAndMark comes first
  // because the photo is dereferenced for the title's top.
  const double textLeft = 30 + kPhotoSide + 10;
  makePhotoAndMark(30, 15, textLeft);
  const auto& photo = photoImageView();
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, UIViewTools::top(*photo), 0, 0});
  UILabelTheme::setThemeUIType(*titleLabel_, "|Root|Tag|TagHotListCellTitleLabel");
  authorLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, 0, 0});
  // Sized to fit on every fill: one line, or a longer text would wrap in the last one's width.
  UILabelTheme::setThemeUIType(*authorLabel_, "|Root|Tag|TagHotListCellAutorLabel");
  authorLabel_->setNumberOfLines(1);
  verifyView_ = std::make_shared<QVProfileVerifyView>(ui::Rect{});
  verifyView_->setShowsMicroblogMarks(false);
  favorCountLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, 50, 10});
  UILabelTheme::setThemeUIType(*favorCountLabel_, "|Root|Tag|TagHotListCellFavorLabel");
  favorCountLabel_->setNumberOfLines(1);
  playCountLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  UILabelTheme::setThemeUIType(*playCountLabel_, "|Root|Tag|TagHotListCellPlayCountLabel");
  playCountLabel_->setNumberOfLines(1);

  // The button is a child of the photo, so it moves with it and its frame is in the photo's
  // coordinates.
  photo->addSubview(playButton());
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{rankLabel_, photo, titleLabel_, authorLabel_, verifyView_,
                                                              favorCountLabel_, playCountLabel_, downloadSateView()})
    contentView()->addSubview(v);
}

void QVTagHotListCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  setAccessoryView(nullptr);
  auto row = std::dynamic_pointer_cast<QVTagHotListCellItem>(item);
  auto post = row ? row->postItem() : nullptr;
  // Called before the null check, so the base also hears of a row without a post.
  setPostItem(post);
  if (!post) return;
  const auto& photo = photoImageView();
  const double w = row->cellWidth() > 0 ? row->cellWidth() : UIDeviceTools::screenWidth();
  const double h = row->cellHeight();
  rankLabel_->setText(fnd::format("%ld", row->rank()));
  photo->loadLocalImageWithImageUrl(post->imageUrlS());

  // Must be fitted and placed before the room is computed, which reads this label's left edge.
  playCountLabel_->setText(fnd::format("%ld", static_cast<long>(post->playedCount())));
  playCountLabel_->sizeToFit();
  UIViewTools::setRight(*playCountLabel_, w - 10);
  UIViewTools::setMiddleY(*playCountLabel_, h * 0.5);

  // The 20 is the 10-point gap after the photo plus 10 before the count. With the photo ending at
  // 100 and a 40-point count in a 320-point row, the count starts at 270 and the room is 150.
  const double room = UIViewTools::left(*playCountLabel_) - UIViewTools::right(*photo) - 20;
  UIViewTools::setTop(*titleLabel_, UIViewTools::top(*photo));
  UIViewTools::setWidth(*titleLabel_, room);
  // Measured at a width no line reaches, so a title longer than the room still counts as one line
  // high; an empty title counts as 0.
  const std::string title = post->title().value_or("");
  const double titleHeight = title.empty()
                                 ? 0
                                 : NSStringTheme::heightWithThemeUITypeConstrainedWidth(
                                       title, "|Root|Album|TitleLabel", QVTagHotListCellItem::kUnlimitedWidth);
  showTitleOrCaption(*titleLabel_, *post, titleHeight, kNoDescription);

  // Only the product's own mark (a display option: the shared author keeps its flags).
  const auto& author = post->author();
  verifyView_->updateWithPersonItem(author);
  authorLabel_->setText(author && author->name() ? *author->name() : std::string());
  authorLabel_->sizeToFit();
  // The mark follows the name on the same line, so its width is taken off, and it has to be
  // updated first. With a room of 150 and a 20-point mark, the name is cut at 130.
  const double authorRoom = room - UIViewTools::width(*verifyView_);
  if (UIViewTools::width(*authorLabel_) > authorRoom) UIViewTools::setWidth(*authorLabel_, authorRoom);
  // Depends on the title's final bottom; the mark is then placed from the author label's final
  // frame, after any narrowing.
  UIViewTools::setTop(*authorLabel_, UIViewTools::bottom(*titleLabel_) + 8);
  UIViewTools::setMiddleY(*verifyView_, UIViewTools::middleY(*authorLabel_));
  UIViewTools::setLeft(*verifyView_, UIViewTools::right(*authorLabel_));

  favorCountLabel_->setText(fnd::format("%ld喜欢", static_cast<long>(post->likesCount())));
  favorCountLabel_->sizeToFit();
  UIViewTools::setBottom(*favorCountLabel_, UIViewTools::bottom(*photo) + 2);

  // Both branches set the likes' left edge, since a reused cell may still have the other one's.
  // With the author at 110 and a 14-point mark, the likes start at 129.
  if (showDownloadMark(*post)) {
    UIViewTools::setLeft(*downloadSateView(), UIViewTools::left(*authorLabel_));
    UIViewTools::setLeft(*favorCountLabel_, UIViewTools::right(*downloadSateView()) + 5);
  } else {
    UIViewTools::setLeft(*favorCountLabel_, UIViewTools::left(*authorLabel_));
  }

  // Reads the player's current state at fill time; later changes arrive through
  // QVTagHotListCellItem::playerStateDidChange.
  playButton()->updateWithPlayerState(
      static_cast<unsigned long>(QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*row->playingObject())));
}
