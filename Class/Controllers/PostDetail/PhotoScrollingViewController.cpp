/*
 * Shows a source's photos as pages side by side in a paging scroll view, with a title bar and a
 * toolbar that fade out for full screen. Pages, loaders and currentIndex_ belong together: a
 * reload drops pages and loaders, builds a page per photo and makes loaders as they are needed. A
 * loader carries its photo's index as its tag, and its callbacks use the tag to find the page to
 * draw on. Arrows and swipes both end by setting currentIndex_ and refreshing title and buttons.
 * layoutViews has to follow a rebuild, because new pages start with empty frames.
 */
#include "Class/Controllers/PostDetail/PhotoScrollingViewController.h"

#include <cmath>
#include <utility>

#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Screen.h"
#include "Platform/UI/Toolbar.h"
#include "QVCore/VyCore/Core/LOG.h"

namespace {
// Shown by a page whose source gives no address.
constexpr const char* kPlaceholderImageName = "img_picture_bg";
std::string loaderKey(unsigned long index) { return fnd::format("%lu", index); }
}  // namespace

std::shared_ptr<PhotoScrollingViewController> PhotoScrollingViewController::initWithPhotoSource(
    const std::shared_ptr<PhotoGalleryViewControllerDelegate>& source, long initialIndex) {
  auto gallery = std::make_shared<PhotoScrollingViewController>();
  gallery->photoSource_ = source;
  // Without a source the gallery answers the source's questions itself, and photoSource no longer
  // looks at the weak pointer.
  gallery->ownSource_ = source == nullptr;
  gallery->initialIndex = initialIndex;
  return gallery;
}

PhotoScrollingViewController::~PhotoScrollingViewController() {
  for (auto& [key, loader] : photoLoadersDictionary_) {
    // The delegate goes first, so that nothing the unloading sets off can call back into a gallery
    // that is being destroyed.
    loader->setDelegate(nullptr);
    loader->unloadFullsize();
    loader->unloadThumbnail();
  }
  ui::Application::shared().setNetworkActivityIndicatorVisible(false);
}

std::shared_ptr<PhotoScrollingViewController> PhotoScrollingViewController::selfRef() {
  return std::static_pointer_cast<PhotoScrollingViewController>(shared_from_this());
}

// Looked up anew on each call, because the source is held weakly. Once it has gone the gallery
// itself takes over, so callers need no null check.
PhotoGalleryViewControllerDelegate& PhotoScrollingViewController::photoSource() {
  if (!ownSource_)
    if (auto source = photoSource_.lock()) return *source;
  return *this;
}

// Asked from the source each time and not stored, so right after a deletion it can differ from the
// number of pages until the gallery is reloaded.
unsigned long PhotoScrollingViewController::photoCount() { return photoSource().numberOfPhotosForPhotoGallery(*this); }

ui::StatusBarStyle PhotoScrollingViewController::preferredStatusBarStyle() const {
  return ui::StatusBarStyle::LightContent;
}

// ---- Views -------------------------------------------------------------------------------------------

void PhotoScrollingViewController::loadView() {
  // Must come first: the view whose bounds are read next comes from the base class.
  JXBaseViewController::loadView();
  const ui::Rect bounds = view()->bounds();
  const double w = bounds.width(), h = bounds.height();
  backgroundView_ = std::make_shared<ui::View>(bounds);
  backgroundView_->setBackgroundColor(ui::Color::blackColor());
  innerContainer_ = std::make_shared<ui::View>(ui::Rect{});
  // layoutViews sets the frames of the children itself; automatic resizing would move them a
  // second time.
  innerContainer_->setAutoresizesSubviews(false);
  backgroundView_->addSubview(innerContainer_);
  view()->addSubview(backgroundView_);

  scrollView_ = std::make_shared<ui::ScrollView>(view()->frame());
  scrollView_->setPagingEnabled(true);
  scrollView_->setBackgroundColor(ui::Color::blackColor());
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setShowsVerticalScrollIndicator(false);
  scrollView_->setDelegate(selfRef());

  // Placed just below the bottom edge with no size; layoutViews gives it its 40 point strip.
  toolBar_ = std::make_shared<ui::Toolbar>(ui::Rect{0, h, 0, 0});
  toolBar_->setBarTintColor(ui::Color::blackColor());
  toolBar_->setTranslucent(true);
  toolBar_->setAlpha(kBarsAlpha);
  auto left = ui::Image::imageNamed("photo-gallery-left");
  using Self = PhotoScrollingViewController;
  prevButton_ =
      std::make_shared<ui::BarButtonItem>(left, ui::BarButtonItemStyle::Done, nullptr, "previous",
                                          fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.previous(); }));
  nextButton_ = std::make_shared<ui::BarButtonItem>(
      ui::Image::imageNamed("photo-gallery-right"), ui::BarButtonItemStyle::Done, nullptr, "next",
      fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.next(); }));
  barItemsArray_ = {prevButton_, nextButton_};
  toolBar_->setItems(barItemsArray_);
  // Kept for layoutViews, which takes half of it off each item's width. A missing picture counts
  // as 0.
  prevNextButtonSize_ = left ? left->size().width : 0;

  naviBar_ = std::make_shared<ui::NavigationBar>(ui::Rect{0, 20, scrollView_->frame().width(), 44});
  naviBar_->setBarTintColor(ui::Color::blackColor());
  naviBar_->setBackgroundColor(ui::Color::clearColor());
  naviBar_->setAlpha(kBarsAlpha);
  backButton_ = std::make_shared<ui::Button>(ui::Rect{0, 0, 60, 44});
  auto back = ui::Image::imageNamed("navi_back");
  backButton_->setImage(back, ui::ControlState::Normal);
  backButton_->setImage(back, ui::ControlState::Highlighted);
  backButton_->setImageEdgeInsets({0, -20, 0, 0});
  backButton_->addTarget(
      nullptr, "backButtonClick:", fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.backButtonClick(); }),
      ui::ControlEvent::TouchUpInside);
  naviBar_->addSubview(backButton_);
  // Centred by hand: in a view 320 wide it starts at (320 - 100) / 2 = 110 and ends at 210.
  naviTitleLabel_ = std::make_shared<ui::Label>(ui::Rect{(w - 100) / 2, 0, 100, 44});
  naviTitleLabel_->setTextColor(ui::Color::whiteColor());
  naviTitleLabel_->setBackgroundColor(ui::Color::clearColor());
  naviTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  naviTitleLabel_->setText("photo");
  naviBar_->addSubview(naviTitleLabel_);
  // Read while the views are built, so it has to be set before the view loads; a later change adds
  // no button here.
  if (supportDelete) {
    deleteButton_ = std::make_shared<ui::Button>(ui::Rect{ui::Screen::main().bounds().width() - 40, 0, 40, 44});
    auto bin = ui::Image::imageNamed("photo_del_icon");
    deleteButton_->setImage(bin, ui::ControlState::Normal);
    deleteButton_->setImage(bin, ui::ControlState::Highlighted);
    deleteButton_->setImageEdgeInsets({0, -20, 0, 0});
    deleteButton_->addTarget(nullptr, "delButtonPressed:",
                             fnd::guard(this, [](Self& self, const fnd::ObjectRef&) { self.delButtonPressed(); }),
                             ui::ControlEvent::TouchUpInside);
    naviBar_->addSubview(deleteButton_);
  }

  // The bars are added after the scroll view and so lie over the photos.
  innerContainer_->addSubview(scrollView_);
  innerContainer_->addSubview(toolBar_);
  innerContainer_->addSubview(naviBar_);
}

void PhotoScrollingViewController::viewDidLoad() {
  JXBaseViewController::viewDidLoad();
  setFullscreen(false);
  // initialIndex is used here, so a caller has to set it before the view loads. One that is too
  // large ends up on the last page.
  reloadGalleryWithIndex(initialIndex);
}

void PhotoScrollingViewController::viewWillAppear(bool animated) {
  JXBaseViewController::viewWillAppear(animated);
  // didTapPhotoView checks this flag, so taps do not toggle full screen while the gallery is off
  // screen.
  isActive_ = true;
}

void PhotoScrollingViewController::viewWillDisappear(bool animated) {
  isActive_ = false;
  JXBaseViewController::viewWillDisappear(animated);
}

void PhotoScrollingViewController::buildViews() {
  const unsigned long count = photoCount();
  auto self = selfRef();
  // Pages are added in index order, so a page's place in photoViewsArray_ equals the tag of its
  // photo's loader. Their frames stay empty until layoutViews.
  for (unsigned long i = 0; i < count; ++i) {
    auto page = std::make_shared<JXGalleryPhotoView>(ui::Rect{});
    page->setUp();
    page->setAutoresizingMask(ui::Autoresizing::FlexibleWidth | ui::Autoresizing::FlexibleHeight);
    page->setAutoresizesSubviews(true);
    page->setPhotoDelegate(self);
    scrollView_->addSubview(page);
    photoViewsArray_.push_back(page);
    // A local picture goes straight onto its page. The spinner is stopped here because no loader
    // will report for this page.
    if (isLocalUIImages && i < localUIImageArray.size() && localUIImageArray[i]) {
      page->imageView()->setImage(localUIImageArray[i]);
      page->killActivityIndicator();
    }
  }
}

void PhotoScrollingViewController::destroyViews() {
  for (auto& page : photoViewsArray_) page->removeFromSuperview();
  photoViewsArray_.clear();
  // Silencing and unloading the loaders keeps a late picture of the old set from landing on a new
  // page with the same index.
  for (auto& [key, loader] : photoLoadersDictionary_) {
    loader->setDelegate(nullptr);
    loader->unloadFullsize();
    loader->unloadThumbnail();
  }
  photoLoadersDictionary_.clear();
}

// Fits everything to the current orientation and page width. It is also run inside the full-screen
// animation, so it must be repeatable and keep the current page in view.
void PhotoScrollingViewController::layoutViews() {
  const ui::Rect screen = ui::Screen::main().bounds();
  const auto orientation = ui::Application::shared().statusBarOrientation();
  // The landscape frame takes the screen's width as its height and is aligned to the bottom of the
  // view. With a screen 320 wide and a view 568 by 300, it starts at y = 300 - 320 = -20 and is
  // 320 high.
  const bool portrait =
      orientation == ui::InterfaceOrientation::Portrait || orientation == ui::InterfaceOrientation::PortraitUpsideDown;
  const ui::Rect frame =
      portrait ? ui::Rect{0, 0, screen.width(), screen.height()}
               : ui::Rect{0, view()->bounds().height() - screen.width(), view()->bounds().width(), screen.width()};
  innerContainer_->setFrame(frame);
  scrollView_->setFrame(frame);
  const double w = scrollView_->frame().width(), h = scrollView_->frame().height();
  toolBar_->setFrame({0, h - 40, w, 40});
  const size_t count = photoViewsArray_.size();
  // One page width per photo: three pages of 320 make the content 960 wide, and the third page
  // starts at 640.
  scrollView_->setContentSize({w * static_cast<double>(count), h});
  for (size_t i = 0; i < count; ++i) photoViewsArray_[i]->setFrame({static_cast<double>(i) * w, 0, w, h});
  // Splits the bar between the items so the arrows sit apart. For a bar 320 wide, two items and an
  // arrow 20 wide, each gets 160 - 10 = 150. The item array is filled in loadView, so the division
  // has a count to work with.
  const double itemWidth =
      std::round(toolBar_->frame().width() / static_cast<double>(barItemsArray_.size()) - prevNextButtonSize_ / 2);
  for (auto& item : barItemsArray_) item->setWidth(itemWidth);
  toolBar_->setItems(barItemsArray_);
  toolBar_->layoutSubviews();
  // The offset of a page depends on the width, so after a change of width the old offset would
  // show the wrong place.
  scrollView_->scrollRectToVisible({w * static_cast<double>(currentIndex_), 0, w, h}, false);
  // The jump above may itself report scrollViewDidScroll, which sets the flag. Without an
  // animation no end event follows, and taps would stay ignored.
  isScrolling_ = false;
}

// ---- Moving ------------------------------------------------------------------------------------------

void PhotoScrollingViewController::reloadGallery() {
  // Set first, because preloadThumbnailImages and layoutViews both start from this index.
  currentIndex_ = 0;
  destroyViews();
  buildViews();
  preloadThumbnailImages();
  layoutViews();
}

void PhotoScrollingViewController::reloadGalleryWithIndex(long index) {
  // The order matters. Old loaders go before new ones are made, and pages exist before any loader,
  // since createGalleryPhotoForIndex can put a placeholder on its page at once. The layout comes
  // last and scrolls to the index chosen just before, now that the pages have their frames.
  destroyViews();
  buildViews();
  preloadThumbnailImages();
  gotoImageByIndexAnimated(index, false);
  layoutViews();
}

void PhotoScrollingViewController::gotoImageByIndexAnimated(long index, bool animated) {
  const unsigned long count = photoCount();
  if (count == 0) {
    // An empty gallery has no current page: -1 makes loadFullsizeImageWithIndex do nothing and
    // switches both arrows off.
    currentIndex_ = -1;
  } else {
    // Read as unsigned: a negative index lands on the last page too.
    const auto wanted = static_cast<unsigned long>(index);
    currentIndex_ = static_cast<long>(wanted < count ? wanted : count - 1);
    const double w = scrollView_->frame().width(), h = scrollView_->frame().height();
    scrollView_->scrollRectToVisible({w * static_cast<double>(currentIndex_), 0, w, h}, animated);
    // An animated move ends with a callback that clears the flag again; a direct jump has none, so
    // it must not be set.
    isScrolling_ = animated;
    updateTitle();
    if (!animated) {
      preloadThumbnailImages();
      loadFullsizeImageWithIndex(currentIndex_);
    }
  }
  updateButtons();
  resetAllViews();
}

void PhotoScrollingViewController::next() {
  const auto count = static_cast<long>(photoCount());
  // From the last of five pages this asks for index 5, which gotoImageByIndexAnimated brings back
  // to 4.
  if (currentIndex_ + 1 <= count) gotoImageByIndexAnimated(currentIndex_ + 1, false);
}

void PhotoScrollingViewController::previous() { gotoImageByIndexAnimated(currentIndex_ - 1, false); }

void PhotoScrollingViewController::updateTitle() {
  // Counted from one for the reader: index 0 of five photos reads "1 / 5".
  naviTitleLabel_->setText(fnd::format("%ld / %lu", currentIndex_ + 1, photoCount()));
}

void PhotoScrollingViewController::updateButtons() {
  const auto count = static_cast<long>(photoCount());
  // On the first page previous would ask for -1, which lands on the last page. Switching the
  // button off there is what keeps a tap from jumping from the first photo to the last.
  prevButton_->setEnabled(currentIndex_ > 0);
  nextButton_->setEnabled(currentIndex_ < count - 1);
}

void PhotoScrollingViewController::resetAllViews() {
  // Every page is reset, so a photo left zoomed in has its normal size when the user comes back to
  // it.
  for (auto& page : photoViewsArray_) page->resetZoom();
}

// ---- Loading -------------------------------------------------------------------------------------------

void PhotoScrollingViewController::preloadThumbnailImages() {
  // Makes sure the current photo has a loader, without starting it, then fetches the full-size
  // pictures of up to two photos after it. With ten photos and index 4, these are 5 and 6.
  const auto count = static_cast<long>(photoCount());
  if (currentIndex_ >= 0 && currentIndex_ < count && !photoLoadersDictionary_.count(loaderKey(currentIndex_)))
    createGalleryPhotoForIndex(currentIndex_);
  if (count == 0) return;
  // Held to the last photo: at index 9 of ten, first is 9 and the loop visits that photo alone
  // instead of running past the end.
  const long first = std::min(currentIndex_ + 1, count - 1);
  for (long i = std::max(first, 0L); i < count && i < first + 2; ++i) {
    auto it = photoLoadersDictionary_.find(loaderKey(static_cast<unsigned long>(i)));
    auto loader = it != photoLoadersDictionary_.end() ? it->second : createGalleryPhotoForIndex(i);
    if (loader && !isLocalUIImages && !loader->hasFullsizeLoaded() && !loader->isFullsizeLoading())
      loader->loadFullsize();
  }
}

void PhotoScrollingViewController::loadFullsizeImageWithIndex(long index) {
  // Index -1 stands for an empty gallery; cast to unsigned it would become a huge key.
  if (index < 0) return;
  auto it = photoLoadersDictionary_.find(loaderKey(static_cast<unsigned long>(index)));
  auto loader = it != photoLoadersDictionary_.end() ? it->second : createGalleryPhotoForIndex(index);
  if (loader && !isLocalUIImages) loader->loadFullsize();
}

// Makes the loader for one photo but starts no download; that is left to the callers. Null means
// there is nothing to fetch, so callers have to check for it.
std::shared_ptr<JXGalleryPhoto> PhotoScrollingViewController::createGalleryPhotoForIndex(long index) {
  const auto i = static_cast<unsigned long>(index);
  LOG::debug("Gallery", "loadFullsizeImageWithIndex:%@", i);
  // Not entered in the dictionary: buildViews has already put this picture on its page, so the
  // loader has nothing left to deliver.
  if (isLocalUIImages && i < localUIImageArray.size() && localUIImageArray[i])
    return JXGalleryPhoto::initWithImage(localUIImageArray[i]);
  auto& source = photoSource();
  // Size 0 asks the source for the thumbnail and size 1 for the full picture. One address is
  // enough to go on.
  auto thumb = source.photoGalleryUrlForPhotoSizeAtIndex(*this, 0, i);
  auto full = source.photoGalleryUrlForPhotoSizeAtIndex(*this, 1, i);
  if (!thumb && !full) {
    // No address to load: the page shows the bundled placeholder.
    auto placeholder = ui::Image::imageNamed(kPlaceholderImageName);
    auto loader = JXGalleryPhoto::initWithImage(placeholder);
    loader->tag = i;
    // Stored although null is returned, so later lookups find this loader and do not ask the
    // source again.
    photoLoadersDictionary_[loaderKey(i)] = loader;
    showPicture(i, placeholder);
    return nullptr;
  }
  auto loader =
      JXGalleryPhoto::initWithThumbnailUrlFullsizeUrlDelegate(thumb.value_or(""), full.value_or(""), selfRef());
  // Set before the loader is handed out, because its callbacks pick the page by this tag; without
  // it the picture would go to page 0.
  loader->tag = i;
  photoLoadersDictionary_[loaderKey(i)] = loader;
  return loader;
}

void PhotoScrollingViewController::showPicture(unsigned long index, const ui::ImageRef& image) {
  // The index comes from a loader's tag, so it is checked against the pages that exist now, not
  // against the source's count.
  if (index >= photoViewsArray_.size()) return;
  auto& page = photoViewsArray_[index];
  // A null picture leaves what the page shows, but the spinner still stops.
  if (image) page->imageView()->setImage(image);
  page->killActivityIndicator();
}

void PhotoScrollingViewController::galleryPhotoDidLoadThumbnail(JXGalleryPhoto& photo, const ui::ImageRef& image) {
  showPicture(photo.tag, image);
}

// Both sizes are drawn on the same image view, so whichever arrives later is the one that stays.
void PhotoScrollingViewController::galleryPhotoDidLoadFullsize(JXGalleryPhoto& photo, const ui::ImageRef& image) {
  showPicture(photo.tag, image);
}

// Also comes for photos that loaded well, since the loader's report is on a timer. So it just
// stops the spinner and leaves the picture alone.
void PhotoScrollingViewController::galleryPhotoFailLoad(JXGalleryPhoto& photo) {
  if (photo.tag < photoViewsArray_.size()) photoViewsArray_[photo.tag]->killActivityIndicator();
}

// ---- Scrolling and taps ---------------------------------------------------------------------------------

void PhotoScrollingViewController::scrollViewDidScroll(ui::ScrollView&) { isScrolling_ = true; }

void PhotoScrollingViewController::scrollViewDidEndDragging(ui::ScrollView&, bool willDecelerate) {
  // A drag let go without speed gets no deceleration event, so this is its end; otherwise
  // scrollViewDidEndDecelerating finishes the move.
  if (!willDecelerate) scrollingHasEnded();
}

void PhotoScrollingViewController::scrollViewDidEndDecelerating(ui::ScrollView&) { scrollingHasEnded(); }

void PhotoScrollingViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView&) { scrollingHasEnded(); }

void PhotoScrollingViewController::scrollingHasEnded() {
  // Cleared ahead of the early returns, so taps work again even when the drag fell back to the
  // same page.
  isScrolling_ = false;
  const double w = scrollView_->frame().width();
  // Guards the division below while the scroll view has no width yet.
  if (w <= 0) return;
  // Rounds down to the page holding the left edge: at a width of 320, offset 640 gives page 2 and
  // 639 gives page 1.
  const long index = static_cast<long>(std::floor(scrollView_->contentOffset().x / w));
  if (index == currentIndex_ || index < 0 || index >= static_cast<long>(photoCount())) return;
  currentIndex_ = index;
  updateTitle();
  updateButtons();
  // The visible photo is started before its neighbours are preloaded, so its request goes out
  // first.
  loadFullsizeImageWithIndex(currentIndex_);
  preloadThumbnailImages();
  resetAllViews();
}

void PhotoScrollingViewController::didTapPhotoView(JXGalleryPhotoView&) {
  // A touch during a scroll is part of the movement and must not toggle the bars.
  if (isScrolling_ || !isActive_) return;
  setFullscreen(!isFullscreen_);
}

void PhotoScrollingViewController::setFullscreen(bool fullscreen) {
  isFullscreen_ = fullscreen;
  auto& app = ui::Application::shared();
  // Paired with the end call in the animation's completion. The two must stay balanced, or touches
  // remain blocked in the whole application; the completion therefore works without the gallery.
  app.beginIgnoringInteractionEvents();
  app.setStatusBarHidden(fullscreen);
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(fullscreen, true);
  const double alpha = fullscreen ? 0 : kBarsAlpha;
  ui::View::animate(kFullscreenDuration,
                    fnd::guard(this,
                               [alpha](PhotoScrollingViewController& self) {
                                 self.toolBar_->setAlpha(alpha);
                                 self.naviBar_->setAlpha(alpha);
                                 // Hiding the bars can change the view's bounds, so the frames are
                                 // worked out again within the same animation.
                                 self.layoutViews();
                               }),
                    [](bool) { ui::Application::shared().endIgnoringInteractionEvents(); });
}

// ---- Back and delete ---------------------------------------------------------------------------------------

void PhotoScrollingViewController::backButtonClick() {
  // The source is told before the screen goes away, while the gallery is still in place.
  photoSource().photoGalleryViewControllerWillDismissTouched(*this, true);
  // Has to match how the gallery was shown: a pushed one is popped, a presented one dismissed.
  if (isPushAnimation) {
    if (auto navigation = navigationController()) navigation->popViewController(true);
  } else {
    dismissViewController(true);
  }
}

void PhotoScrollingViewController::delButtonPressed() {
  // The source does the deleting. The pages change only in the success block, and a failure leaves
  // the gallery as it is.
  photoSource().photoGalleryDeletePhotoAtIndexSuccessBlockFailedBlock(
      *this, static_cast<unsigned long>(currentIndex_),
      fnd::guard(this,
                 [](PhotoScrollingViewController& self) {
                   // Steps back to the photo before the deleted one: deleting index 3 shows 2.
                   // Deleting index 0 stays at 0, where the next photo has moved up.
                   self.initialIndex = self.currentIndex_ > 0 ? self.currentIndex_ - 1 : 0;
                   if (self.photoCount() == 0) self.backButtonClick();
                   // Also runs after the last photo has gone and the screen is closing; it then
                   // clears the pages and sets currentIndex_ to -1.
                   self.reloadGalleryWithIndex(self.initialIndex);
                 }),
      [] {});
}
