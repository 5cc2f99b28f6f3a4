/*
 * Lays out and fills the row of one post in an album, and the row whose button ends editing. The
 * constructor fixes the parts that never move; setItem then sets heights, texts and the positions
 * that depend on them, working from the author down to the counts. Heights come measured from the
 * QVPostAlbumCellItem, so its text width and themes must match those of the labels. Neither cell
 * acts on a button itself: presses are reported by selector name for the list to handle.
 */
#include "Class/Controllers/Albums/QVPostAlbumCell.h"

#include <cmath>

#include "Class/Controllers/Albums/QVPostAlbumCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/ItemReads.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableViewCell.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Database/CachedPost.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr double kPhotoInset = 15;

// An item that is missing or has no width yet falls back to the screen's width.
double rowCellWidth(const std::shared_ptr<FWTableCellItem>& item) {
  return item && item->cellWidth() > 0 ? item->cellWidth() : UIDeviceTools::screenWidth();
}

}  // namespace

QVPostAlbumCell::QVPostAlbumCell(long style, const std::string& reuseIdentifier,
                                 const std::shared_ptr<FWTableCellItem>& item)
    : QVPostRowCell(style, reuseIdentifier, item, kPlayPressed) {
  const double textWidth = QVPostAlbumCellItem::textWidth();
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  setUserInteractionEnabled(true);

  playStateFlag_ = std::make_shared<ui::View>(ui::Rect{0, 15, 3, 70});
  playStateFlag_->setBackgroundColor(UIColorRUXI::ruxiRedColor());
  playStateFlag_->setHidden(true);

  const double textLeft = kPhotoInset + kPhotoSide + 10;
  // Comes before the photo is read below. The text column starts 10 to the right of the photo, at
  // 15 + kPhotoSide + 10.
  makePhotoAndMark(kPhotoInset, kPhotoInset, textLeft);
  const auto& photo = photoImageView();

  // Author and title start with no height; setItem gives them the heights measured for the post,
  // then moves the title below the author.
  authorLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, kPhotoInset, textWidth, 0});
  UILabelTheme::setThemeUIType(*authorLabel_, QVPostAlbumCellItem::kAuthorTheme);
  titleLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, authorLabel_->frame().maxY() + 5, textWidth, 0});
  UILabelTheme::setThemeUIType(*titleLabel_, QVPostAlbumCellItem::kTitleTheme);
  playCountLabel_ = std::make_shared<ui::Label>(ui::Rect{textLeft, 0, 50, 10});
  favorCountLabel_ = std::make_shared<ui::Label>(ui::Rect{playCountLabel_->frame().maxX() + 15, 0, 50, 10});
  // Sized to fit on every fill: one line, or a longer text would wrap in the last one's width.
  UILabelTheme::setThemeUIType(*playCountLabel_, "|Root|Feeds|DateLabel");
  playCountLabel_->setNumberOfLines(1);
  UILabelTheme::setThemeUIType(*favorCountLabel_, "|Root|Feeds|DateLabel");
  favorCountLabel_->setNumberOfLines(1);

  // Sits at the right end: in a cell 320 wide it starts at 260. It begins hidden, and neither
  // setItem nor showPlayerState touches that, so a reused cell keeps whatever was last set on it.
  editView_ = std::make_shared<ui::View>(ui::Rect{rowCellWidth(item) - 60, 0, 60, 100});
  UIViewTools::setMiddleY(*editView_, 50);
  editView_->setHidden(true);
  // Runs from 40 to 60, centred on the view's middle at 50; the button starts at 1 to leave room
  // for it.
  auto line = std::make_shared<ui::View>(ui::Rect{0, 40, 1, 20});
  line->setBackgroundColor(UIColorRUXI::ruxiRedColor());
  editButton_ = std::make_shared<ui::Button>(ui::Rect{1, 0, 58, 100});
  editButton_->setTitle(fnd::localizedString("编辑"), ui::ControlState::Normal);
  editButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  editButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontLarge());
  editButton_->addTarget(
      nullptr, "editButtonPressed:",
      // The buttons are the row's own: they cannot outlive it.
      [this](const fnd::ObjectRef& sender) { editButtonPressed(sender); }, ui::ControlEvent::TouchUpInside);

  contentView()->addSubview(downloadSateView());
  contentView()->addSubview(playStateFlag_);
  contentView()->addSubview(photo);
  // The play button is a child of the photo, so its frame counts from the photo's corner, not the
  // cell's.
  photo->addSubview(playButton());
  contentView()->addSubview(authorLabel_);
  contentView()->addSubview(titleLabel_);
  contentView()->addSubview(playCountLabel_);
  contentView()->addSubview(favorCountLabel_);
  // Added after the labels so that it lies over them when shown.
  contentView()->addSubview(editView_);
  editView_->addSubview(line);
  editView_->addSubview(editButton_);
}

void QVPostAlbumCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  auto row = std::dynamic_pointer_cast<QVPostAlbumCellItem>(item);
  auto post = row ? row->postItem() : nullptr;
  // Set even when null, so that a reused cell does not go on reporting its former post.
  setPostItem(post);
  if (!post) return;
  photoImageView()->loadLocalImageWithImageUrl(post->imageUrlS());

  authorLabel_->setText(post->author() ? post->author()->name().value_or("") : "");
  // The height must be set before the title is placed, since the title hangs from the author's
  // bottom edge: an author 16 high ends at 31 and puts the title at 36.
  UIViewTools::setHeight(*authorLabel_, row->authorHeight());

  showTitleOrCaption(*titleLabel_, *post, row->titleHeight(), fnd::localizedString(kNoTitle));
  UIViewTools::setTop(*titleLabel_, authorLabel_->frame().maxY() + 5);

  // The play count makes room for the offline mark when there is one, else lines up with the
  // author. Both branches set the left edge, because a reused cell may come from the other case.
  if (showDownloadMark(*post)) {
    UIViewTools::setLeft(*playCountLabel_, downloadSateView()->frame().maxX() + 5);
  } else {
    UIViewTools::setLeft(*playCountLabel_, authorLabel_->frame().x());
  }

  const double bottom = photoImageView()->frame().maxY() + 2;
  playCountLabel_->setText(fnd::format("%ld播放", post->playedCount()));
  // Sizing comes before placing: the bottom edge depends on the label's new height, and the like
  // count's left edge on this label's new width.
  playCountLabel_->sizeToFit();
  UIViewTools::setBottom(*playCountLabel_, bottom);
  favorCountLabel_->setText(fnd::format("%ld喜欢", post->likesCount()));
  favorCountLabel_->sizeToFit();
  UIViewTools::setLeft(*favorCountLabel_, playCountLabel_->frame().maxX() + 10);
  UIViewTools::setBottom(*favorCountLabel_, bottom);

  // The state is asked for at each fill, so a row scrolled back into view shows what the player is
  // doing now.
  showPlayerState(
      static_cast<unsigned long>(QVTFeedPlayer::getInstance()->playerPlayStateWithObject(*row->playingObject())));
}

// The button follows every state, while the red bar changes only on some: 2 and 3 show it, 0 hides
// it, and any other value leaves it as it was.
void QVPostAlbumCell::showPlayerState(unsigned long state) {
  playButton()->updateWithPlayerState(state);
  if (state == 2 || state == 3)
    playStateFlag_->setHidden(false);
  else if (state == 0)
    playStateFlag_->setHidden(true);
}

void QVPostAlbumCell::editButtonPressed(const fnd::ObjectRef& sender) {
  // Without a post the press is still reported, with an empty value as user info.
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside,
                       postItem() ? fnd::Value(std::static_pointer_cast<fnd::Object>(postItem())) : fnd::Value(),
                       kEditPressed);
}

// ---- The cancel-edit row -------------------------------------------------------------------------

QVPostAlbumCancelEditCell::QVPostAlbumCancelEditCell(long style, const std::string& reuseIdentifier,
                                                     const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultCell(style, reuseIdentifier, item) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setUserInteractionEnabled(true);
  cancelButton_ = std::make_shared<ui::Button>(ui::Rect{});
  cancelButton_->setTitle(fnd::localizedString(kTitle), ui::ControlState::Normal);
  cancelButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  cancelButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontLarge());
  // The 10 at each end stays unstretched, so the button's ends keep their shape at any title
  // width. Without the image the button is just its red title.
  if (auto image = ui::Image::imageNamed("album_edit_btn"))
    cancelButton_->setBackgroundImage(image->resizable({0, 10, 0, 10}, ui::Image::ResizingMode::Stretch),
                                      ui::ControlState::Normal);
  cancelButton_->setContentEdgeInsets({5, 10, 5, 10});
  // Title, font and insets all feed into this size, so they are set first; the middle and right
  // edge are placed after it, because both depend on the size.
  cancelButton_->sizeToFit();
  const double height = item ? item->cellHeight() : 50;
  // The button sits 2 below the row's middle: in the default height of 50 its centre is at 27.
  UIViewTools::setMiddleY(*cancelButton_, height / 2 + 2);
  UIViewTools::setRight(*cancelButton_, rowCellWidth(item) - 15);
  cancelButton_->addTarget(
      nullptr, "cancelEditButtonPressed:", [this](const fnd::ObjectRef& sender) { cancelEditButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);
  contentView()->addSubview(cancelButton_);
}

void QVPostAlbumCancelEditCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultCell::setItem(item);
  // Cleared after the base call, so that no accessory set there for the item stays on this row.
  setAccessoryView(nullptr);
  setAccessoryType(ui::TableViewCellAccessoryType::None);
}

void QVPostAlbumCancelEditCell::cancelEditButtonPressed(const fnd::ObjectRef& sender) {
  // Carries no user info, as leaving the edit mode concerns the whole list and not one post.
  reportSelectorAction(sender, ui::ControlEvent::TouchUpInside, fnd::Value(), kCancelPressed);
}
