/*
 * Builds and shows a pop-up card for one check-in result. The result comes in through
 * showWithTrackResultItem, directly or by selector name, which stores it and picks the card's
 * height before show runs. Show then lays the card over the window, sizes and centres it, fills it
 * with fresh subviews and starts the spring. The stored result and the content size are shared by
 * these steps, so they must be set first. Placing, animating and fading out are left to PopupCard.
 */
#include "Class/Controllers/Channels/JXTrackResultViewManager.h"

#include <mutex>

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

// These strings are passed to the label theme exactly as written, so a letter changed here alone
// asks for a different type.
constexpr const char* kTitleType = "|Root|Tag|TagTrackAlertViewTitleLabel";
constexpr const char* kDescriptionType = "|Root|Tag|TagTrackAlertViewDesctiptionLabel";
constexpr const char* kDateType = "|Root|Tag|TagTrackAlertViewDateLabel";

// The channel page reaches the card by name.
void registerTrackResultSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Registration runs from the constructor, so the name can be called only once a manager has
    // been created.
    NSObjectTools::registerSelector(std::string(JXTrackResultViewManager::staticClassName()),
                                    "showWithTrackResultItem:", [](fnd::Object& receiver, const fnd::Array& args) {
                                      auto* manager = dynamic_cast<JXTrackResultViewManager*>(&receiver);
                                      auto item = args.empty() ? nullptr : args.front().objectAs<QVTrackResultItem>();
                                      // A receiver of another class, an empty argument list or an
                                      // argument of another type shows nothing; the caller gets an
                                      // empty value either way.
                                      if (manager && item) manager->showWithTrackResultItem(item);
                                      return fnd::Value();
                                    });
  });
}

// The frame may have no size yet: the title passes zero width and height and is fitted to its text
// afterwards.
std::shared_ptr<ui::Label> themedLabel(const ui::Rect& frame, const char* type, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  UILabelTheme::setThemeUIType(*label, type);
  label->setText(text);
  return label;
}

}  // namespace

JXTrackResultViewManager::JXTrackResultViewManager() { registerTrackResultSelectors(); }

bool JXTrackResultViewManager::hasMedal(const QVTrackResultItem& item) {
  // A medal without a name counts as no medal, while a name that is present but empty still counts
  // as one.
  return item.tagmealItem() && item.tagmealItem()->name().has_value();
}

void JXTrackResultViewManager::showWithTrackResultItem(const std::shared_ptr<QVTrackResultItem>& item) {
  trackResultItem_ = item;
  contentWidth_ = kContentWidth;
  // Uses the same test as setupUI, so height and contents agree: a named medal gives 210 for name
  // and picture, anything else, a null item included, gives 150 for a single line.
  contentHeight_ = item && hasMedal(*item) ? kHeightWithMedal : kHeightWithoutMedal;
  show();
}

void JXTrackResultViewManager::show() {
  // No show lets a tap on the dimmed area close the card.
  setIsbgViewEnable(false);
  // The order matters from here on. Centring reads the container's bounds, filling reads the
  // content size, and the animation comes last because setupContentUI resets the card's transform
  // and would undo its starting scale.
  layOverWindow({0, 0, contentWidth_, contentHeight_});
  setupContentUI();
  setupUI();
  scaleAnimation();
}

void JXTrackResultViewManager::setupContentUI() {
  auto& card = *contentView();
  // The size is set on the untransformed card; its scale comes after.
  card.setTransform(ui::AffineTransform::identity());
  UIViewTools::setWidth(card, contentWidth_);
  UIViewTools::setHeight(card, contentHeight_);
  const ui::Rect b = containerView()->bounds();
  // The centre is in the container's coordinates: a container of 320 by 480 puts it at (160, 240).
  card.setCenter({b.width() / 2, b.height() / 2});
}

void JXTrackResultViewManager::setupUI() {
  auto& card = *contentView();
  // A card still up from an earlier result starts empty again.
  UIViewTools::removeAllSubviews(card);
  // Just one branch below makes its views again, so without these resets the accessors would still
  // hand out the other branch's views from the previous card.
  descriptionLabel_.reset();
  medalNameLabel_.reset();
  medalImageView_.reset();
  // The raw pointer stays valid throughout because trackResultItem_ keeps the result alive; it may
  // be null, so each use below checks it.
  const QVTrackResultItem* item = trackResultItem_.get();
  // Needs a manager already owned by a shared_ptr, as the one from getInstance is.
  auto self = std::static_pointer_cast<JXTrackResultViewManager>(shared_from_this());

  closeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 10, 30, 30});
  closeButton_->setImage(ui::Image::imageNamed("track_alert_close_icon"), ui::ControlState::Normal);
  closeButton_->setImage(ui::Image::imageNamed("close"), ui::ControlState::Highlighted);
  // Fitted to its image before it is placed, since the right edge, 250 on a 260-point card,
  // depends on the final width.
  closeButton_->sizeToFit();
  UIViewTools::setRight(*closeButton_, contentWidth_ - 10);
  UIViewTools::setTop(*closeButton_, 10);
  // Negative insets enlarge the touch area without moving or resizing the button.
  closeButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  closeButton_->addTarget(self, &JXTrackResultViewManager::close, ui::ControlEvent::TouchUpInside, "close");

  titleLabel_ =
      themedLabel({0, 30, 0, 0}, kTitleType, fnd::format("获得%ld分", static_cast<long>(item ? item->scoreAdd() : 0)));
  titleLabel_->setNumberOfLines(1);
  // The width must be final before the title is centred at 130; fitting it afterwards could shift
  // it off the middle.
  titleLabel_->sizeToFit();
  UIViewTools::setTop(*titleLabel_, 30);
  UIViewTools::setMiddleX(*titleLabel_, contentWidth_ * 0.5);

  // Everything below follows the title's height. With a title 20 points high, its bottom is 50 and
  // this line starts at 75; the medal's name ends at 92, its picture runs from 114 to 159, and the
  // date line starts at 180.
  const double lineTop = UIViewTools::bottom(*titleLabel_) + 25;
  if (item && hasMedal(*item)) {
    medalNameLabel_ = themedLabel({0, lineTop, contentWidth_, 17}, kDescriptionType,
                                  fnd::format("授予勋章：%@", item->tagmealItem()->name().value_or("")));
    card.addSubview(medalNameLabel_);
    medalImageView_ = std::make_shared<QVTImageView>(ui::Rect{0, UIViewTools::bottom(*medalNameLabel_) + 22, 45, 45});
    UIViewTools::setMiddleX(*medalImageView_, contentWidth_ * 0.5);
    medalImageView_->loadImageWithImageUrl(item->tagmealItem()->url());
    card.addSubview(medalImageView_);
  } else {
    const long overtaken = item ? static_cast<long>(item->rankAdd()) : 0;
    // The label is made even when there is nothing to say: a rank gain below 1, negative ones
    // included, leaves its text empty.
    descriptionLabel_ = themedLabel({0, lineTop, contentWidth_, 17}, kDescriptionType,
                                    overtaken >= 1 ? fnd::format("已超越了%ld人", overtaken) : std::string());
    card.addSubview(descriptionLabel_);
  }

  // A reply without a next time shows the line with nothing after the colon.
  dateLabel_ = themedLabel({0, contentHeight_ - 30, contentWidth_, 15}, kDateType,
                           fnd::format("下次签到时间：%@", item ? item->nextTrackTime().value_or("") : std::string()));
  card.addSubview(closeButton_);
  card.addSubview(titleLabel_);
  card.addSubview(dateLabel_);
}

// A spring still running carries the card to full size.
void JXTrackResultViewManager::scaleAnimation() { springOpen(true); }

void JXTrackResultViewManager::close(const fnd::ObjectRef&) { dismissWithAnimated(true); }

void JXTrackResultViewManager::dismissWithAnimated(bool animated) { fadeOut(animated ? kDismissDuration : 0, true); }

void JXTrackResultViewManager::resetForTesting() {
  // The base card is reset before the views and the result are let go. The content size is left as
  // it is, because the next showWithTrackResultItem sets it again.
  resetCard();
  closeButton_.reset();
  titleLabel_.reset();
  descriptionLabel_.reset();
  medalNameLabel_.reset();
  medalImageView_.reset();
  dateLabel_.reset();
  trackResultItem_.reset();
}

// Back to idle between tests.
RUXI_RESET_HOOK(JXTrackResultViewManager, 0) { JXTrackResultViewManager::getInstance()->resetForTesting(); }
