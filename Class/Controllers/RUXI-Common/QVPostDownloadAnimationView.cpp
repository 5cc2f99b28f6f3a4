/*
 * Shows a download state as an icon, animated while downloading, with an optional caption, and
 * passes taps to a delegate. The constructor builds the subviews and then calls setDownloadState,
 * which from then on is the one place that picks the picture, lays it out and sets the caption.
 * The title choice is fixed at construction, since it decides both the icon family and whether a
 * label exists.
 */
#include "Class/Controllers/RUXI-Common/QVPostDownloadAnimationView.h"

#include <cmath>
#include <string>
#include <vector>

#include "Platform/Foundation/Localization.h"
#include "Platform/UI/Color.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

// Dark icons with a title, white ones without.
std::string downloadIconName(const char* base, bool titled) {
  // The step "_1" gives "operation_download_1" with a title and "operation_white_download_1"
  // without one.
  return std::string(titled ? "operation_download" : "operation_white_download") + base;
}

}  // namespace

QVPostDownloadAnimationView::QVPostDownloadAnimationView(const ui::Rect& frame, unsigned long downloadState,
                                                         bool showTitle)
    : ui::ImageView(frame), showTitle_(showTitle) {
  setUserInteractionEnabled(true);
  // The label exists only in this case, so code that touches downloadLabel_ has to test showTitle_
  // first, as setDownloadState does.
  if (showTitle_) {
    auto font = ui::Font::systemFont(12);
    downloadLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, bounds().width(), std::ceil(font->lineHeight())});
    downloadLabel_->setBackgroundColor(ui::Color::clearColor());
    downloadLabel_->setFont(font);
    downloadLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
    downloadLabel_->setTextAlignment(ui::TextAlignment::Center);
    addSubview(downloadLabel_);
  }
  downloadImageView_ = std::make_shared<ui::ImageView>(ui::Rect{});
  downloadImageView_->setUserInteractionEnabled(false);
  // A frame whose image is not found is left out, so the list can be shorter than three or even
  // empty.
  std::vector<ui::ImageRef> frames;
  for (const char* step : {"", "_1", "_2"})
    if (auto image = ui::Image::imageNamed(downloadIconName(step, showTitle_))) frames.push_back(image);
  downloadImageView_->setAnimationImages(std::move(frames));
  downloadImageView_->setAnimationDuration(1.0);
  addSubview(downloadImageView_);
  // This has to follow the creation of the image view and label, because it uses both without a
  // null check.
  setDownloadState(downloadState);
  tap_ = std::make_shared<ui::TapGestureRecognizer>(
      nullptr,
      "downloadAnimationViewTapped:", [this](const fnd::ObjectRef& sender) { downloadAnimationViewTapped(sender); });
  addGestureRecognizer(tap_);
}

QVPostDownloadAnimationView::~QVPostDownloadAnimationView() = default;

const char* QVPostDownloadAnimationView::titleForState(unsigned long state) {
  switch (state) {
    case kStatePaused: return "继续缓存";
    case kStateDownloading: return "正在缓存";
    case kStateCached: return "已缓存";
    case kStateCannotCache: return "无法缓存";
    default: return "缓存";
  }
}

void QVPostDownloadAnimationView::setDownloadState(unsigned long state) {
  downloadState_ = state;
  const char* step = "";
  switch (state) {
    case kStatePaused: step = "_pause"; break;
    case kStateCached: step = "_complate"; break;
    default: break;
  }
  // The first frame is also set as the still image, so that sizeToFit below has a picture to
  // measure; with no frames the former image stays.
  if (state == kStateDownloading) {
    if (!downloadImageView_->animationImages().empty())
      downloadImageView_->setImage(downloadImageView_->animationImages().front());
    downloadImageView_->startAnimating();
  } else {
    downloadImageView_->stopAnimating();
    downloadImageView_->setImage(ui::Image::imageNamed(downloadIconName(step, showTitle_)));
  }
  // The pictures can differ in size, so the view is fitted to the new one before it is centred.
  downloadImageView_->sizeToFit();
  UIViewTools::setMiddleX(*downloadImageView_, bounds().width() / 2);
  UIViewTools::setTop(*downloadImageView_, 0);
  if (showTitle_) {
    UIViewTools::setMiddleY(*downloadImageView_, 25);
    UIViewTools::setMiddleY(*downloadLabel_, 60);
    downloadLabel_->setText(fnd::localizedString(titleForState(state)));
  } else {
    UIViewTools::setMiddleY(*downloadImageView_, bounds().height() / 2);
  }
}

// The delegate is held weakly, so a tap after its owner has gone does nothing.
void QVPostDownloadAnimationView::downloadAnimationViewTapped(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->postDownloadAnimationViewTapped(*this);
}
