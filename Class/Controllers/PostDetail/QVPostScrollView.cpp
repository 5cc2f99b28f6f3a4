/*
 * Pages sideways through a list of posts, one square picture or round disc per post, and reports
 * moves, taps and shown pictures to its delegate. Setting a post rebuilds the pages when the list
 * is a new one, and otherwise at most jumps to that post's page. When scrolling settles, the
 * listener turns the offset into an index and moves there, which loads the pictures around it. The
 * current index is shared by the stepping, the disc's animation and the picture reports, so it
 * must match the page in view.
 */
#include "Class/Controllers/PostDetail/QVPostScrollView.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Class/RUXI-Common/Items/QVPostItem.h"
#include "Class/RUXI-network/NQ/NQHTTPRequest.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Layer.h"

namespace {

// How long a single tap waits for a second one before it counts as single.
constexpr double kDoubleTapInterval = 0.3;

}  // namespace

// The pager's listener for its scrolling and its pages: its own, living as long as it.
class QVPostScrollView::Listener final : public ui::ScrollViewDelegate, public QVTImageViewDelegate {
 public:
  explicit Listener(QVPostScrollView* pager) : pager_(pager) {}
  void scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) override {
    // A drag that goes on to decelerate is settled when that ends; one released at rest gets no
    // such call and is settled here.
    if (!willDecelerate) pager_->moveToIndex(pager_->indexWithContentOffsetX(pager_->contentOffset().x), true);
  }
  void scrollViewDidEndDecelerating(ui::ScrollView&) override {
    pager_->moveToIndex(pager_->indexWithContentOffsetX(pager_->contentOffset().x), true);
  }
  void imageDidLoadedInView(QVTImageView& view) override { pager_->imageDidShow(view); }
  void imageDidReuseInView(QVTImageView& view) override { pager_->imageDidShow(view); }

 private:
  QVPostScrollView* pager_;
};

QVPostScrollView::QVPostScrollView(const ui::Rect& frame) : ui::ScrollView(frame) {
  listener_ = std::make_shared<Listener>(this);
  setDelegate(listener_);
  setShowsHorizontalScrollIndicator(false);
  setShowsVerticalScrollIndicator(false);
  setPagingEnabled(true);
  setScrollsToTop(false);
}

QVPostScrollView::~QVPostScrollView() {
  if (pendingTap_) pendingTap_->invalidate();
  // Pages are shared objects and may outlive the pager, so their downloads are stopped and their
  // way back to the listener is cut.
  for (auto& view : imageViews_) {
    view->cancelImageDownload();
    view->setDelegate(nullptr);
  }
}

// An index outside the list gives null, as in the lookup below. The loading of neighbours relies
// on it: on the first page it asks for -1 and -2.
std::shared_ptr<QVPostItem> QVPostScrollView::postAtIndex(long index) const {
  auto posts = postItems();
  if (!posts || index < 0 || index >= static_cast<long>(posts->size())) return nullptr;
  return (*posts)[static_cast<size_t>(index)];
}

std::shared_ptr<QVTImageView> QVPostScrollView::imageViewWithIndex(long index) const {
  if (index < 0 || index >= static_cast<long>(imageViews_.size())) return nullptr;
  return imageViews_[static_cast<size_t>(index)];
}

// Gives the page nearest to the offset. With pages 320 wide, 150 gives floor(310 / 320) = 0 and
// 170 gives floor(330 / 320) = 1. Floor matters when the offset is negative: -200 gives -1, where
// a plain cast would give 0. A width of zero gives page 0 and avoids the division.
long QVPostScrollView::indexWithContentOffsetX(double x) const {
  const double s = bounds().width();
  return s > 0 ? static_cast<long>(std::floor((s / 2 + x) / s)) : 0;
}

void QVPostScrollView::setPostItem(const std::shared_ptr<QVPostItem>& post,
                                   const std::shared_ptr<const PostList>& posts, bool loadLocal) {
  if (!post) return;
  auto shown = postItems();
  // Lists are compared by pointer, not by content: an equal list in another object rebuilds the
  // pages, and so does having no list. With the same list and loadLocal set, nothing changes.
  if (!posts || posts != shown) {
    initImageViewsWithPostItems(posts, post);
  } else if (!loadLocal) {
    adjustScrollPageIndexWithPostItem(post);
  }
}

void QVPostScrollView::removePages() {
  for (auto& view : imageViews_) {
    // Cut off first, so that a picture finishing after the removal reports nothing.
    view->setDelegate(nullptr);
    view->removeFromSuperview();
  }
  for (auto& ring : rings_) ring->removeFromSuperview();
  imageViews_.clear();
  rings_.clear();
}

void QVPostScrollView::initImageViewsWithPostItems(const std::shared_ptr<const PostList>& posts,
                                                   const std::shared_ptr<QVPostItem>& post) {
  if (!post && (!posts || posts->empty())) return;
  removePages();
  std::shared_ptr<const PostList> list = posts;
  ownPostItems_.reset();
  // Without a usable list the post becomes a list of one, held by the pager's own member. That
  // member was reset above, so a list made by an earlier call is let go.
  if (!list || list->empty()) {
    ownPostItems_ = std::make_shared<const PostList>(PostList{post});
    list = ownPostItems_;
  }
  postItems_ = list;
  postsCount_ = static_cast<long>(list->size());
  const double s = bounds().width();
  for (long i = 0; i < postsCount_; ++i) {
    std::shared_ptr<QVTImageView> view;
    const double x = static_cast<double>(i) * s;
    if (type_ == 1) {
      // The same inset serves across and down. For a disc of 200 in a page 320 wide it is (320 -
      // 200) / 2 = 60.
      const double inset = (s - kDiscSide) / 2;
      view = std::make_shared<QVTImageView>(ui::Rect{x + inset, inset, kDiscSide, kDiscSide});
      view->layer().setCornerRadius(kDiscSide / 2);
      view->setClipsToBounds(true);
      // The negative inset makes the ring 5 points larger on each side, and its 5-point border
      // fills just that margin. As a view beside the disc, not inside it, the ring is not clipped
      // by the disc and does not turn with it.
      auto ring = std::make_shared<ui::View>(view->frame().insetBy(-5, -5));
      ring->setBackgroundColor(ui::Color::clearColor());
      ring->layer().setBorderWidth(5);
      ring->layer().setBorderColor(ui::Color::whiteColor()->withAlpha(0.2));
      ring->layer().setCornerRadius(105);
      ring->setUserInteractionEnabled(false);
      addSubview(ring);
      rings_.push_back(ring);
    } else {
      view = std::make_shared<QVTImageView>(ui::Rect{x, 0, s, s});
    }
    view->setBackgroundColor(ui::Color::clearColor());
    view->setDelegate(listener_);
    view->setTag(viewTagWithIndex(i));
    view->setNeedReset(false);
    view->setUserInteractionEnabled(true);
    // The handlers keep the tag and not the view: a view held by its own recognizer would never be
    // freed. The tag is turned back into an index when a tap arrives.
    const long tag = view->tag();
    // The recognizers are the pages' own, which the pager owns.
    auto doubleTap = std::make_shared<ui::TapGestureRecognizer>(
        nullptr,
        "photoImageViewDoubleTapped:", [this, tag](const fnd::ObjectRef&) { photoImageViewDoubleTapped(tag); });
    doubleTap->setNumberOfTapsRequired(2);
    auto singleTap = std::make_shared<ui::TapGestureRecognizer>(
        nullptr, "photoImageViewTapped:", [this, tag](const fnd::ObjectRef&) { photoImageViewTapped(tag); });
    view->addGestureRecognizer(doubleTap);
    view->addGestureRecognizer(singleTap);
    addSubview(view);
    imageViews_.push_back(view);
  }
  setContentSize({static_cast<double>(postsCount_) * s, bounds().height()});
  // A post not found in the list gives -1, which becomes page 0.
  currentIndex_ = std::max(0L, indexOfPost(*list, post));
  // This must come before the loading, which reads the page from the offset: index 2 with pages
  // 320 wide means 640.
  setContentOffset({static_cast<double>(currentIndex_) * s, 0});
  loadImagesForCurrentIndexWithLoadLocal(false);
}

// The whole list is searched for the very object first and for its id after that, so among several
// entries with one id the given object wins. A post without an id matches by pointer alone, and -1
// means not found.
long QVPostScrollView::indexOfPost(const PostList& list, const std::shared_ptr<QVPostItem>& post) {
  auto it = std::find(list.begin(), list.end(), post);
  // A post opened from elsewhere may be another object of the same post (an
  // offline row rebuilds its post): the same id is the same page.
  if (it == list.end() && post && post->qvId())
    it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p && p->qvId() == post->qvId(); });
  return it == list.end() ? -1 : static_cast<long>(it - list.begin());
}

// Jumps without animation and, unlike moveToIndex, without telling the delegate. An unknown post
// leads to page 0.
void QVPostScrollView::adjustScrollPageIndexWithPostItem(const std::shared_ptr<QVPostItem>& post) {
  auto list = postItems();
  long index = 0;
  if (list) index = std::max(0L, indexOfPost(*list, post));
  currentIndex_ = index;
  setContentOffset({static_cast<double>(currentIndex_) * bounds().width(), 0}, false);
  loadImagesForCurrentIndexWithLoadLocal(false);
}

void QVPostScrollView::loadImagesForCurrentIndexWithLoadLocal(bool loadLocal) {
  // The centre comes from the offset, not from the current index. For page 5, pages 2 to 8 are
  // unhidden but just 3 to 7 are loaded, in the order 5, 4, 3, 6, 7, so the page in view is asked
  // for first.
  const long c = indexWithContentOffsetX(contentOffset().x);
  for (long i = 0; i < static_cast<long>(imageViews_.size()); ++i) {
    const bool far = i < c - 3 || i > c + 3;
    imageViews_[static_cast<size_t>(i)]->setHidden(far);
    // Square pages have no rings, hence the size check.
    if (static_cast<size_t>(i) < rings_.size()) rings_[static_cast<size_t>(i)]->setHidden(far);
  }
  loadImageAtIndex(c, loadLocal, true);
  for (long i : {c - 1, c - 2, c + 1, c + 2}) loadImageAtIndex(i, loadLocal, false);
}

void QVPostScrollView::loadImageAtIndex(long index, bool loadLocal, bool placeHolder) {
  auto view = imageViewWithIndex(index);
  auto post = postAtIndex(index);
  if (!view || !post) return;
  // The page in view alone gets a placeholder; its neighbours ask for the picture itself.
  if (placeHolder) view->setPlaceHolderImageUrl(post->topQualityImageUrl());
  if (loadLocal) {
    view->loadLocalImageWithImageUrl(post->imageUrlL());
  } else {
    view->loadImageWithImageUrl(post->imageUrlL());
  }
}

void QVPostScrollView::moveToIndex(long index, bool) {
  // A drag that springs back to its own page ends here, and the disc goes on turning.
  if (index == currentIndex_) return;
  // The page being left has to stop before the index changes, as afterwards the index no longer
  // leads to it.
  if (auto view = imageViewWithIndex(currentIndex_)) view->layer().removeAllAnimations();
  auto d = lbDelegate();
  if (d && d->answersPostScrollViewDidMove()) {
    // Set before the call, so that a delegate starting the animation in answer reaches the new
    // page.
    currentIndex_ = index;
    d->postScrollViewDidMoveToIndexWithCaller(*this, index, postAtIndex(index));
  }
  loadImagesForCurrentIndexWithLoadLocal(false);
}

// Index and offset move together, with no call to the delegate and no loading. With three posts
// the step from index 2 is refused, since 2 + 1 >= 3.
void QVPostScrollView::scrollToNext() {
  if (currentIndex_ + 1 >= postsCount_) return;
  ++currentIndex_;
  setContentOffset({static_cast<double>(currentIndex_) * bounds().width(), 0}, false);
}

void QVPostScrollView::scrollToPrevious() {
  if (currentIndex_ <= 0) return;
  --currentIndex_;
  setContentOffset({static_cast<double>(currentIndex_) * bounds().width(), 0}, false);
}

void QVPostScrollView::startAnimation() {
  auto view = imageViewWithIndex(currentIndex_);
  // A turn already present is kept: adding it again under the same key would replace it and start
  // the disc over.
  if (!view || view->layer().animationForKey(kRotationKey)) return;
  ui::LayerAnimation turn;
  turn.keyPath = "transform.rotation.z";
  turn.toValue = 2 * std::numbers::pi;
  turn.duration = kTurnSeconds;
  turn.repeatCount = std::ldexp(1.0, 63);  // endless
  turn.removedOnCompletion = false;
  view->layer().addAnimation(kRotationKey, turn);
}

// The rotation key goes too, so a later resume finds none and calls startAnimation.
void QVPostScrollView::stopAnimation() {
  if (auto view = imageViewWithIndex(currentIndex_)) view->layer().removeAllAnimations();
}

void QVPostScrollView::pauseAnimation() {
  auto view = imageViewWithIndex(currentIndex_);
  if (!view || !view->layer().animationForKey(kRotationKey)) return;
  ui::Layer& layer = view->layer();
  // The time must be read before the speed drops to 0. From then on the layer's time equals its
  // offset, so storing the time read here freezes the disc at its present angle.
  const double paused = layer.currentTime();
  layer.setSpeed(0);
  layer.setTimeOffset(paused);
}

void QVPostScrollView::resumeAnimation() {
  auto view = imageViewWithIndex(currentIndex_);
  if (!view) return;
  ui::Layer& layer = view->layer();
  if (!layer.animationForKey(kRotationKey)) {
    startAnimation();
    return;
  }
  // The paused time is read before the reset. Once speed, offset and begin time are back to normal
  // the layer's clock runs with its parent's, and the difference becomes the new begin time.
  // Paused at 10 and resumed at 25, it begins at 15, so the layer's time is 10 again and the disc
  // goes on without a jump.
  const double paused = layer.timeOffset();
  layer.setSpeed(1);
  layer.setTimeOffset(0);
  layer.setBeginTime(0);
  layer.setBeginTime(layer.currentTime() - paused);
}

// Keeps the fraction of the turns made so far and scales it to the full angle. With a 20-second
// turn, 30 seconds make 1.5 turns, and 0.5 times 2 pi is pi. During a pause the layer's time
// stands still, and so does the result. Without a running turn the angle is 0.
double QVPostScrollView::currentDiscAngle() const {
  auto view = imageViewWithIndex(currentIndex_);
  const ui::LayerAnimation* turn = view ? view->layer().animationForKey(kRotationKey) : nullptr;
  if (!turn || turn->duration <= 0) return 0;
  const double turns = (view->layer().currentTime() - turn->beginTime) / turn->duration;
  return std::fmod(turns, 1.0) * turn->toValue;
}

// The taps of a pair can land here as well as in the double-tap handler. If that handler ran
// first, the time check drops the tap; if it runs later, it cancels the timer started here. A
// negative lastDoubleTap_ means there was no double tap yet.
void QVPostScrollView::photoImageViewTapped(long tag) {
  // A single tap counts once no second tap follows it.
  if (pendingTap_ || (lastDoubleTap_ >= 0 && fnd::now() - lastDoubleTap_ < kDoubleTapInterval)) return;
  std::weak_ptr<QVPostScrollView> weak = std::static_pointer_cast<QVPostScrollView>(shared_from_this());
  // The timer holds the pager weakly, so a waiting tap does not keep it alive. The page is looked
  // up when the timer fires, as the pages may have been replaced by then; if there is none,
  // nothing is reported.
  pendingTap_ = fnd::RunLoop::main().scheduleTimer(kDoubleTapInterval, false, [weak, tag](fnd::Timer&) {
    auto self = weak.lock();
    if (!self) return;
    self->pendingTap_.reset();
    auto view = self->imageViewWithIndex(indexWithViewTag(tag));
    if (auto d = self->lbDelegate(); d && view) d->postScrollViewDidTapWithCaller(*self, *view);
  });
}

void QVPostScrollView::photoImageViewDoubleTapped(long tag) {
  if (pendingTap_) {
    pendingTap_->invalidate();
    pendingTap_.reset();
  }
  lastDoubleTap_ = fnd::now();
  auto view = imageViewWithIndex(indexWithViewTag(tag));
  if (auto d = lbDelegate(); d && view) d->postScrollViewDidDoubleTapWithCaller(*this, *view);
}

// Neighbours load ahead of time and end up here too, but a picture is reported for the current
// page alone.
void QVPostScrollView::imageDidShow(QVTImageView& view) {
  if (indexWithViewTag(view.tag()) != currentIndex_) return;
  if (auto d = lbDelegate()) d->postScrollViewImageDidLoadWithCaller(*this, view, postAtIndex(currentIndex_));
}
