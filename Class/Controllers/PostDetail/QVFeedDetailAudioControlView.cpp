/*
 * Lays out the player panel in fixed rows and passes its presses to a weakly held delegate. The
 * constructor builds every view with actions that look the delegate up at press time, so the
 * delegate can be set later. State flows the other way: the setters store a value and write it to
 * the views, and no press changes that state itself. setDelegate needs a panel owned by a
 * shared_ptr, and setMute belongs before setDownloadState, which reads the mute flag.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailAudioControlView.h"

#include <cmath>
#include <string>

#include "Class/Controllers/RUXI-Common/QVAudioPlayButton.h"
#include "Class/Controllers/RUXI-Common/QVSlider.h"
#include "Class/RUXI-Common/Items/QVConstantItem.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSString+RUXI.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

using PanelDelegate = QVFeedDetailAudioControlViewDeleagte;

// The button starts with an empty frame, so callers size it with sizeToFit after the images and
// title are set, and place it after that. A null highlighted name means no separate pressed image.
std::shared_ptr<ui::Button> panelImageButton(const char* normal, const char* highlighted) {
  auto button = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
  button->setImage(ui::Image::imageNamed(normal), ui::ControlState::Normal);
  if (highlighted) button->setImage(ui::Image::imageNamed(highlighted), ui::ControlState::Highlighted);
  return button;
}

// The top row's small white buttons: icon, 12-point title, dimmed when pressed.
std::shared_ptr<ui::Button> panelSmallButton(const char* normal, const char* highlighted) {
  auto button = panelImageButton(normal, highlighted);
  button->titleLabel()->setFont(ui::Font::systemFont(12));
  button->setTitleColor(UIColorRUXI::ruxiWhiteColor(), ui::ControlState::Normal);
  button->setTitleColor(UIColorRUXI::ruxiMTWhiteAlpha5Color(), ui::ControlState::Highlighted);
  // Negative insets push the touch area 10 points beyond each edge, as the icon and 12-point title
  // make a small target.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*button, {-10, -10, -10, -10});
  return button;
}

// A press goes to the delegate when there is one.
template <class Fn>
ui::ActionFn panelToDelegate(QVFeedDetailAudioControlView* panel, Fn fn) {
  // The delegate is locked on each press, which keeps it alive during the call; without one the
  // press does nothing. The panel is held as a plain pointer, so the returned action must not
  // outlive it.
  return [panel, fn](const fnd::ObjectRef&) {
    if (auto d = panel->delegate()) fn(*d);
  };
}

}  // namespace

// The upper two rows are placed from the top (0 to 55 and 55 to 145), the progress row from the
// bottom. With a height of 184 the time labels span 147 to 157 and the slider 137 to 167.
QVFeedDetailAudioControlView::QVFeedDetailAudioControlView(const ui::Rect& frame) : ui::View(frame) {
  const double w = bounds().width();
  const double h = bounds().height();
  setBackgroundColor(ui::Color::clearColor());

  // Top row: details on the left; share, comments and likes laid out from the right.
  topContentView_ = std::make_shared<ui::View>(ui::Rect{0, 0, w, 55});
  detailInfoButton_ = std::make_shared<ui::Button>(ui::Rect{15, 0, 77, 25}, ui::ButtonType::Custom);
  // The background is skipped when the image can't be loaded, as stretchable would be called on
  // null.
  if (auto bg = ui::Image::imageNamed("feeddetail_lightgray_bg"))
    detailInfoButton_->setBackgroundImage(bg->stretchable(16, 0), ui::ControlState::Normal);
  detailInfoButton_->setTitle("详细信息", ui::ControlState::Normal);
  detailInfoButton_->titleLabel()->setFont(ui::Font::boldSystemFont(12));
  detailInfoButton_->setTitleColor(UIColorRUXI::ruxiWhiteColor(), ui::ControlState::Normal);
  detailInfoButton_->setTitleColor(UIColorRUXI::ruxiMTWhiteAlpha5Color(), ui::ControlState::Highlighted);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*detailInfoButton_, {-10, -10, -10, -10});
  UIViewTools::setMiddleY(*detailInfoButton_, 27);
  // The panel owns its buttons: their actions may hold it plainly.
  detailInfoButton_->addTarget(
      nullptr, "detailInfoButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewDetailInfoButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  shareButton_ = panelSmallButton("feeddetail_share_small", "feeddetail_share_small_h");
  shareButton_->setTitle(" 分享", ui::ControlState::Normal);
  // Only the size and vertical place are settled here. updateWithCommentCount gives the share,
  // comment and like buttons their horizontal places, because these depend on the widths of the
  // counts.
  shareButton_->sizeToFit();
  UIViewTools::setMiddleY(*shareButton_, 28);
  shareButton_->addTarget(
      nullptr, "shareButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewShareButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  commentButton_ = panelSmallButton("feeddetail_comment_small", "feeddetail_comment_small_h");
  commentButton_->setTitle(" 0", ui::ControlState::Normal);
  commentButton_->sizeToFit();
  // Reads the details button's middle, so that button must be placed first: 27 + 1 = 28, level
  // with the share button.
  UIViewTools::setMiddleY(*commentButton_, UIViewTools::middleY(*detailInfoButton_) + 1);
  commentButton_->addTarget(
      nullptr, "commentButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewCommentButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  likeButton_ = panelSmallButton("feeddetail_like_small_new", nullptr);
  likeButton_->setTitle(" 0", ui::ControlState::Normal);
  likeButton_->sizeToFit();
  UIViewTools::setMiddleY(*likeButton_, UIViewTools::middleY(*detailInfoButton_));
  likeButton_->addTarget(
      nullptr, "likeButtonPressed:",
      [this](const fnd::ObjectRef&) {
        // Sends the wanted state, not the present one. liked_ stays as it is until the owner calls
        // setLiked.
        if (auto d = delegate()) d->qvFeedDetailAudioControlViewLikeButtonPressedWithLiked(!liked_);
      },
      ui::ControlEvent::TouchUpInside);

  auto separator = std::make_shared<ui::View>(ui::Rect{0, 0, w, 1});
  separator->setBackgroundColor(UIColorRUXI::ruxiMTWhiteAlpha5Color());
  // Puts the line at 54 to 55, the last point of the top row.
  UIViewTools::setBottom(*separator, 55);
  // The casts give the elements one common type, without which the braced list could not be
  // deduced.
  for (const auto& v :
       {std::static_pointer_cast<ui::View>(detailInfoButton_), std::static_pointer_cast<ui::View>(shareButton_),
        std::static_pointer_cast<ui::View>(commentButton_), std::static_pointer_cast<ui::View>(likeButton_), separator})
    topContentView_->addSubview(v);

  // Middle row: repeat, previous, play, next, and the cache control.
  middleContentView_ = std::make_shared<ui::View>(ui::Rect{0, 55, w, 90});
  // Half of the row's 90 points. Views in this row use the row's own coordinates, not the panel's.
  const double m = 45;
  playModelButton_ = panelImageButton("feeddetail_repeat_no", nullptr);
  playModelButton_->sizeToFit();
  UIViewTools::setMiddleY(*playModelButton_, m);
  UIViewTools::setLeft(*playModelButton_, 20);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*playModelButton_, {-20, -10, -20, -10});
  playModelButton_->addTarget(
      nullptr, "playModelButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewPlayModelButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  playButton_ = std::make_shared<QVAudioPlayButton>(ui::Rect{0, 0, 65, 65});
  // (65 - 20) / 2 and (65 - 16) / 2, halves going up.
  playButton_->setSpinnerFrame({std::floor((65 - 20) / 2.0 + 0.5), std::floor((65 - 16) / 2.0 + 0.5), 20, 16});
  UIViewTools::setMiddleY(*playButton_, m);
  // The previous and next buttons are placed from this button's edges, so it has to be centred
  // before them. With w = 320 it spans 127.5 to 192.5, the previous button ends at 102.5 and the
  // next one starts at 214.5.
  UIViewTools::setMiddleX(*playButton_, w / 2);
  playButton_->setShowWaveAnimation(false);
  playButton_->setWaveAnimation(false);
  playButton_->setSpinnerScale(0.8);
  playButton_->setType(4);
  playButton_->updateWithPlayerState(0);
  playButton_->addTarget(
      nullptr, "playButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewPlayButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  preButton_ = panelImageButton("feeddetail_control_pre", "feeddetail_control_pre_h");
  preButton_->sizeToFit();
  UIViewTools::setMiddleY(*preButton_, m);
  UIViewTools::setRight(*preButton_, UIViewTools::left(*playButton_) - 25);
  preButton_->addTarget(
      nullptr, "preButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewPreviousButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  nextButton_ = panelImageButton("feeddetail_control_next", "feeddetail_control_next_h");
  nextButton_->sizeToFit();
  UIViewTools::setMiddleY(*nextButton_, m);
  UIViewTools::setLeft(*nextButton_, UIViewTools::right(*playButton_) + 22);
  nextButton_->addTarget(
      nullptr, "nextButtonPressed:",
      panelToDelegate(this, [](PanelDelegate& d) { d.qvFeedDetailAudioControlViewNextButtonPressed(); }),
      ui::ControlEvent::TouchUpInside);

  middleContentView_->addSubview(playModelButton_);
  middleContentView_->addSubview(preButton_);
  middleContentView_->addSubview(playButton_);
  middleContentView_->addSubview(nextButton_);
  // The setting is read once, while the panel is built. If it is off or there are no constants,
  // downloadAnimationView_ stays null, which is why its users below test it first.
  auto constants = WSQVUserSettings::sharedConstantItem();
  if (constants && constants->ios_cache_offline()) {
    // Borrows the repeat button's frame for its size; the calls below move it to the right edge.
    downloadAnimationView_ = std::make_shared<QVPostDownloadAnimationView>(
        playModelButton_->frame(), QVPostDownloadAnimationView::kStateNotCached, false);
    UIViewTools::setRight(*downloadAnimationView_, w - 15);
    UIViewTools::setMiddleY(*downloadAnimationView_, m);
    middleContentView_->addSubview(downloadAnimationView_);
  }

  // Progress row.
  playedTimelabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 35, 10});
  UIViewTools::setBottom(*playedTimelabel_, h - 27);
  playedTimelabel_->setBackgroundColor(ui::Color::clearColor());
  playedTimelabel_->setFont(ui::Font::systemFont(10));
  playedTimelabel_->setTextColor(UIColorRUXI::ruxiMTWhiteAlpha5Color());
  playedTimelabel_->setTextAlignment(ui::TextAlignment::Right);
  playedTimelabel_->setText("00:00");

  const double sliderLeft = UIViewTools::right(*playedTimelabel_) + 5;
  slider_ = std::make_shared<QVSlider>(ui::Rect{sliderLeft, 0, 0, 30}, true, true);
  UIViewTools::setMiddleY(*slider_, UIViewTools::middleY(*playedTimelabel_));
  // Leaves as much room at the right as at the left. The slider starts at 35 + 5 = 40, so with w =
  // 320 it is 240 wide and ends at 280, 5 points before the total time.
  UIViewTools::setWidth(*slider_, w - 2 * UIViewTools::left(*slider_));
  // While the finger moves, only the played time follows. The delegate hears of the new value when
  // the touch ends.
  slider_->addTarget(
      nullptr, "sliderValueChanged:", [this](const fnd::ObjectRef& sender) { sliderValueChanged(sender); },
      ui::ControlEvent::ValueChanged);
  // The finger may have slid off the control before it lifts, so a release outside counts as well.
  slider_->addTarget(
      nullptr, "sliderTouchEnded:", [this](const fnd::ObjectRef& sender) { sliderTouchEnded(sender); },
      ui::ControlEvent::TouchUpInside | ui::ControlEvent::TouchUpOutside);

  // Copying the frame keeps both labels on one line and the same size; only the right edge is then
  // moved. The font and colour are copied too, so the played label must be complete by now.
  totalTimelabel_ = std::make_shared<ui::Label>(playedTimelabel_->frame());
  totalTimelabel_->setBackgroundColor(ui::Color::clearColor());
  totalTimelabel_->setTextAlignment(ui::TextAlignment::Left);
  UIViewTools::setRight(*totalTimelabel_, w);
  totalTimelabel_->setFont(playedTimelabel_->font());
  totalTimelabel_->setTextColor(playedTimelabel_->textColor());

  addSubview(topContentView_);
  addSubview(middleContentView_);
  addSubview(playedTimelabel_);
  // Added after the middle row, so the slider lies on top where its 30-point height reaches into
  // that row.
  addSubview(slider_);
  addSubview(totalTimelabel_);
  // Gives the total label its first text, so the label must exist before this call.
  setTotalLength(0);
}

QVFeedDetailAudioControlView::~QVFeedDetailAudioControlView() = default;

void QVFeedDetailAudioControlView::setDelegate(const std::shared_ptr<QVFeedDetailAudioControlViewDeleagte>& d) {
  delegate_ = d;
  // shared_from_this works only once a shared_ptr owns the panel, so this wiring can't be done in
  // the constructor. The panel stands between the cache control and the owner, which therefore
  // needs just one delegate interface.
  if (downloadAnimationView_)
    downloadAnimationView_->setDelegate(std::static_pointer_cast<QVPostDownloadAnimationViewDelgate>(
        std::static_pointer_cast<QVFeedDetailAudioControlView>(shared_from_this())));
}

// ---- State ----------------------------------------------------------------------------------------

void QVFeedDetailAudioControlView::setTotalLength(int64_t seconds) {
  // Kept as well as shown, because sliderValueChanged turns the slider's fraction into seconds
  // with it.
  totalLength_ = seconds;
  totalTimelabel_->setText(NSStringRUXI::stringWithiPodMusicLength(static_cast<float>(seconds)));
}

// Leaves the previous and next buttons alone, as they have setters of their own. The cache control
// only stops taking touches here; its "cannot cache" look comes from the next setDownloadState.
void QVFeedDetailAudioControlView::setMute(bool mute) {
  mute_ = mute;
  playModelButton_->setEnabled(!mute);
  playButton_->setEnabled(!mute);
  if (downloadAnimationView_) downloadAnimationView_->setUserInteractionEnabled(!mute);
  slider_->setHidden(mute);
  playedTimelabel_->setHidden(mute);
  totalTimelabel_->setHidden(mute);
}

void QVFeedDetailAudioControlView::setPreviousEnable(bool on) {
  previousEnable_ = on;
  preButton_->setEnabled(on);
}

void QVFeedDetailAudioControlView::setNextEnable(bool on) {
  nextEnable_ = on;
  nextButton_->setEnabled(on);
}

void QVFeedDetailAudioControlView::setRepeatMode(bool on) {
  repeatMode_ = on;
  playModelButton_->setImage(ui::Image::imageNamed(on ? "feeddetail_repeat" : "feeddetail_repeat_no"),
                             ui::ControlState::Normal);
}

void QVFeedDetailAudioControlView::setLiked(bool liked) {
  liked_ = liked;
  // Only the icon changes. The number beside it comes from updateWithCommentCount, so a new like
  // needs both calls.
  likeButton_->setImage(ui::Image::imageNamed(liked ? "feeddetail_liked_small" : "feeddetail_like_small_new"),
                        ui::ControlState::Normal);
}

void QVFeedDetailAudioControlView::setDownloadState(unsigned long state) {
  // Keeps the state as passed even for a silent post, so downloadState() can differ from what the
  // control shows.
  downloadState_ = state;
  if (downloadAnimationView_)
    downloadAnimationView_->setDownloadState(mute_ ? QVPostDownloadAnimationView::kStateCannotCache : state);
}

std::string QVFeedDetailAudioControlView::countTitle(int64_t count) {
  // The leading space keeps the digits off the icon. 999 gives " 999" and 1000 gives " 999+".
  return count < 1000 ? " " + std::to_string(count) : std::string(" 999+");
}

// Resizes the buttons and then places them from right to left, each against its right-hand
// neighbour, so the order matters. In a 320-point row the likes end at 305; if they are 40 wide,
// the comments end at 265 - 20 = 245, and if those are 50 wide, share ends at 175.
void QVFeedDetailAudioControlView::updateWithCommentCount(int64_t comments, int64_t likes) {
  commentButton_->setTitle(countTitle(comments), ui::ControlState::Normal);
  commentButton_->sizeToFit();
  likeButton_->setTitle(countTitle(likes), ui::ControlState::Normal);
  likeButton_->sizeToFit();
  UIViewTools::setRight(*likeButton_, topContentView_->bounds().width() - 15);
  UIViewTools::setRight(*commentButton_, UIViewTools::left(*likeButton_) - 20);
  UIViewTools::setRight(*shareButton_, UIViewTools::left(*commentButton_) - 20);
}

// ---- Presses ---------------------------------------------------------------------------------------

void QVFeedDetailAudioControlView::sliderValueChanged(const fnd::ObjectRef&) {
  // Rounds down to whole seconds: a length of 245 with the slider at 0.5 gives 122.5, shown as 122
  // seconds.
  const double seconds = std::floor(static_cast<double>(totalLength_) * slider_->value());
  playedTimelabel_->setText(NSStringRUXI::stringWithiPodMusicLength(static_cast<float>(seconds)));
}

void QVFeedDetailAudioControlView::sliderTouchEnded(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvFeedDetailAudioControlViewSliderValueDidChangedWithValue(slider_->value());
}

void QVFeedDetailAudioControlView::postDownloadAnimationViewTapped(QVPostDownloadAnimationView& view) {
  if (auto d = delegate()) d->qvFeedDetailAudioControlViewDownloadViewPressedWithView(view);
}
