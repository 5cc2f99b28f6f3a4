/*
 * Switches a button between a cache face and a done face and runs a two-frame loading animation on
 * its image view. Taps and the owner's state updates both end in startLoading and stopLoading,
 * which share faceImage_: the icon saved at the start and put back at the stop.
 */
#include "Class/Controllers/RUXI-Common/QVPostListCacheButton.h"

#include <cstdint>

#include "Platform/UI/Image.h"
#include "Platform/UI/ImageView.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {
constexpr const char* kQVPostListCacheFace = "|Root|RSS|CacheButton";
constexpr const char* kQVPostListCacheDoneFace = "|Root|RSS|CacheDoneButton";
}  // namespace

QVPostListCacheButton::QVPostListCacheButton(const ui::Rect& frame) : ui::Button(frame, ui::ButtonType::Custom) {
  UIButtonTheme::setThemeUIType(*this, kQVPostListCacheFace);
  std::vector<ui::ImageRef> frames;
  for (const char* name : {"loading1", "loading2"})
    if (auto image = ui::Image::imageNamed(name)) frames.push_back(image);
  imageView()->setAnimationImages(std::move(frames));
  imageView()->setAnimationDuration(1.0);
  addTarget(
      nullptr, "buttonPressed:", [this](const fnd::ObjectRef&) { buttonPressed(); }, ui::ControlEvent::TouchUpInside);
}

bool QVPostListCacheButton::isLoading() const {
  // The cast is there because imageView() is called on a non-const button; this query changes
  // nothing itself.
  return const_cast<QVPostListCacheButton*>(this)->imageView()->isAnimating();
}

void QVPostListCacheButton::startLoading() {
  auto view = imageView();
  // A second start must not get past this line, or it would save the loading frame as faceImage_
  // and the face's own icon would be lost.
  if (view->isAnimating()) return;
  view->startAnimating();
  // The first frame shows while the frames turn; the face's icon comes back after.
  faceImage_ = imageForState(ui::ControlState::Normal);
  if (!view->animationImages().empty()) setImage(view->animationImages().front(), ui::ControlState::Normal);
}

void QVPostListCacheButton::stopLoading() {
  auto view = imageView();
  // Without a running animation there is no saved icon, and going on would set a null image.
  if (!view->isAnimating()) return;
  view->stopAnimating();
  setImage(faceImage_, ui::ControlState::Normal);
  faceImage_ = nullptr;
}

void QVPostListCacheButton::buttonPressed() {
  if (isLoading())
    stopLoading();
  else
    startLoading();
}

void QVPostListCacheButton::updateUIWithCachedPostDownloadState(unsigned long state) {
  switch (state) {
    case 0:
    case 1:
      setEnabled(true);
      stopLoading();
      break;
    case 2:
      setEnabled(true);
      if (!isLoading()) startLoading();
      break;
    case 3:
      // Loading stops before the theme is set, because stopLoading puts the old icon back and
      // would otherwise overwrite the one of the new face.
      stopLoading();
      UIButtonTheme::setThemeUIType(*this, kQVPostListCacheDoneFace);
      setEnabled(false);
      break;
    case 5:
      stopLoading();
      UIButtonTheme::setThemeUIType(*this, kQVPostListCacheFace);
      setEnabled(true);
      break;
    default: break;
  }
}
