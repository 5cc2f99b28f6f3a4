/*
 * Builds a full post card once and refills it for each row it is reused for. build lays the views
 * out from top to bottom, each placed from the bottom of the one above, and setItem then sets
 * texts, heights and states from the QVPostFeedCellItem. Playback state is read from the shared
 * QVTFeedPlayer, not kept by the post. setItem asks only for local images, while
 * showAvatarOnTableIndexPath starts the full loads. Taps, the operation bar's callbacks and
 * caption links all end in report, which passes a selector name on to the list.
 */
#include "Class/Controllers/Feeds/QVPostFeedCell.h"

#include <cmath>
#include <filesystem>

#include "Class/Controllers/Feeds/QVPostFeedCellItem.h"
#include "Class/Controllers/RUXI-Common/QVAttributedLabel.h"
#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/Controllers/RUXI-Common/QVCharactersView.h"
#include "Class/Controllers/RUXI-Common/QVSlider.h"
#include "Class/Controllers/RUXI-Common/QVUICharacter.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-Common/Items/QVPostFeedItem.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-Common/Lists/FWTableView.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Platform/Foundation/AppHome.h"
#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/NSString+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+Theme.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kPostCardSeparatorType = "|Root|TableView|SeperatorLightImageView";
constexpr const char* kPostCardBadgeType = "|Root|Feeds|HalfPlayWhiteButton";

// A label's one-line height, up to the next whole point.
double postCardLineHeight(const ui::Label& label) { return std::ceil(label.font() ? label.font()->lineHeight() : 0); }

}  // namespace

// Counts up to 99 are shown as they are and anything higher as "99+", which keeps the title short
// enough for a narrow button: 99 gives "99", 100 gives "99+".
std::string QVPostFeedCell::likeButtonTitle(int64_t likesCount) {
  return likesCount < 100 ? std::to_string(likesCount) : std::string("99+");
}

// Accepts a path only if it lies strictly inside the PostSessions folder under the documents path.
// Both paths are made canonical first, so ".." parts and symbolic links are resolved before the
// comparison. The error_code overloads report failure without throwing, and a failure counts as
// not allowed.
bool QVPostFeedCell::fakePhotoPathAllowed(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path folder = fs::weakly_canonical(fs::path(fnd::AppHome::documentsPath()) / "PostSessions", ec);
  if (ec) return false;
  fs::path file = fs::weakly_canonical(fs::path(path), ec);
  if (ec || !file.is_absolute()) return false;
  // The paths are compared part by part, not as text. With the folder /d/PostSessions,
  // /d/PostSessions/a.jpg matches the whole folder and has a part left, so it passes.
  // /d/PostSessions2/a.jpg differs in its second name, and the folder itself has nothing left
  // over, so both are refused.
  auto [f, p] = std::mismatch(folder.begin(), folder.end(), file.begin(), file.end());
  return f == folder.end() && p != file.end();
}

QVPostFeedCell::QVPostFeedCell(long style, const std::string& reuseIdentifier,
                               const std::shared_ptr<FWTableCellItem>& item)
    : QVFeedCell(style, reuseIdentifier, item) {
  if (auto cardItem = std::dynamic_pointer_cast<QVPostFeedCellItem>(item)) {
    build(*cardItem);
  } else {
    // Any other item, or none, is laid out with the measures of a default card item. The temporary
    // may die after the call because build only reads values from it.
    build(QVPostFeedCellItem());
  }
}

QVPostFeedCell::~QVPostFeedCell() = default;

// The subviews and recognizers are the card's own: they cannot outlive it.
void QVPostFeedCell::build(const QVPostFeedCellItem& item) {
  // An item without a width falls back to the screen width, so the card is not laid out with zero
  // or negative widths.
  const double cellWidth = item.cellWidth() > 0 ? item.cellWidth() : UIDeviceTools::screenWidth();
  const double screenWidth = UIDeviceTools::screenWidth();

  topSeparator_ = std::make_shared<ui::ImageView>(ui::Rect{0, 0, cellWidth, 1});
  UIImageViewTheme::setThemeUIType(*topSeparator_, kPostCardSeparatorType);

  // The author strip starts at y 1, right below the one-point separator, and clips its content to
  // the height given by the item.
  authorInfoContainer_ = std::make_shared<ui::View>(ui::Rect{0, 1, cellWidth, item.authorInfoHeight()});
  authorInfoContainer_->setClipsToBounds(true);
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{10, 10, 35, 35},
                                               std::optional<std::string>("|Root|Avatar|AvatarMaskMiniImageView"),
                                               ui::Point{0, 0}, 35);
  avatarTap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "avatarViewPressed:", [this](const fnd::ObjectRef& s) { avatarViewPressed(s); });
  avatarView_->setUserInteractionEnabled(true);
  avatarView_->addGestureRecognizer(avatarTap_);

  const double avatarRight = UIViewTools::right(*avatarView_);
  authorNameLabel_ = std::make_shared<ui::Label>(
      ui::Rect{avatarRight + 7, UIViewTools::top(*avatarView_), cellWidth - avatarRight - 7, 0});
  UILabelTheme::setThemeUIType(*authorNameLabel_, "|Root|Feeds|AuthorNameLabel");
  // The label is made with height 0 because its font is not known until the theme is applied. The
  // date label below is placed from the result.
  UIViewTools::setHeight(*authorNameLabel_, postCardLineHeight(*authorNameLabel_));

  dateLabel_ = std::make_shared<ui::Label>(
      ui::Rect{UIViewTools::left(*authorNameLabel_), UIViewTools::bottom(*authorNameLabel_), 60, 12});
  UILabelTheme::setThemeUIType(*dateLabel_, "|Root|Feeds|DateLabel");
  // This replaces the y given at creation: the date's bottom is lined up with the avatar's, so
  // with an avatar ending at 45 and a height of 12 it starts at 33.
  UIViewTools::setBottom(*dateLabel_, UIViewTools::bottom(*avatarView_));

  referTagLabel_ = std::make_shared<ui::Label>(ui::Rect{});
  referTagLabel_->setNumberOfLines(1);
  referTagLabel_->setTextColor(UIColorRUXI::ruxiRedColor());
  referTagLabel_->setFont(ui::Font::boldSystemFont(12));
  referTagLabel_->setTextAlignment(ui::TextAlignment::Right);
  // The font must be set before this line, which derives the height from it. The width stays 0
  // until setItem knows the tag's text.
  UIViewTools::setHeight(*referTagLabel_, postCardLineHeight(*referTagLabel_));
  UIViewTools::setMiddleY(*referTagLabel_, UIViewTools::middleY(*avatarView_));
  referTagLabel_->setHitTestEdgeInsets({-10, -5, -10, -5});
  referTagLabel_->setUserInteractionEnabled(true);
  referTagTap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "referTagPressed:", [this](const fnd::ObjectRef& s) { referTagPressed(s); });
  referTagLabel_->addGestureRecognizer(referTagTap_);

  // The photo is a square as wide as the screen, even when the cell has another width.
  photoImageView_ =
      std::make_shared<QVTImageView>(ui::Rect{0, UIViewTools::bottom(*authorInfoContainer_), screenWidth, screenWidth});
  photoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  photoImageView_->setClipsToBounds(true);
  photoImageView_->setUserInteractionEnabled(true);
  doubleTap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr, "doubleTapGesture:", [this](const fnd::ObjectRef& s) { doubleTapGesture(s); });
  doubleTap_->setNumberOfTapsRequired(2);
  photoImageView_->addGestureRecognizer(doubleTap_);

  const double photoWidth = screenWidth;
  likeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 15, 33, 29}, ui::ButtonType::Custom);
  // The button, the shadow and the badge are children of the photo and use its coordinates. On a
  // photo 320 wide the button's right edge is at 305, so it spans x 272 to 305.
  UIViewTools::setRight(*likeButton_, photoWidth - 15);
  likeButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontMiddle());
  likeButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*likeButton_, {-10, -10, -10, -10});
  likeButton_->addTarget(
      nullptr, "likeButtonPressed:", [this](const fnd::ObjectRef& s) { likeButtonPressed(s); },
      ui::ControlEvent::TouchUpInside);

  shadowImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, photoWidth - 74, photoWidth, 74});
  // The shadow covers the lowest 74 points of the photo. If the image cannot be found, the view
  // simply stays without one.
  if (auto shadow = ui::Image::imageNamed("post_shadow")) shadowImageView_->setImage(shadow->stretchable(2, 0));

  charactersView_ = std::make_shared<QVCharactersView>(ui::Rect{0, 0, 0, 13}, 1);
  // The badge has no width yet. Only its bottom is fixed here, 15 points above the photo's lower
  // edge, and setItem places it horizontally.
  UIViewTools::setBottom(*charactersView_, photoWidth - 15);

  photoImageView_->addSubview(likeButton_);
  photoImageView_->addSubview(shadowImageView_);
  photoImageView_->addSubview(charactersView_);

  audioPlayButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 60, 60});
  // The photo's centre is given in the card's coordinates, so the button has to be a subview of
  // the card, not of the photo, to land in the middle.
  audioPlayButton_->setCenter(photoImageView_->center());
  // The 20 x 16 spinner centred; no wave frames, no bars.
  audioPlayButton_->setSpinnerFrame(ui::Rect{20, 22, 20, 16});
  audioPlayButton_->setWaveAnimation(false);
  audioPlayButton_->setShowWaveAnimation(false);
  audioPlayButton_->setType(0);
  audioPlayButton_->addTarget(
      nullptr, "playButtonPressed:", [this](const fnd::ObjectRef& s) { playButtonPressed(s); },
      ui::ControlEvent::TouchUpInside);
  // State 0 gives the button and playButtonState_ a defined start before an item arrives.
  audioPlayButtonUpdateWithPlayerState(0);

  // The 34-point line straddles the photo's lower edge: it starts 18 points above it and ends 16
  // below.
  slider_ = std::make_shared<QVSlider>(ui::Rect{UIViewTools::left(*photoImageView_),
                                                UIViewTools::top(*photoImageView_) + screenWidth - 18, photoWidth, 34},
                                       false);
  // The line only displays progress. With interaction off, it does not take touches meant for the
  // photo or the bar it overlaps.
  slider_->setUserInteractionEnabled(false);

  operationView_ =
      std::make_shared<QVPostOperationView>(ui::Rect{0, UIViewTools::bottom(*photoImageView_), cellWidth, 40});

  lowerSeparator_ =
      std::make_shared<ui::ImageView>(ui::Rect{10, UIViewTools::bottom(*operationView_), cellWidth - 20, 1});
  UIImageViewTheme::setThemeUIType(*lowerSeparator_, kPostCardSeparatorType);

  // The title starts 10 points below the operation bar, and the caption 10 below the title. Both
  // heights come from the item, which has to measure its texts for the same width, the cell's less
  // 20.
  titleLabel_ = std::make_shared<ui::Label>(
      ui::Rect{10, UIViewTools::bottom(*operationView_) + 10, cellWidth - 20, item.titleLabelHeight()});
  titleLabel_->setFont(ui::Font::systemFont(17));
  titleLabel_->setTextAlignment(ui::TextAlignment::Left);
  titleLabel_->setNumberOfLines(1);

  captionLabel_ = std::make_shared<QVAttributedLabel>(
      ui::Rect{10, UIViewTools::bottom(*titleLabel_) + 10, cellWidth - 20, item.captionHeight()});
  UILabelTheme::setThemeUIType(*captionLabel_, "|Root|Feeds|PostFeedCaptionShortLabel");
  captionLabel_->setVerticalAlignment(ui::AttributedLabelVerticalAlignment::Center);
  captionLabel_->setNumberOfLines(QVPostFeedCellItem::kCaptionMaxLines);
  captionLabel_->setUserInteractionEnabled(true);

  // The pinned icon sits at the photo's top-left corner and stays hidden until setItem finds a
  // pinned item.
  topIconImageView_ = std::make_shared<ui::ImageView>(ui::Rect{0, UIViewTools::bottom(*authorInfoContainer_), 60, 60});
  UIImageViewTheme::setThemeUIType(*topIconImageView_, "|Root|CommonView|PinnedIconImageView");
  topIconImageView_->setHidden(true);

  authorInfoContainer_->addSubview(avatarView_);
  authorInfoContainer_->addSubview(authorNameLabel_);
  authorInfoContainer_->addSubview(dateLabel_);
  authorInfoContainer_->addSubview(referTagLabel_);

  // The order of adding is the drawing order. The play button and the line come after the photo to
  // lie over it, the operation bar covers the line's lower part, and the pinned icon goes on top
  // of all.
  addSubview(topSeparator_);
  addSubview(photoImageView_);
  addSubview(audioPlayButton_);
  addSubview(slider_);
  addSubview(operationView_);
  addSubview(titleLabel_);
  addSubview(lowerSeparator_);
  addSubview(authorInfoContainer_);
  addSubview(captionLabel_);
  addSubview(topIconImageView_);
}

std::shared_ptr<QVPostFeedItem> QVPostFeedCell::postFeedItem() const {
  auto item = cellItem();
  return item ? item->as<QVPostFeedItem>() : nullptr;
}

std::shared_ptr<QVPostItem> QVPostFeedCell::offlinePostItem() const {
  // Null is passed along at each step: no cell item or no feed entry gives no post.
  auto entry = postFeedItem();
  return entry ? entry->postItem() : nullptr;
}

// Both the button and playButtonState_ are changed here, so state changes should go through this
// method to keep the two equal.
void QVPostFeedCell::audioPlayButtonUpdateWithPlayerState(unsigned long state) {
  playButtonState_ = state;
  audioPlayButton_->updateWithPlayerState(state);
}

void QVPostFeedCell::setItem(const std::shared_ptr<FWTableCellItem>& item) {
  QVFeedCell::setItem(item);
  auto cardItem = std::dynamic_pointer_cast<QVPostFeedCellItem>(item);
  auto post = cardItem ? cardItem->postItem() : nullptr;
  // Without a post the card keeps its earlier content, and the player is not asked anything.
  if (!post) return;
  // Owned by now: the bar and the caption may hold the card as their delegate.
  auto self = std::static_pointer_cast<QVPostFeedCell>(shared_from_this());
  // shared_from_this() needs an owning shared_ptr, which does not exist during construction, so
  // build could not set these delegates.
  operationView_->setDelegate(self);
  captionLabel_->setDelegate(self);

  topIconImageView_->setHidden(!cardItem->pinned());

  // The player's present state for this post: the player re-binds its level to
  // this row when it plays the post, then the button's face and the line.
  auto player = QVTFeedPlayer::getInstance();
  auto playing = cardItem->playingObject();
  // This comes before the state is read, so the values used below are those the player holds after
  // it has taken this row's object.
  player->uiSettingsWithObject(playing);
  unsigned long state = static_cast<unsigned long>(player->playerPlayStateWithObject(*playing));
  audioPlayButtonUpdateWithPlayerState(state);
  // State 0 resets the line to its start, so a reused card does not show the progress of the
  // previous post. In other states the player's own progress for this object is shown.
  slider_->setValue(state == 0 ? 0.f : static_cast<float>(player->processWithObject(*playing)));

  // A fake post's image is a file on disk, not a URL to load. A missing path, or one outside the
  // PostSessions folder, sets a null image, which also clears the photo of the previous row.
  if (post->isFake()) {
    const auto& path = post->imageUrlL();
    photoImageView_->setImage(path && fakePhotoPathAllowed(*path) ? ui::Image::fromFile(*path) : nullptr);
  } else {
    photoImageView_->loadLocalImageWithImageUrl(post->imageUrlL());
  }

  likeButton_->setTitle(likeButtonTitle(post->likesCount()), ui::ControlState::Normal);
  // Both branches set the background and the title colour, since a reused card would otherwise
  // keep the look of the previous post.
  if (post->favored()) {
    likeButton_->setBackgroundImage(ui::Image::imageNamed("feeddetail_liked"), ui::ControlState::Normal);
    likeButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  } else {
    likeButton_->setBackgroundImage(ui::Image::imageNamed("feeddetail_like"), ui::ControlState::Normal);
    likeButton_->setTitleColor(ui::Color::rgb(0.196, 0.31, 0.522), ui::ControlState::Normal);
  }

  titleLabel_->setText(post->title().value_or(std::string()));
  // The height changes with each item, and the caption's position further down is taken from the
  // title's bottom, so this has to come first.
  UIViewTools::setHeight(*titleLabel_, cardItem->titleLabelHeight());

  std::string plays = NSStringRUXI::stringLessThanSixDigitsWithCount(post->playedCount());
  // The badge is as wide as its text plus 17 points: a text 24 points wide gives 41.
  double badgeWidth = NSStringTheme::widthWithThemeUIType(plays, kPostCardBadgeType) + 17;
  charactersView_->setValuesWithCharacters(
      {QVUICharacter::withTitleFixedWidth(plays, kPostCardBadgeType, 15, badgeWidth)});
  // The right edge is 12 points in from the card's. The card's width can be used inside the photo
  // because the photo starts at x 0.
  UIViewTools::setRight(*charactersView_, bounds().width() - 12);

  UIViewTools::setHeight(*authorInfoContainer_, cardItem->authorInfoHeight());
  const auto& author = post->author();
  // A post without an author clears the avatar URL and the name, so nothing of the previous row's
  // person is left.
  avatarView_->avatarImageView()->loadLocalImageWithImageUrl(author ? author->avatarUrlI() : std::nullopt);
  authorNameLabel_->setText(author && author->name() ? *author->name() : std::string());
  UIViewTools::setWidth(*authorNameLabel_, cardItem->nameLabelWidth());
  dateLabel_->setText(post->createTime() ? NSStringRUXI::stringWithRXDate(*post->createTime()) : std::string());

  referTagLabel_->setHidden(false);
  referTagLabel_->setText(cardItem->referTag());
  UIViewTools::setWidth(*referTagLabel_, cardItem->referTagWidth());
  // The width is set before the right edge, because the label's left side follows from both: in a
  // strip 320 wide, a tag 50 wide spans x 260 to 310.
  UIViewTools::setRight(*referTagLabel_, authorInfoContainer_->bounds().width() - 10);

  // The block returns the string unchanged, so the caption takes over the label's own attributes
  // and nothing else.
  captionLabel_->setTextAfterInheritingLabelAttributesAndConfiguringWithBlock(cardItem->captionLabelText(),
                                                                              [](ui::AttributedString s) { return s; });
  // Links are added after the text, because their location and length refer to positions in it.
  // The "user:" prefix is taken off again in attributedLabelDidSelectLinkWithURL.
  for (const auto& link : cardItem->captionLinks())
    captionLabel_->addLinkToURLWithRange("user:" + link.userId, {link.location, link.length});
  if (!cardItem->captionLabelText().empty())
    UIViewTools::setTop(*captionLabel_, UIViewTools::bottom(*titleLabel_) + 10);
  UIViewTools::setHeight(*captionLabel_, cardItem->captionHeight());

  operationView_->updateWithPostItem(*post);
}

void QVPostFeedCell::showAvatarOnTableIndexPath(FWTableView& table, const ui::IndexPath& indexPath) {
  auto items = table.items();
  // The list may have changed since the index path was made, so the row is checked against its
  // present size before the cast to size_t.
  if (!items || indexPath.row < 0 || indexPath.row >= static_cast<long>(items->size())) return;
  auto item = std::dynamic_pointer_cast<QVPostFeedCellItem>(FWCellItemOf((*items)[static_cast<size_t>(indexPath.row)]));
  auto post = item ? item->postItem() : nullptr;
  if (!post) return;
  // A fake post has no remote image. Its photo was set from the file in setItem, and only the
  // author's avatar is loaded here.
  if (!post->isFake()) photoImageView_->loadImageWithImageUrl(post->imageUrlL());
  if (post->author()) avatarView_->avatarImageView()->loadImageWithImageUrl(post->author()->avatarUrlI());
}

// ---- Taps --------------------------------------------------------------------------------

bool QVPostFeedCell::canPlayNow(QVPostFeedCellItem& item) {
  // The post is checked first because the item's playing object is dereferenced right after.
  if (!item.postItem()) return false;
  // Its audio cached, the feed level already playing, or the service reachable.
  return QVTFeedPlayer::getInstance()->isResponsibility(*item.playingObject());
}

void QVPostFeedCell::report(const fnd::ObjectRef& control, const fnd::Value& userInfo, const char* selector) {
  // Every tap of the card goes out as a TouchUpInside event, gestures and links included, so the
  // list tells them apart by selector and control.
  reportSelectorAction(control, ui::ControlEvent::TouchUpInside, userInfo, selector);
}

void QVPostFeedCell::avatarViewPressed(const fnd::ObjectRef&) { report(avatarView_, {}, kAvatarButtonPressed); }

void QVPostFeedCell::doubleTapGesture(const fnd::ObjectRef&) {
  // A recognizer can call its action in more than one state, so only the finished gesture is
  // reported, and one double tap counts once.
  if (doubleTap_->state() != ui::GestureState::Ended) return;
  report(shared_from_this(), {}, kDoubleTap);
}

void QVPostFeedCell::playButtonPressed(const fnd::ObjectRef&) {
  auto item = std::dynamic_pointer_cast<QVPostFeedCellItem>(cellItem());
  if (!item) return;
  // The answer is taken at the moment of the tap and only chooses the selector. The card does not
  // start playback itself but leaves that to the receiver.
  bool playable = canPlayNow(*item);
  report(audioPlayButton_, {}, playable ? kPlayButtonPressed : kCannotPlayAudio);
}

void QVPostFeedCell::referTagPressed(const fnd::ObjectRef&) {
  // The tag's present text goes along as the value, so the receiver learns which tag was pressed
  // without looking up the row.
  report(referTagLabel_, fnd::Value(referTagLabel_->text()), kReferTagPressed);
}

void QVPostFeedCell::likeButtonPressed(const fnd::ObjectRef&) { report(likeButton_, {}, kLikeButtonPressed); }

void QVPostFeedCell::qvPostOperationLikeButtonSelect(const std::shared_ptr<ui::Button>& button) {
  // The operation bar's like button reports the same selector as the one on the photo. The two
  // differ only in the control passed.
  report(button, {}, kLikeButtonPressed);
}

void QVPostFeedCell::qvPostOperationAlbumButtonSelect(const std::shared_ptr<ui::Button>& button) {
  report(button, {}, kAlbumButtonPressed);
}

void QVPostFeedCell::qvPostOperationCommentButtonSelect(const std::shared_ptr<ui::Button>& button) {
  report(button, {}, kCommentInfoPressed);
}

void QVPostFeedCell::qvPostOperationShareButtonSelect(const std::shared_ptr<ui::Button>& button) {
  report(button, {}, kShareButtonPressed);
}

void QVPostFeedCell::qvPostOperationMoreButtonSelect(const std::shared_ptr<ui::Button>& button) {
  report(button, {}, kMoreButtonPressed);
}

void QVPostFeedCell::attributedLabelDidSelectLinkWithURL(ui::AttributedLabel&, const std::string& url) {
  // Everything after the last colon is the value: "user:42" gives "42". A URL without a colon is
  // passed on whole.
  size_t colon = url.rfind(':');
  report(captionLabel_, fnd::Value(colon == std::string::npos ? url : url.substr(colon + 1)), kAtUserLinkPressed);
}
