/*
 * Drives a pull-to-refresh header from the scroll events its table passes in. While a finger
 * drags, the offset moves the state between Normal and Pulling; the release compares the offset
 * with the threshold again, tells the delegate and enters Loading. The end of the load closes the
 * inset and returns to Normal. Resting inset and loading flag are asked of the weakly held
 * delegate whenever they are needed, so a table whose bars change height needs no call here.
 */
#include "Class/RUXI-Common/Lists/FWRefreshTableHeaderView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Class/RUXI-Common/Media/Player/QVAudioPlayer.h"
#include "Class/RUXI-network/WebServicesCore/WSQVUserSettings.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/ScrollView.h"

FWRefreshTableHeaderDelegate::~FWRefreshTableHeaderDelegate() = default;

FWRefreshTableHeaderView::FWRefreshTableHeaderView(const ui::Rect& frame, const std::string& arrowName)
    : ui::View(frame) {
  double w = frame.size.width;
  double h = frame.size.height;
  setAutoresizingMask(ui::Autoresizing::FlexibleWidth);
  setBackgroundColor(ui::Color::rgb(226.0 / 255, 231.0 / 255, 237.0 / 255, 1));
  // Centred, with its bottom edge 15 points above the header's: a 320 by 480 frame gives x 153, y
  // 441. The spinner takes the same frame, so it appears exactly where the arrow was.
  ui::Rect arrowFrame{ui::floorSingle((w - 14) / 2), h - 39, 14, 24};
  arrowImage_ = std::make_shared<ui::ImageView>(arrowFrame);
  arrowImage_->setContentMode(ui::ContentMode::ScaleAspectFit);
  arrowImage_->setImage(ui::Image::imageNamed(arrowName));
  // Shown once the list is pulled (refreshScrollViewDidScroll).
  arrowImage_->setAlpha(0);
  addSubview(arrowImage_);
  activityView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::Gray);
  activityView_->setFrame(arrowFrame);
  activityView_->setContentMode(ui::ContentMode::Center);
  addSubview(activityView_);
  // Has to come after both subviews exist, because setState uses them without a null check.
  setState(Normal);
}

// Drops the delayed inset change that refreshScrollViewDidFakeDragging may still have queued under
// this pointer.
FWRefreshTableHeaderView::~FWRefreshTableHeaderView() { fnd::RunLoop::main().cancelPerforms(this); }

// Content offsets are negative above the top, so a resting inset of 64 puts the threshold at -129.
double FWRefreshTableHeaderView::defaultDragDownOffset() const { return -kPullDistance - defaultContentInset().top; }

// With the delegate gone the inset is all zeros and the threshold becomes -65.
ui::EdgeInsets FWRefreshTableHeaderView::defaultContentInset() const {
  auto d = delegate();
  return d ? d->headerViewDefaultContentInset() : ui::EdgeInsets{};
}

bool FWRefreshTableHeaderView::delegateIsLoading() {
  auto d = delegate();
  return d && d->refreshTableHeaderDataSourceIsLoading(*this);
}

void FWRefreshTableHeaderView::setState(int state) {
  // The animation blocks capture this copy, so they keep the image view alive without holding the
  // header.
  auto arrow = arrowImage_;
  switch (state) {
    case Pulling:
      // The system-sound stand-in plays from the main thread; playing only
      // queues the sound, so the scroll is not held up.
      if (WSQVUserSettings::getInstance()->ringOn()) QVAudioPlayer::playRingWithNameType("ring_pull", "wav");
      ui::View::animate(kArrowTurnDuration,
                        [arrow] { arrow->setTransform(ui::AffineTransform::rotation(std::numbers::pi)); });
      break;
    case Normal:
      // state_ still holds the previous state here; it is assigned only after the switch, so this
      // test must stay ahead of that.
      if (state_ == Pulling) {
        ui::View::animate(kArrowTurnDuration, [arrow] { arrow->setTransform(ui::AffineTransform::identity()); });
      }
      activityView_->stopAnimating();
      ui::View::performWithoutAnimation([arrow] {
        arrow->setHidden(false);
        arrow->setTransform(ui::AffineTransform::identity());
      });
      refreshLastUpdatedDate();
      break;
    case Loading:
      activityView_->startAnimating();
      ui::View::performWithoutAnimation([arrow] { arrow->setHidden(true); });
      break;
    // An unlisted value changes no view but is still stored below.
    default: break;
  }
  state_ = state;
}

void FWRefreshTableHeaderView::refreshScrollViewDidScroll(ui::ScrollView& scrollView) {
  double y = scrollView.contentOffset().y;
  ui::EdgeInsets rest = defaultContentInset();
  double t = rest.top;
  double d = defaultDragDownOffset();
  // The arrow shows only while the list is pulled beyond its rest: at rest it
  // lies under the bars, and a translucent strip would let it show through.
  arrowImage_->setAlpha(y < -t - 0.5 ? 1 : 0);
  if (state_ == Loading) {
    // The inset follows the pull, held between the resting top and 65 points more: with a top of
    // 64, offset -100 gives 100 and offset 0 gives 64.
    double wanted = std::min(std::max(-y, t), t + kPullDistance);
    // Pulled past the threshold, the inset stays as it is until the list comes back to it.
    if (y < d) return;
    scrollView.setContentInset(ui::EdgeInsets{wanted, 0, 0, 0});
    return;
  }
  if (!scrollView.isDragging()) return;
  bool loading = delegateIsLoading();
  // Both tests are strict, so an offset exactly on the threshold keeps the current state and the
  // ring sound is not repeated there.
  if (state_ == Pulling && y > d && y < t && !loading) {
    setState(Normal);
  } else if (state_ == Normal && y < d && !loading) {
    setState(Pulling);
  }
  if (scrollView.contentInset().top != t) scrollView.setContentInset(rest);
}

void FWRefreshTableHeaderView::refreshScrollViewDidEndDragging(ui::ScrollView& scrollView) {
  if (delegateIsLoading()) return;
  // A positive dragdownOffset_ shortens the pull needed: with a threshold of -129 and 20 here, a
  // release at -109 already refreshes. The state is not consulted, only the offset.
  if (scrollView.contentOffset().y > defaultDragDownOffset() + dragdownOffset_) return;
  // The delegate is called while state() still reads the state from before the release.
  if (auto d = delegate()) d->refreshTableHeaderDidTriggerRefresh(*this);
  setState(Loading);
  ui::EdgeInsets rest = defaultContentInset();
  // Needs a scroll view owned by a shared_ptr, as shared_from_this throws otherwise; the copy
  // keeps it alive for the animation block.
  auto sv = std::static_pointer_cast<ui::ScrollView>(scrollView.shared_from_this());
  ui::View::animate(0.2, [sv, rest] { sv->setContentInset(rest); });
}

void FWRefreshTableHeaderView::refreshScrollViewDidFakeDragging(ui::ScrollView& scrollView) {
  if (auto d = delegate()) d->refreshTableHeaderDidTriggerRefresh(*this);
  setState(Loading);
  std::weak_ptr<ui::ScrollView> weakScroll = std::static_pointer_cast<ui::ScrollView>(scrollView.shared_from_this());
  std::weak_ptr<ui::View> weakSelf = std::static_pointer_cast<ui::View>(shared_from_this());
  // Weak pointers let the table go away during the 0.3 s wait, and the resting inset is read only
  // when the wait ends.
  fnd::RunLoop::main().performAfterDelay(this, 0.3, [weakScroll, weakSelf] {
    auto self = std::static_pointer_cast<FWRefreshTableHeaderView>(weakSelf.lock());
    auto sv = weakScroll.lock();
    if (!self || !sv) return;
    ui::EdgeInsets rest = self->defaultContentInset();
    ui::View::animate(0.2, [sv, rest] { sv->setContentInset(rest); });
  });
}

void FWRefreshTableHeaderView::refreshScrollViewDataSourceDidFinishedLoading(ui::ScrollView& scrollView) {
  if (state_ == Normal) return;
  // Leaves Loading before the inset moves, so a scroll event arriving meanwhile cannot take the
  // Loading branch and set the inset again.
  if (state_ == Loading) state_ = Normal;
  ui::EdgeInsets rest = defaultContentInset();
  auto sv = std::static_pointer_cast<ui::ScrollView>(scrollView.shared_from_this());
  // A list left above its top (a refresh the program started opened the
  // header by moving the content) goes back to its top with the inset, the
  // header out of sight; a finger holding the list keeps it where it is.
  const ui::Point top{scrollView.contentOffset().x, -rest.top};
  const bool aboveTop = !scrollView.isDragging() && scrollView.contentOffset().y < top.y;
  ui::View::animate(0.3, [sv, rest, top, aboveTop] {
    sv->setContentInset(rest);
    if (aboveTop) sv->setContentOffset(top);
  });
  setState(Normal);
}
