/*
 * Gives the scroll view that holds it a pull-to-refresh. Scroll events reach follow() on each
 * refresh control among the subviews; it measures the pull and, past the trigger distance during a
 * drag, starts refreshing and sends ValueChanged. Refreshing adds kHeight to the top inset, and
 * ending animates it away, with insetAdded_ recording whether it is in place.
 */
#include "Platform/UI/RefreshControl.h"

#include <algorithm>
#include <numbers>

#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/ScrollView.h"

namespace ui {

RefreshControl::RefreshControl() : Control(Rect{0, -kHeight, 320, kHeight}) {
  setOpaque(false);
  spinner_ = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::Gray);
  spinner_->setHidesWhenStopped(true);
  addSubview(spinner_);
}

RefreshControl::~RefreshControl() = default;

ScrollView* RefreshControl::host() const { return dynamic_cast<ScrollView*>(superviewPtr()); }

void RefreshControl::didMoveToSuperview() {
  if (ScrollView* sv = host()) setFrame({0, -kHeight, sv->bounds().width(), kHeight});
}

void RefreshControl::layoutSubviews() {
  Rect s = spinner_->frame();
  spinner_->setFrame({(bounds().width() - s.width()) / 2, (kHeight - s.height()) / 2, s.width(), s.height()});
}

void RefreshControl::setExtraInset(bool on) {
  ScrollView* sv = host();
  // Keeps the height from being added or removed twice. Changing the inset by a difference
  // preserves what others put into it.
  if (!sv || on == insetAdded_) return;
  insetAdded_ = on;
  EdgeInsets inset = sv->contentInset();
  inset.top += on ? kHeight : -kHeight;
  sv->setContentInset(inset);
}

void RefreshControl::beginRefreshing() {
  if (refreshing_) return;
  refreshing_ = true;
  spinner_->startAnimating();
  setExtraInset(true);
  setNeedsDisplay();
}

void RefreshControl::endRefreshing() {
  if (!refreshing_) return;
  refreshing_ = false;
  spinner_->stopAnimating();
  setNeedsDisplay();
  ScrollView* sv = host();
  if (!sv || !insetAdded_) return;
  auto keep = sv->weak_from_this().lock();
  View::animate(kEndDuration, [this, sv] {
    setExtraInset(false);
    // Content resting under the spinner moves up to the new top.
    if (!sv->isDragging() && sv->contentOffset().y < sv->minimumContentOffset().y)
      sv->setContentOffset({sv->contentOffset().x, sv->minimumContentOffset().y});
  });
}

void RefreshControl::scrollViewDidScroll(ScrollView& scrollView) {
  // Copies: a value-changed action may change the subviews.
  std::vector<std::shared_ptr<RefreshControl>> controls;
  for (auto& v : scrollView.subviews())
    if (auto rc = std::dynamic_pointer_cast<RefreshControl>(v)) controls.push_back(rc);
  for (auto& rc : controls) rc->follow(scrollView);
}

void RefreshControl::follow(ScrollView& sv) {
  // Keeps the control alive if the action removes it from the scroll view.
  auto self = shared_from_this();
  // Cancels out the control's own inset: with a top inset of 64 the rest position is -64,
  // refreshing or not, and an offset of -100 is a pull of 36.
  double restTop = -sv.contentInset().top + (insetAdded_ ? kHeight : 0);
  double pull = std::max(0.0, restTop - sv.contentOffset().y);
  if (pull != pull_) {
    pull_ = pull;
    setNeedsDisplay();
  }
  if (!sv.isDragging()) {
    // Rearmed only when the drag is over and the content is back at rest, so one pull fires once.
    if (pull <= 0) firedThisDrag_ = false;
    return;
  }
  if (refreshing_ || firedThisDrag_ || pull < kTriggerDistance || !isEnabled()) return;
  firedThisDrag_ = true;
  // Comes before the action, so that an action calling endRefreshing() at once finds a refresh to
  // end.
  beginRefreshing();
  sendActionsForControlEvents(ControlEvent::ValueChanged);
}

void RefreshControl::drawRect(GraphicsContext& context, const Rect&) {
  if (refreshing_ || pull_ <= 0) return;
  // A ring that closes as the pull nears the trigger distance.
  double progress = std::min(1.0, pull_ / kTriggerDistance);
  Rect b = bounds();
  double cx = b.midX(), cy = b.maxY() - std::min(pull_, kHeight) / 2;
  // Half the trigger distance gives 6 of the 12 dots, laid out from the top of the ring.
  int dots = static_cast<int>(progress * 12);
  auto grey = Color::gray(0.5);
  for (int i = 0; i < dots; ++i) {
    double a = 2 * std::numbers::pi * i / 12 - std::numbers::pi / 2;
    context.fillEllipse({cx + 10 * std::cos(a) - 1.5, cy + 10 * std::sin(a) - 1.5, 3, 3}, *grey);
  }
}

}  // namespace ui
