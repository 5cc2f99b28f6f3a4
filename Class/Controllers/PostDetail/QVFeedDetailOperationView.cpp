/*
 * Lines up three icon buttons from the right edge leftwards and turns their taps into delegate
 * calls. Each button has a table with two icon sets, and one helper applies a set both at
 * construction and when the colour changes. A tap runs through a closure into a member function,
 * which locks the weak delegate and does nothing if it is gone.
 */
#include "Class/Controllers/PostDetail/QVFeedDetailOperationView.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "QVCore/VyCore/Core/Categories/UIButton+HitTestEdgeInsets.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"

namespace {

struct IconSet {
  const char* normal;
  const char* highlighted;
};

// Normal and highlighted images of each button, white set then red set. The red
// album has one image for both states.
constexpr IconSet kMoreIcons[2] = {{"feeddetail_more", "feeddetail_more_h"},
                                   {"feeddetail_more_red", "feeddetail_more_red_h"}};
constexpr IconSet kAlbumIcons[2] = {{"feeddetail_album", "feeddetail_album_h"},
                                    {"feeddetail_album_red", "feeddetail_album_red"}};
constexpr IconSet kShareIcons[2] = {{"feeddetail_share", "feeddetail_share_h"},
                                    {"feeddetail_share_red", "feeddetail_share_red_h"}};

// Sets both states together, so that a colour change leaves no highlighted image of the other set
// behind.
void applyIcons(ui::Button& button, const IconSet& icons) {
  button.setImage(ui::Image::imageNamed(icons.normal), ui::ControlState::Normal);
  button.setImage(ui::Image::imageNamed(icons.highlighted), ui::ControlState::Highlighted);
}

}  // namespace

QVFeedDetailOperationView::QVFeedDetailOperationView(const ui::Rect& frame) : ui::View(frame) {
  const double w = bounds().width();
  const double h = bounds().height();
  auto makeButton = [&](const IconSet& icons, const char* action,
                        void (QVFeedDetailOperationView::*method)(const fnd::ObjectRef&)) {
    auto button = std::make_shared<ui::Button>(ui::Rect{}, ui::ButtonType::Custom);
    applyIcons(*button, icons);
    // The frame starts empty and takes its size from the image, so the icons have to be set before
    // this.
    button->sizeToFit();
    // The buttons are the bar's own: they cannot outlive it.
    button->addTarget(
        nullptr, action, [this, method](const fnd::ObjectRef& sender) { (this->*method)(sender); },
        ui::ControlEvent::TouchUpInside);
    return button;
  };
  moreButton_ = makeButton(kMoreIcons[0], "moreButtonPressed:", &QVFeedDetailOperationView::moreButtonPressed);
  // The touch area grows by 10 points sideways. With 25 points between icons, neighbouring areas
  // stay 5 points apart.
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*moreButton_, {-20, -10, -20, -10});
  UIViewTools::setRight(*moreButton_, w - 15);
  UIViewTools::setMiddleY(*moreButton_, h / 2);

  albumButton_ = makeButton(kAlbumIcons[0], "albumButtonPressed:", &QVFeedDetailOperationView::albumButtonPressed);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*albumButton_, {-20, -10, -20, -10});
  // Measured from the more button, which must be sized and placed by now. With w = 320 and a 30
  // point wide more icon, the right edge is 305 - 30 - 25 = 250.
  UIViewTools::setRight(*albumButton_, UIViewTools::left(*moreButton_) - 25);
  UIViewTools::setMiddleY(*albumButton_, h / 2);

  shareButton_ = makeButton(kShareIcons[0], "shareButtonPressed:", &QVFeedDetailOperationView::shareButtonPressed);
  UIButtonHitTestEdgeInsets::setHitTestEdgeInsets(*shareButton_, {-10, -10, -10, -10});
  UIViewTools::setRight(*shareButton_, UIViewTools::left(*albumButton_) - 25);
  UIViewTools::setMiddleY(*shareButton_, h / 2);

  addSubview(shareButton_);
  addSubview(albumButton_);
  addSubview(moreButton_);
}

QVFeedDetailOperationView::~QVFeedDetailOperationView() = default;

// Swaps images only; the frames keep the size and place worked out from the white set.
void QVFeedDetailOperationView::changeIconWithWhite(bool white) {
  whiteIcon_ = white;
  const int set = white ? 0 : 1;
  applyIcons(*moreButton_, kMoreIcons[set]);
  applyIcons(*albumButton_, kAlbumIcons[set]);
  applyIcons(*shareButton_, kShareIcons[set]);
}

void QVFeedDetailOperationView::shareButtonPressed(const fnd::ObjectRef&) {
  // The locked pointer keeps the delegate alive until its method returns.
  if (auto d = delegate()) d->qvFeedDetailOperationViewShareButtonPressed();
}

void QVFeedDetailOperationView::albumButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvFeedDetailOperationViewAlbumButtonPressed();
}

void QVFeedDetailOperationView::moreButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvFeedDetailOperationViewMoreButtonPressed();
}
