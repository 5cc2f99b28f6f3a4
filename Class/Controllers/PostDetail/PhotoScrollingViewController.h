// PhotoScrollingViewController: a full-screen photo browser. The photos of a
// data source lie side by side in a paged scroll view, one zoomable page each;
// a translucent top bar carries back, "page / pages" and (optionally) delete,
// a translucent bottom toolbar carries previous and next; a tap on a page hides
// or shows both bars and the status bar. Pictures come by index as two
// addresses per photo (thumbnail and full size) through the file cache, or
// from images in memory (local mode). No flow of the client opens it; it is a
// self-contained screen.
//
// Main thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Class/Controllers/PostDetail/JXGalleryPhoto.h"
#include "Class/Controllers/RUXI-Common/JXBaseViewController.h"
#include "Class/RUXI-Common/Images/JXGalleryPhotoView.h"
#include "Platform/UI/ScrollView.h"

class PhotoScrollingViewController;
namespace ui {
class BarButtonItem;
class Label;
class NavigationBar;
class Toolbar;
}  // namespace ui

// The gallery's data source.
class PhotoGalleryViewControllerDelegate {
 public:
  virtual ~PhotoGalleryViewControllerDelegate() = default;
  virtual unsigned long numberOfPhotosForPhotoGallery(PhotoScrollingViewController& gallery) = 0;
  // Size 0 is the thumbnail, 1 the full size; nil when the source gives no address.
  virtual std::optional<std::string> photoGalleryUrlForPhotoSizeAtIndex(PhotoScrollingViewController& gallery, int size,
                                                                        unsigned long index) {
    return std::nullopt;
  }
  // Deletes the photo and calls success once it is gone from the count; NO
  // when the source does not delete.
  virtual bool photoGalleryDeletePhotoAtIndexSuccessBlockFailedBlock(PhotoScrollingViewController& gallery,
                                                                     unsigned long index, std::function<void()> success,
                                                                     std::function<void()> failed) {
    return false;
  }
  virtual void photoGalleryViewControllerWillDismissTouched(PhotoScrollingViewController& gallery, bool touched) {}
};

class PhotoScrollingViewController : public JXBaseViewController,
                                     public ui::ScrollViewDelegate,
                                     public PhotoGalleryViewControllerDelegate,
                                     public JXGalleryPhotoDelegate,
                                     public JXGalleryPhotoViewDelegate {
 public:
  static constexpr double kBarsAlpha = 0.7;
  static constexpr double kFullscreenDuration = 0.2;
  static constexpr unsigned long kOwnPhotoCount = 10;

  RUXI_CLASS(PhotoScrollingViewController, JXBaseViewController)

  // source nil: the gallery is its own source.
  static std::shared_ptr<PhotoScrollingViewController> initWithPhotoSource(
      const std::shared_ptr<PhotoGalleryViewControllerDelegate>& source, long initialIndex = 0);
  ~PhotoScrollingViewController() override;

  // ---- Settings (before the view loads) ----
  long initialIndex = 0;
  bool isLocalUIImages = false;
  std::vector<ui::ImageRef> localUIImageArray;
  bool supportDelete = false;
  bool isPushAnimation = false;

  // ---- State ----
  PhotoGalleryViewControllerDelegate& photoSource();
  long currentIndex() const { return currentIndex_; }
  bool isScrolling() const { return isScrolling_; }
  bool isFullscreen() const { return isFullscreen_; }
  bool isActive() const { return isActive_; }
  const std::vector<std::shared_ptr<JXGalleryPhotoView>>& photoViewsArray() const { return photoViewsArray_; }
  const std::map<std::string, std::shared_ptr<JXGalleryPhoto>>& photoLoadersDictionary() const {
    return photoLoadersDictionary_;
  }
  const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
  const std::shared_ptr<ui::NavigationBar>& naviBar() const { return naviBar_; }
  const std::shared_ptr<ui::Label>& naviTitleLabel() const { return naviTitleLabel_; }
  const std::shared_ptr<ui::Button>& backButton() const { return backButton_; }
  const std::shared_ptr<ui::Button>& deleteButton() const { return deleteButton_; }
  const std::shared_ptr<ui::Toolbar>& toolBar() const { return toolBar_; }
  const std::shared_ptr<ui::BarButtonItem>& prevButton() const { return prevButton_; }
  const std::shared_ptr<ui::BarButtonItem>& nextButton() const { return nextButton_; }

  // ---- Moving ----
  void reloadGallery();
  void reloadGalleryWithIndex(long index);
  void gotoImageByIndexAnimated(long index, bool animated);
  void next();
  void previous();
  void backButtonClick();
  void delButtonPressed();

  // ---- The screen ----
  void loadView() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  ui::StatusBarStyle preferredStatusBarStyle() const override;

  // ---- Its own answers as a source ----
  unsigned long numberOfPhotosForPhotoGallery(PhotoScrollingViewController& gallery) override { return kOwnPhotoCount; }

  // ---- Delegates ----
  void scrollViewDidScroll(ui::ScrollView& scrollView) override;
  void scrollViewDidEndDragging(ui::ScrollView& scrollView, bool willDecelerate) override;
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
  void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
  void galleryPhotoDidLoadThumbnail(JXGalleryPhoto& photo, const ui::ImageRef& image) override;
  void galleryPhotoDidLoadFullsize(JXGalleryPhoto& photo, const ui::ImageRef& image) override;
  void galleryPhotoFailLoad(JXGalleryPhoto& photo) override;
  void didTapPhotoView(JXGalleryPhotoView& view) override;

 private:
  std::shared_ptr<PhotoScrollingViewController> selfRef();
  unsigned long photoCount();
  void buildViews();
  void destroyViews();
  void layoutViews();
  void preloadThumbnailImages();
  void loadFullsizeImageWithIndex(long index);
  std::shared_ptr<JXGalleryPhoto> createGalleryPhotoForIndex(long index);
  void updateTitle();
  void updateButtons();
  void resetAllViews();
  void scrollingHasEnded();
  void setFullscreen(bool fullscreen);
  void showPicture(unsigned long index, const ui::ImageRef& image);

  std::weak_ptr<PhotoGalleryViewControllerDelegate> photoSource_;
  bool ownSource_ = true;
  long currentIndex_ = 0;
  bool isScrolling_ = false;
  bool isFullscreen_ = false;
  bool isActive_ = false;
  std::vector<std::shared_ptr<JXGalleryPhotoView>> photoViewsArray_;
  std::map<std::string, std::shared_ptr<JXGalleryPhoto>> photoLoadersDictionary_;
  std::vector<std::shared_ptr<ui::BarButtonItem>> barItemsArray_;
  double prevNextButtonSize_ = 0;
  std::shared_ptr<ui::View> backgroundView_;
  std::shared_ptr<ui::View> innerContainer_;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::NavigationBar> naviBar_;
  std::shared_ptr<ui::Label> naviTitleLabel_;
  std::shared_ptr<ui::Button> backButton_;
  std::shared_ptr<ui::Button> deleteButton_;
  std::shared_ptr<ui::Toolbar> toolBar_;
  std::shared_ptr<ui::BarButtonItem> prevButton_;
  std::shared_ptr<ui::BarButtonItem> nextButton_;
};
