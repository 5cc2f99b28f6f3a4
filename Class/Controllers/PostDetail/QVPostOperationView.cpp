/*
 * Draws a post's counts and a row of action buttons, and hands the taps to a delegate it holds
 * weakly. The buttons are placed once, on construction, each measured from the left edge of the
 * one made before it, so the order more, album, comment, share matters. The count texts are laid
 * out again from left to right for each post, since their widths follow the numbers.
 */
#include "Class/Controllers/PostDetail/QVPostOperationView.h"

#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kOperationCountType = "|Root|Feeds|DateLabel";

// A width of exactly 320 points still counts as narrow, which means smaller gaps and a smaller
// count font.
bool operationViewNarrowScreen() { return UIDeviceTools::screenWidth() <= 320; }

}  // namespace

QVPostOperationView::QVPostOperationView(const ui::Rect& frame, unsigned long) : ui::ImageView(frame) {
  // As in UIKit, an image view ignores touches unless told otherwise, and the buttons inside it
  // would then get none.
  setUserInteractionEnabled(true);
  build();
}

QVPostOperationView::~QVPostOperationView() = default;

// Examples: 9999 stays "9999", 10000 gives "1万", and 19999 gives "1万" too, because the division
// drops the rest. A negative count takes the second branch and is printed in full.
std::string QVPostOperationView::titleWithCount(int64_t count) {
  if (count == 0) return "0";
  if (count <= 9999) return std::to_string(count);
  // Whole ten-thousands, in 64 bits (truncated toward zero).
  return std::to_string(count / 10000) + "万";
}

void QVPostOperationView::build() {
  const double w = bounds().width();
  const double h = bounds().height();
  const bool narrow = operationViewNarrowScreen();
  buttonGap_ = narrow ? 19 : 25;
  auto makeLabel = [&] {
    auto label = std::make_shared<ui::Label>(ui::Rect{});
    UILabelTheme::setThemeUIType(*label, kOperationCountType);
    // Sized to fit on every post shown: one line, or a longer count would wrap in the last one's width.
    label->setNumberOfLines(1);
    if (narrow) label->setFont(ui::Font::systemFont(11));
    return label;
  };
  playCountLabel_ = makeLabel();
  likeCountLabel_ = makeLabel();
  commentCountLabel_ = makeLabel();

  // The buttons are the bar's own: they cannot outlive it.
  auto makeButton = [&](const char* image, const char* action,
                        void (QVPostOperationView::*method)(const fnd::ObjectRef&)) {
    auto button = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
    button->setImage(ui::Image::imageNamed(image), ui::ControlState::Normal);
    // The size has to be known before the placing below, which reads the edges and the middle of
    // the button.
    button->sizeToFit();
    // No target object is given: the handler captures the bar and calls the member function passed
    // in, so one helper serves all four buttons.
    button->addTarget(
        nullptr, action, [this, method](const fnd::ObjectRef& sender) { (this->*method)(sender); },
        ui::ControlEvent::TouchUpInside);
    return button;
  };
  // The chain starts at the right edge. In a bar 375 wide the more button ends at 360; if it is 20
  // wide its left edge is 340, and the album button ends at 340 - 25 = 315.
  moreButton_ = makeButton("post_feed_more", "moreButtonAction:", &QVPostOperationView::moreButtonAction);
  UIViewTools::setRight(*moreButton_, w - 15);
  UIViewTools::setMiddleY(*moreButton_, h / 2);
  // Negative insets widen the touch area beyond the frame, here by 20 points above and below and
  // 10 on each side.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*moreButton_, {-20, -10, -20, -10});

  albumButton_ = makeButton("post_feed_album", "albumButtonAction:", &QVPostOperationView::albumButtonAction);
  UIViewTools::setRight(*albumButton_, UIViewTools::left(*moreButton_) - buttonGap_);
  UIViewTools::setMiddleY(*albumButton_, h / 2);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*albumButton_, {-20, -10, -20, -10});

  commontButton_ = makeButton("post_feed_comment", "commentButtonAction:", &QVPostOperationView::commentButtonAction);
  UIViewTools::setRight(*commontButton_, UIViewTools::left(*albumButton_) - buttonGap_);
  UIViewTools::setMiddleY(*commontButton_, h / 2 + 2);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*commontButton_, {-10, -10, -10, -10});

  shareButton_ = makeButton("post_feed_share", "shareButtonAction:", &QVPostOperationView::shareButtonAction);
  // One point more than the shared gap: 26, or 20 on narrow screens.
  UIViewTools::setRight(*shareButton_, UIViewTools::left(*commontButton_) - buttonGap_ - 1);
  UIViewTools::setMiddleY(*shareButton_, h / 2);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*shareButton_, {-10, -10, -10, -10});

  addSubview(playCountLabel_);
  addSubview(likeCountLabel_);
  addSubview(commentCountLabel_);
  addSubview(commontButton_);
  addSubview(albumButton_);
  addSubview(shareButton_);
  addSubview(moreButton_);
  built_ = true;
}

// Each label gets its text, then its size, then its place, because the next one starts from its
// right edge. If the play text is 50 wide it spans 8 to 58, and the like text starts at 63, or at
// 61 on a narrow screen. The first label alone is centred on the bar; the others copy its middle.
void QVPostOperationView::updateWithPostItem(const QVPostItem& post) {
  const double h = bounds().height();
  const double gap = operationViewNarrowScreen() ? 3 : 5;
  playCountLabel_->setText("播放:" + titleWithCount(post.playedCount()));
  playCountLabel_->sizeToFit();
  UIViewTools::setLeft(*playCountLabel_, 8);
  UIViewTools::setMiddleY(*playCountLabel_, h / 2);
  likeCountLabel_->setText("喜欢:" + titleWithCount(post.likesCount()));
  likeCountLabel_->sizeToFit();
  UIViewTools::setMiddleY(*likeCountLabel_, UIViewTools::middleY(*playCountLabel_));
  UIViewTools::setLeft(*likeCountLabel_, UIViewTools::right(*playCountLabel_) + gap);
  commentCountLabel_->setText("评论:" + titleWithCount(post.commentsCount()));
  commentCountLabel_->sizeToFit();
  UIViewTools::setMiddleY(*commentCountLabel_, UIViewTools::middleY(*playCountLabel_));
  UIViewTools::setLeft(*commentCountLabel_, UIViewTools::right(*likeCountLabel_) + gap);
}

void QVPostOperationView::setType(unsigned long type) {
  const bool light = type == 0;
  auto grey = ui::Color::rgb(0.4, 0.4, 0.4);
  auto white = ui::Color::whiteColor();
  // Just the image and the title colour change: size and position are not worked out again, so a
  // button keeps the frame build gave it from its first image.
  auto style = [](ui::Button& button, const char* image, const ui::ColorRef& color) {
    button.setImage(ui::Image::imageNamed(image), ui::ControlState::Normal);
    button.setTitleColor(color, ui::ControlState::Normal);
  };
  // No like button is made in build, so without this check the call would dereference null.
  if (likeButton_) style(*likeButton_, "post_like_icon", light ? grey : UIColorRUXI::ruxiRedColor());
  style(*albumButton_, light ? "post_album_icon" : "post_like_icon", grey);
  style(*commontButton_, light ? "post_commont_icon_black" : "post_commont_icon_white", light ? grey : white);
  style(*shareButton_, light ? "post_share_icon_black" : "post_share_icon_white", light ? grey : white);
  style(*moreButton_, light ? "post_more_icon_black" : "post_more_icon_white", light ? grey : white);
}

// The delegate is locked for the length of the call, and with none left the tap is dropped. This
// handler and the three below pass on the bar's own button and ignore the sender.
void QVPostOperationView::moreButtonAction(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvPostOperationMoreButtonSelect(moreButton_);
}

void QVPostOperationView::albumButtonAction(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvPostOperationAlbumButtonSelect(albumButton_);
}

void QVPostOperationView::commentButtonAction(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvPostOperationCommentButtonSelect(commontButton_);
}

void QVPostOperationView::shareButtonAction(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvPostOperationShareButtonSelect(shareButton_);
}
