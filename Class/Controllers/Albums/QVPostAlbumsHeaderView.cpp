/*
 * Builds the album header on a backdrop image and fills it from an album item. A cover travels
 * from updateWithAlbumItem through a delayed run loop call to loadBackGroundViewImage, and comes
 * back by the image view's delegate callbacks, which put a filtered copy on the backdrop. The like
 * button's number is read from the stored album, so updateWithAlbumItem has to run before the like
 * state is shown. Taps go out through weakly held delegates and change nothing here.
 */
#include "Class/Controllers/Albums/QVPostAlbumsHeaderView.h"

#include <cmath>
#include <cstdlib>

#include "Class/Controllers/RUXI-Common/QVAvatarView.h"
#include "Class/RUXI-Common/Images/UIImage+Drawing.h"
#include "Class/RUXI-Common/Items/QVAlbumItem.h"
#include "Class/RUXI-Common/Items/QVPersonItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVAccountItem.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/Localization.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "QVCore/VyCore/Core/Categories/NSString+VyLabelHeight.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

constexpr double kSideMargin = 15;
constexpr double kTitleTop = 60;
constexpr double kTitleFontSize = 22;
// Subtracted from the header's width, not its height, so it measures from the bottom while the
// header is square: at 320 by 320 the avatar's top is 320 - 105 = 215.
constexpr double kCountsFromBottom = 105;
// Scheduling and cancelling use this same key, which lets a new album replace a cover load still
// waiting for the previous one.
constexpr const char* kCoverLoadKey = "loadBackGroundViewImage";

std::shared_ptr<ui::Label> clearLabel(const ui::Rect& frame) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clearColor());
  return label;
}

// The middle is copied as a plain number, so both views must lie in the same coordinate space.
void centreVerticallyOn(ui::View& view, const ui::View& other) {
  UIViewTools::setMiddleY(view, UIViewTools::middleY(other));
}

}  // namespace

// ---- The bottom bar ---------------------------------------------------------------------------

QVPostAlbumsHeaderBottomView::QVPostAlbumsHeaderBottomView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width(), h = frame.height();
  setBackgroundColor(ui::Color::gray(0, 0.35));
  playDescriptionLabel_ = clearLabel({70, 0, 0, 0});
  playDescriptionLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  playDescriptionLabel_->setFont(UIFontRUXI::ruxiFontLarge());
  playDescriptionLabel_->setText(fnd::localizedString("随机播放"));
  playDescriptionLabel_->setHidden(true);
  // Sized even while hidden, because the cached count label takes its left edge from this label's
  // right edge.
  playDescriptionLabel_->sizeToFit();
  UIViewTools::setMiddleY(*playDescriptionLabel_, h / 2);
  cachedCountLable_ = clearLabel({playDescriptionLabel_->frame().maxX() + 10, 0, 0, 0});
  cachedCountLable_->setTextColor(UIColorRUXI::ruxiWhiteColor());
  cachedCountLable_->setFont(UIFontRUXI::ruxiFontMiddle());
  cachedCountLable_->setHidden(true);
  likeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 40, 36});
  likeButton_->titleLabel()->setFont(UIFontRUXI::ruxiFontMiddle());
  likeButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  // Negative insets enlarge the touch area by 10 on each side: the 40 by 36 button answers within
  // 60 by 56, which still fits the height of the bar.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*likeButton_, {-10, -10, -10, -10});
  UIViewTools::setRight(*likeButton_, w - 15);
  UIViewTools::setMiddleY(*likeButton_, h / 2);
  likeButton_->addTarget(
      nullptr, "likeButtonPressed:",
      // The button is the bar's own: it cannot outlive it.
      [this](const fnd::ObjectRef& sender) { likeButtonPressed(sender); }, ui::ControlEvent::TouchUpInside);
  addSubview(playDescriptionLabel_);
  addSubview(cachedCountLable_);
  addSubview(likeButton_);
}

void QVPostAlbumsHeaderBottomView::updateCachedCountLabelWithCount(int64_t count) {
  if (count == 0) {
    cachedCountLable_->setHidden(true);
    return;
  }
  cachedCountLable_->setHidden(false);
  cachedCountLable_->setText(fnd::format(fnd::localizedString("(已缓存%ld首)"), count));
  cachedCountLable_->sizeToFit();
  // Placed again after sizeToFit, since the label's size changes with the number of digits and its
  // middle would drift from the bar's.
  UIViewTools::setLeft(*cachedCountLable_, playDescriptionLabel_->frame().maxX() + 10);
  UIViewTools::setMiddleY(*cachedCountLable_, bounds().height() / 2);
}

void QVPostAlbumsHeaderBottomView::likeButtonPressed(const fnd::ObjectRef&) {
  // The delegate is held weakly: once it is gone, lock() gives null and the tap is dropped.
  if (auto d = delegate_.lock()) d->qvQVPostAlbumsHeaderBottomViewLikeButtonPressed();
}

// ---- The header ---------------------------------------------------------------------------------

QVPostAlbumsHeaderView::QVPostAlbumsHeaderView(const ui::Rect& frame) : ui::View(frame) {
  const double w = frame.width(), h = frame.height();
  backGroundImageView_ = std::make_shared<QVTImageView>(bounds());
  backGroundImageView_->setChangeBgColor(false);
  backGroundImageView_->setNeedReset(false);
  backGroundImageView_->setImage(ui::Image::imageNamed(kDefaultBackdrop));
  // The avatar, the summary and the like button all sit inside this image view, so it has to
  // accept touches for theirs to get through.
  backGroundImageView_->setUserInteractionEnabled(true);

  // The height stays 0 until updateWithAlbumItem measures a title. The summary's top is worked out
  // there again too, so the one below is provisional.
  titleLabel_ = clearLabel({kSideMargin, kTitleTop, w - 2 * kSideMargin, 0});
  titleLabel_->setFont(ui::Font::boldSystemFont(kTitleFontSize));
  titleLabel_->setTextAlignment(ui::TextAlignment::Center);
  titleLabel_->setNumberOfLines(2);
  titleLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());

  descriptionLabel_ = clearLabel({kSideMargin, titleLabel_->frame().maxY() + 15, w - 2 * kSideMargin, 90});
  descriptionLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  descriptionLabel_->setTextAlignment(ui::TextAlignment::Center);
  descriptionLabel_->setNumberOfLines(5);
  descriptionLabel_->setTextColor(ui::Color::gray(1, 0.42));

  editPenView_ = std::make_shared<ui::ImageView>(ui::Image::imageNamed("album_info_edit_pen"));
  editPenView_->sizeToFit();
  editPenView_->setHidden(true);

  creatorLabel_ = clearLabel({kSideMargin, 0, 52, 30});
  creatorLabel_->setText(fnd::localizedString("创建人："));
  creatorLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  creatorLabel_->setTextColor(UIColorRUXI::ruxiWhiteColor());

  // The left edge given here is provisional; the avatar moves next to the creator label once that
  // has been placed.
  avatarView_ = std::make_shared<QVAvatarView>(ui::Rect{kSideMargin, w - kCountsFromBottom, 35, 38}, std::nullopt,
                                               ui::Point{2.5, 3}, 35);
  avatarView_->avatarImageView()->setBackgroundColor(ui::Color::clearColor());
  avatarView_->backgroundView()->setBackgroundColor(ui::Color::clearColor());
  // Half the width given above, 35 / 2 = 17.5. The radius clips the picture itself because masking
  // is switched on as well.
  avatarView_->avatarImageView()->layer().setCornerRadius(UIViewTools::width(*avatarView_) / 2);
  avatarView_->avatarImageView()->layer().setMasksToBounds(true);
  UIViewVyTouch::addTapActionTarget(
      *avatarView_,
      // The avatar is the header's own: it cannot outlive it.
      [this](const fnd::ObjectRef& sender) { avatarViewPressed(sender); }, nullptr, "avatarViewPressed:");

  // Both count labels start without text or size; updateWithRuxiCountLikeCount fits and places
  // them.
  favorLabel_ = clearLabel({0, w - kCountsFromBottom, 0, 0});
  ruxiLabel_ = clearLabel({0, w - kCountsFromBottom, 0, 0});
  for (const auto& label : {favorLabel_, ruxiLabel_}) {
    label->setTextColor(ui::Color::gray(1, 0.42));
    label->setFont(UIFontRUXI::ruxiFontMiddle());
  }
  // This sets the line the counts stand on: the first count update centres favorLabel_ on
  // ruxiLabel_ before ruxiLabel_ has been given any text.
  centreVerticallyOn(*ruxiLabel_, *avatarView_);

  headerBottomView_ = std::make_shared<QVPostAlbumsHeaderBottomView>(
      ui::Rect{0, h - QVPostAlbumsHeaderBottomView::kHeight, w, QVPostAlbumsHeaderBottomView::kHeight});
  // Replaces the darker tint that the bar sets in its own constructor.
  headerBottomView_->setBackgroundColor(ui::Color::gray(1, 0.1));

  centreVerticallyOn(*creatorLabel_, *avatarView_);
  // The creator label ends at 15 + 52 = 67, so the avatar begins at 65. The label must have its
  // frame before this line.
  UIViewTools::setLeft(*avatarView_, creatorLabel_->frame().maxX() - 2);

  addSubview(backGroundImageView_);
  // The pen is a sibling of the backdrop, not its child, and is added after it so that it draws on
  // top.
  addSubview(editPenView_);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{
           titleLabel_, descriptionLabel_, creatorLabel_, avatarView_, ruxiLabel_, favorLabel_, headerBottomView_})
    backGroundImageView_->addSubview(v);
}

// A cover load may still be waiting under this pointer, so it is withdrawn before the object goes.
QVPostAlbumsHeaderView::~QVPostAlbumsHeaderView() { fnd::RunLoop::main().cancelPerforms(this); }

bool QVPostAlbumsHeaderView::isDefaultCover(const std::optional<std::string>& largeCoverUrl) {
  if (!largeCoverUrl || largeCoverUrl->empty()) return true;
  // Read again at each call. Without the setting, just a missing or empty address counts as a
  // default cover.
  const char* setting = std::getenv("RUXI_DEFAULT_ALBUM_COVERS");
  if (!setting) return false;
  const std::string list(setting);
  size_t at = 0;
  // Walks the comma-separated entries: for "a,b" it compares 0 to 1, then 2 to 3, and stops when
  // at reaches 4. Entries must match exactly, spaces included. An empty entry cannot match, as the
  // address is known to be non-empty here.
  while (at <= list.size()) {
    size_t end = list.find(',', at);
    if (end == std::string::npos) end = list.size();
    if (!list.empty() && list.compare(at, end - at, *largeCoverUrl) == 0 && end - at == largeCoverUrl->size())
      return true;
    at = end + 1;
  }
  return false;
}

// Fills the title, summary, pen, cover and avatar from the album and keeps it for the like count.
// A null album leaves the header as it was. The steps run from top to bottom because the summary's
// place depends on the measured title, and the pen's on the summary.
void QVPostAlbumsHeaderView::updateWithAlbumItem(const std::shared_ptr<QVAlbumItem>& album) {
  if (!album) return;
  const double w = bounds().width();
  albumItem_ = album;
  const std::string title = album->title().value_or("");
  titleLabel_->setText(title);
  UIViewTools::setHeight(*titleLabel_, std::ceil(NSStringVyLabelHeight::heightWithFontConstrainedWidthNumberOfLines(
                                           title, titleLabel_->font(), w - 2 * kSideMargin, 2)));
  // The title's height is rounded up first: measured at 26.4 it becomes 27, and the summary starts
  // at 60 + 27 + 10 = 97.
  UIViewTools::setTop(*descriptionLabel_, titleLabel_->frame().maxY() + 10);

  const std::string summary = album->summary().value_or("");
  // Cleared for each album, since the tap action stays on the label after an editable album has
  // been shown.
  summaryEditable_ = false;
  if (!summary.empty()) {
    descriptionLabel_->setText(summary);
    editPenView_->setHidden(true);
  } else {
    const std::string none = fnd::localizedString(kNoSummary);
    descriptionLabel_->setText(none);
    editPenView_->setHidden(true);
    if (album->author() && WSQVAccountItem::isMyselfPersonId(album->author()->qvId())) {
      const double textWidth =
          NSStringVyLabelHeight::widthWithFontConstrainedheight(none, UIFontRUXI::ruxiFontMiddle(), 15);
      editPenView_->setHidden(false);
      // The label lies on the backdrop at the header's origin: the same coordinates.
      UIViewTools::setMiddleY(*editPenView_, UIViewTools::middleY(*descriptionLabel_));
      // The centred text ends at (w + textWidth) / 2, and the 4 adds a gap of 2. With w = 320 and
      // textWidth = 96 the text ends at 208 and the pen starts at 210.
      UIViewTools::setLeft(*editPenView_, std::round((textWidth + w + 4) / 2));
      summaryEditable_ = true;
      // The action is added once per header, however many albums it shows. Whether a tap counts is
      // decided by summaryEditable_ at the moment of the tap.
      if (!summaryTapWired_) {
        summaryTapWired_ = true;
        UIViewVyTouch::addTapActionTarget(*descriptionLabel_,
                                          fnd::guard(this,
                                                     [](QVPostAlbumsHeaderView& header, const fnd::ObjectRef& sender) {
                                                       if (header.summaryEditable_) header.editButtonPressed(sender);
                                                     }),
                                          nullptr, "editButtonPressed:");
      }
    }
  }

  auto& loop = fnd::RunLoop::main();
  // Comes before the choice below, so that a cover still waiting for the previous album cannot
  // replace the default backdrop later.
  loop.cancelPerforms(this, kCoverLoadKey);
  if (isDefaultCover(album->imageUrlL())) {
    backGroundImageView_->setImage(ui::Image::imageNamed(kDefaultBackdrop));
  } else {
    // Copied into the closure, which runs kCoverDelay later and so does not depend on the album
    // item still holding the same address.
    const auto url = album->imageUrlL();
    loop.performAfterDelay(this, kCoverDelay,
                           fnd::guard(this, [url](QVPostAlbumsHeaderView& self) { self.loadBackGroundViewImage(url); }),
                           kCoverLoadKey);
  }
  avatarView_->avatarImageView()->loadImageWithImageUrl(album->author() ? album->author()->avatarUrlS() : std::nullopt);
}

void QVPostAlbumsHeaderView::loadBackGroundViewImage(const std::optional<std::string>& url) {
  // shared_from_this() needs a header already owned by a shared_ptr, so this cannot move into the
  // constructor. The delegate is set before the load so that its callback finds the header.
  backGroundImageView_->setDelegate(std::dynamic_pointer_cast<QVTImageViewDelegate>(shared_from_this()));
  backGroundImageView_->loadImageWithImageUrl(url);
}

void QVPostAlbumsHeaderView::updateBackGroundImage(QVTImageView& view) {
  // Both the loaded and the reused callback end here. One without an image leaves the present
  // backdrop in place.
  if (!view.image()) return;
  backGroundImageView_->setImage(UIImageDrawing::applyRuxiEffect(view.image()));
}

// Lays the two counts out from the right edge inwards, so the likes must be placed before the
// posts. With w = 320 the likes end at 305; if they are 50 wide they start at 255, and the posts
// end at 240.
void QVPostAlbumsHeaderView::updateWithRuxiCountLikeCount(int64_t posts, int64_t likes) {
  const double w = bounds().width();
  // 999 shows as "喜欢: 999", while 1000 and above show " 999+" without the caption.
  favorLabel_->setText(likes < 1000 ? fnd::format("喜欢: %ld", likes) : std::string(" 999+"));
  favorLabel_->sizeToFit();
  centreVerticallyOn(*favorLabel_, *ruxiLabel_);
  UIViewTools::setRight(*favorLabel_, w - kSideMargin);
  ruxiLabel_->setText(posts < 1000 ? fnd::format("Ruxi: %ld", posts) : std::string(" 999+"));
  ruxiLabel_->sizeToFit();
  centreVerticallyOn(*ruxiLabel_, *creatorLabel_);
  UIViewTools::setRight(*ruxiLabel_, favorLabel_->frame().x() - kSideMargin);
}

void QVPostAlbumsHeaderView::updateLikeStateWithLiked(bool liked) {
  liked_ = liked;
  auto& button = *headerBottomView_->likeButton();
  button.setBackgroundImage(ui::Image::imageNamed(liked ? "feeddetail_liked" : "feeddetail_like"),
                            ui::ControlState::Normal);
  button.setTitleColor(liked ? UIColorRUXI::ruxiWhiteColor() : UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  // The 0 is ignored. The number comes from the stored album, so its likesCount has to be up to
  // date before this method is called.
  setLikeButtonTitleWithLikesCount(0);
}

void QVPostAlbumsHeaderView::setLikeButtonTitleWithLikesCount(int64_t) {
  // Without an album the button shows 0. A count of 99 is written out, and 100 becomes "99+".
  const int64_t likes = albumItem_ ? albumItem_->likesCount() : 0;
  headerBottomView_->likeButton()->setTitle(likes < 100 ? fnd::format("%ld", likes) : std::string("99+"),
                                            ui::ControlState::Normal);
}

void QVPostAlbumsHeaderView::avatarViewPressed(const fnd::ObjectRef&) {
  if (auto d = delegate_.lock()) d->qvPostAlbumsHeaderAvatarPressed();
}

// The summary's tap checks summaryEditable_ before coming here; a direct call skips that check.
void QVPostAlbumsHeaderView::editButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate_.lock()) d->qvPostALbumsHeaderEditButtonPressed();
}
