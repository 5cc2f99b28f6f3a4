/*
 * Builds a compact post row whose geometry is set at construction from the first item's flags,
 * then refills it for each item it is given. setItem takes the texts and picture from the post,
 * the offline state from the file manager and the playing state from the shared player, and
 * settles the play mark last because the player's state and the post's heard state both bear on
 * it. Button presses are passed on through reportSelectorAction; nothing here changes the post.
 * showAvatarOnTableIndexPath asks for the same picture through the full loading call.
 */
#include "Class/Controllers/Feeds/QVSimplePostFeedCell.h"

#include <cmath>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVDarkButtonLabel.h"
#include "Class/Controllers/RUXI-Common/QVPostListCacheButton.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVAudioItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostDecoratorItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/ResourceLoader/QVOfflineFileManager.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

QVSimplePostFeedCell::QVSimplePostFeedCell(long style, const std::string& reuseIdentifier,
                                           const std::shared_ptr<FWTableCellItem>& item)
    : QVDefaultLargeWithOperationCell(style, reuseIdentifier, item) {
  // A null item or one of another class reads as false for all three flags, which gives the layout
  // with title, cache button and delete button.
  auto postItem = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
  const bool cacheHidden = postItem && postItem->cacheButtonHidden();
  const bool titleHidden = postItem && postItem->titleHidden();
  const bool unreadSupport = postItem && postItem->unreadSupport();
  const double screenWidth = UIDeviceTools::screenWidth();
  auto& content = defaultContentView();
  auto& operation = defaultOperationView();

  // Hiding the cache button frees 40 points: at a screen width of 320 the content is 200 wide
  // instead of 160. setEditing compares against this exact width, so the two must change together.
  UIViewTools::setWidth(*content, cacheHidden ? screenWidth - 120 : screenWidth - 160);
  auto& words = contentCharactersView();
  words->setFrame(ui::Rect{0, 0, screenWidth - 120, 15});
  UIViewTools::setBottom(*words, UIViewTools::height(*content) + 4);

  auto& title = contentTitleLabel();
  title->setFrame(ui::Rect{0, 0, UIViewTools::width(*content) - 10, 0});
  UILabelTheme::setThemeUIType(*title, "|Root|Feeds|SimplePostTitleLabel");
  UIViewTools::setHeight(*title, std::ceil(title->font() ? title->font()->lineHeight() : 0));
  title->setHidden(titleHidden);

  contentLabel_ = std::make_shared<QVDarkButtonLabel>(ui::Rect{0, 5, UIViewTools::width(*title), 0});
  UILabelTheme::setThemeUIType(
      *contentLabel_, titleHidden ? "|Root|Feeds|SimplePostDetailLabel" : "|Root|Feeds|SimplePostDetailShortLabel");
  // Without a title the caption starts at 5; otherwise it follows the title's measured height,
  // which must therefore be set first.
  UIViewTools::setTop(*contentLabel_, titleHidden ? 5 : UIViewTools::bottom(*title) + 2);

  // The buttons are the row's own: they cannot outlive it.
  cacheButton_ = std::make_shared<QVPostListCacheButton>(
      ui::Rect{UIViewTools::width(*operation) - 39, std::floor((UIViewTools::height(*operation) - 40) / 2), 40, 40});
  cacheButton_->addTarget(
      nullptr, "cacheButtonPressed:", [this](const fnd::ObjectRef& s) { cacheButtonPressed(s); },
      ui::ControlEvent::TouchUpInside);
  cacheButton_->setHidden(cacheHidden);

  const double indicatorTop = std::floor((UIViewTools::height(*operation) - 20) / 2);
  // The wave and the play mark share one place at the title's right edge; setItem shows at most
  // one of them.
  waveAnimationView_ = std::make_shared<QVWaveAnimationView>(ui::Rect{UIViewTools::right(*title), indicatorTop, 16, 20},
                                                             UIColorRUXI::ruxiRedColor());
  playStateImageView_ = std::make_shared<ui::ImageView>(ui::Rect{UIViewTools::right(*title), indicatorTop, 20, 20});
  UIImageViewTheme::setThemeUIType(*playStateImageView_, "|Root|Offline|NeverPlayedState");
  playStateImageView_->setHidden(true);

  const double cellWidth = item ? item->cellWidth() : screenWidth;
  const double cellHeight = item ? item->cellHeight() : 100;
  markButton_ = std::make_shared<ui::Button>(ui::Rect{cellWidth + 40, 0, 80, cellHeight}, ui::ButtonType::Custom);
  // The action is wired once, from the first item, whereas setItem picks the button's title from
  // the current one. A cell should thus be reused only for items with the same unreadSupport.
  if (unreadSupport) {
    UIButtonTheme::setThemeUIType(*markButton_, "|Root|Comment|ComplaintButton");
    markButton_->addTarget(
        nullptr, "markButtonPressed:", [this](const fnd::ObjectRef& s) { markButtonPressed(s); },
        ui::ControlEvent::TouchUpInside);
  } else {
    UIButtonTheme::setThemeUIType(*markButton_, "|Root|Comment|DeleteButton");
    markButton_->addTarget(
        nullptr, "deleteButtonPressed:", [this](const fnd::ObjectRef& s) { deleteButtonPressed(s); },
        ui::ControlEvent::TouchUpInside);
  }

  content->addSubview(contentLabel_);
  content->addSubview(waveAnimationView_);
  content->addSubview(playStateImageView_);
  operation->addSubview(cacheButton_);
  containerView()->addSubview(markButton_);
}

QVSimplePostFeedCell::~QVSimplePostFeedCell() = default;

std::shared_ptr<QVPostItem> QVSimplePostFeedCell::offlinePostItem() const {
  auto item = cellItem();
  auto entry = item ? item->as<QVPostFeedItem>() : nullptr;
  return entry ? entry->postItem() : nullptr;
}

void QVSimplePostFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVDefaultLargeWithOperationCell::setItem(item);
  auto postItem = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
  auto post = postItem ? postItem->postItem() : nullptr;
  if (!post) return;
  photoImageView()->loadLocalImageWithImageUrl(post->imageUrlS());
  const std::string authorName = post->author() && post->author()->name() ? *post->author()->name() : std::string();
  contentTitleLabel()->setText(authorName);

  // The first non-empty of caption and captionEx wins; the author's name stands in only where the
  // title is hidden, so it does not appear twice.
  std::string caption;
  if (post->caption() && !post->caption()->empty()) {
    caption = *post->caption();
  } else if (post->captionEx() && !post->captionEx()->empty()) {
    caption = *post->captionEx();
  } else if (postItem->titleHidden()) {
    caption = authorName;
  }
  const double length = post->audioItem() ? static_cast<double>(post->audioItem()->length()) : 0;
  const std::string summary = NSStringRUXI::stringWithRXAudioLength(length);
  contentLabel_->setSummary(summary, caption);
  // The height has to be measured with the same theme, summary, caption and width that the label
  // draws with, or the text would be cut off or leave a gap.
  UIViewTools::setHeight(*contentLabel_,
                         QVDarkButtonLabel::heightWithThemeUIType(contentLabel_->themeType(), summary, caption,
                                                                  UIViewTools::width(*contentLabel_)));

  auto& words = contentCharactersView();
  words->setAllLineImageViewGray();
  auto when = std::make_shared<QVUICharacter>(
      post->createTime() ? NSStringRUXI::stringWithRXDate(*post->createTime()) : std::string(),
      "|Root|Feeds|HalfPlainButton", 15, 0, 0, 0, 0);
  words->setValuesWithCharacters({when});

  updateUIWithCachedPostDownloadState(
      static_cast<unsigned long>(QVOfflineFileManager::getInstance()->cachePostStateWithPostItem(post.get())));
  // A post whose mute() is true hides the button even where the item allows it.
  cacheButton_->setHidden(postItem->cacheButtonHidden() || post->mute());

  auto player = QVTFeedPlayer::getInstance();
  const int state = player->playerPlayStateWithObject(*postItem->playingObject());
  // Any state but 0 means the player holds this row's object; a paused one keeps the wave visible
  // but still.
  if (state != 0) {
    waveAnimationView_->setHidden(false);
    waveAnimating_ = state != QVTAudioPlayer::Paused;
    if (waveAnimating_) {
      waveAnimationView_->beginAnimation();
    } else {
      waveAnimationView_->stopAnimation();
    }
    playStateImageView_->setHidden(true);
  } else {
    waveAnimationView_->setHidden(true);
    waveAnimationView_->stopAnimation();
    waveAnimating_ = false;
    // Only a provisional choice: the unread handling below can still hide the mark, but never
    // shows it again.
    playStateImageView_->setHidden(postItem->didUseCachedResponse());
  }

  // Values 2 and 1 swap the picture and leave visibility as set above, so a playing row still
  // shows only its wave; other values hide the mark. With playState 1, an idle player and no
  // cached response, the mark shows and the button offers to mark the post heard; with 3 the mark
  // is hidden and the button offers the reverse. A missing decorator counts as 0: no mark, and the
  // title for marking as heard.
  if (postItem->unreadSupport()) {
    auto decorator = post->decoratorItemAs<QVPostDecoratorItem>();
    const int64_t playState = decorator ? decorator->playState() : 0;
    if (playState == 2) {
      UIImageViewTheme::setThemeUIType(*playStateImageView_, "|Root|Offline|PlayedHalfState");
    } else if (playState == 1) {
      UIImageViewTheme::setThemeUIType(*playStateImageView_, "|Root|Offline|NeverPlayedState");
    } else {
      playStateImageView_->setHidden(true);
    }
    markButton_->titleLabel()->setTextAlignment(ui::TextAlignment::Center);
    markButton_->setTitle(playState != 3 ? "标为已听" : "标为未听", ui::ControlState::Normal);
  } else {
    playStateImageView_->setHidden(true);
    markButton_->setTitle("删除", ui::ControlState::Normal);
  }
}

// The row is looked up in the table's list by row number alone. The bounds check must come before
// the unsigned cast, which would turn a negative row into a huge index.
void QVSimplePostFeedCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto items = table.items();
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto item = FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]);
  auto entry = item ? item->as<QVPostFeedItem>() : nullptr;
  if (entry && entry->postItem()) photoImageView()->loadImageWithImageUrl(entry->postItem()->imageUrlS());
}

void QVSimplePostFeedCell::setEditing(bool editing, bool animated) {
  QVDefaultLargeWithOperationCell::setEditing(editing, animated);
  const double screenWidth = UIDeviceTools::screenWidth();
  // Lets through only the width given when the cache button is hidden. At 320 the title then
  // narrows from 190 to 150 while editing and afterwards returns to 190, the constructor's own
  // value.
  if (UIViewTools::width(*defaultContentView()) != screenWidth - 120) return;
  UIViewTools::setWidth(*contentTitleLabel(), editing ? screenWidth - 170 : screenWidth - 130);
  UIViewTools::setWidth(*contentLabel_, UIViewTools::width(*contentTitleLabel()));
}

void QVSimplePostFeedCell::updateUIWithCachedPostDownloadState(unsigned long state) {
  cachedPostDownloadState_ = state;
  cacheButton_->updateUIWithCachedPostDownloadState(state);
}

void QVSimplePostFeedCell::cacheButtonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(cacheButton_, ui::ControlEvent::TouchUpInside, {}, kCacheButtonPressed);
}

void QVSimplePostFeedCell::markButtonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(markButton_, ui::ControlEvent::TouchUpInside, {}, kMarkButtonPressed);
}

// Reports the same button as markButtonPressed does; only the selector name tells the list which
// action was meant.
void QVSimplePostFeedCell::deleteButtonPressed(const fnd::ObjectRef&) {
  reportSelectorAction(markButton_, ui::ControlEvent::TouchUpInside, {}, kDeleteButtonPressed);
}
