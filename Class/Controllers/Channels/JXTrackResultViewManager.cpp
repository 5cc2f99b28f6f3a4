#include "Class/Controllers/Channels/JXTrackResultViewManager.h"

#include <mutex>

#include "Class/Controllers/Channels/QVTagTrackItem.h"
#include "Class/Controllers/RUXI-Common/QVAppWindow.h"
#include "Class/RUXI-Common/Images/QVTImageView.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Guard.h"
#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Application.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Window.h"
#include "QVCore/VyCore/Core/Categories/NSObject+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIDevice+Tools.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr const char* kTitleType = "|Root|Tag|TagTrackAlertViewTitleLabel";
constexpr const char* kDescriptionType = "|Root|Tag|TagTrackAlertViewDesctiptionLabel";
constexpr const char* kDateType = "|Root|Tag|TagTrackAlertViewDateLabel";

// The channel page reaches the card by name.
void registerTrackResultSelectors() {
  static std::once_flag once;
  std::call_once(once, [] {
    NSObjectTools::registerSelector(std::string(JXTrackResultViewManager::staticClassName()),
                                    "showWithTrackResultItem:", [](fnd::Object& receiver, const fnd::Array& args) {
                                      auto* manager = dynamic_cast<JXTrackResultViewManager*>(&receiver);
                                      auto item = args.empty() ? nullptr : args.front().objectAs<QVTrackResultItem>();
                                      if (manager && item) manager->showWithTrackResultItem(item);
                                      return fnd::Value();
                                    });
  });
}

std::shared_ptr<ui::Label> themedLabel(const ui::Rect& frame, const char* type, const std::string& text) {
  auto label = std::make_shared<ui::Label>(frame);
  UILabelTheme::setThemeUIType(*label, type);
  label->setText(text);
  return label;
}

}  // namespace

JXTrackResultViewManager::JXTrackResultViewManager() { registerTrackResultSelectors(); }

bool JXTrackResultViewManager::hasMedal(const QVTrackResultItem& item) {
  return item.tagmealItem() && item.tagmealItem()->name().has_value();
}

void JXTrackResultViewManager::showWithTrackResultItem(const std::shared_ptr<QVTrackResultItem>& item) {
  trackResultItem_ = item;
  contentWidth_ = kContentWidth;
  contentHeight_ = item && hasMedal(*item) ? kHeightWithMedal : kHeightWithoutMedal;
  show();
}

void JXTrackResultViewManager::show() {
  isbgViewEnable_ = false;
  auto window = QVAppWindow::applicationWindow();
  const ui::Rect bounds =
      window ? window->bounds() : ui::Rect{0, 0, UIDeviceTools::screenWidth(), UIDeviceTools::screenHeight()};
  if (!containerView_) {
    containerView_ = std::make_shared<ui::View>(bounds);
    containerView_->setBackgroundColor(ui::Color::gray(0, 0.7));
    containerView_->setOpaque(false);
    backGroudView_ = std::make_shared<ui::View>(bounds);
    backGroudView_->setBackgroundColor(ui::Color::clearColor());
    backGroudView_->setOpaque(false);
    auto self = std::static_pointer_cast<JXTrackResultViewManager>(shared_from_this());
    UIViewVyTouch::addTargetTapAction(*backGroudView_, self, &JXTrackResultViewManager::viewDidTap, "viewDidTap:");
    containerView_->addSubview(backGroudView_);
  }
  if (!contentView_) {
    contentView_ = std::make_shared<ui::View>(ui::Rect{0, 0, contentWidth_, contentHeight_});
    contentView_->setBackgroundColor(ui::Color::whiteColor());
    contentView_->layer().setCornerRadius(5);
    contentView_->setClipsToBounds(true);
  }
  if (contentView_->superviewPtr() != containerView_.get()) containerView_->addSubview(contentView_);
  // Topmost, also when a card is already up.
  if (window) window->addSubview(containerView_);
  setupContentUI();
  setupUI();
  scaleAnimation();
}

void JXTrackResultViewManager::setupContentUI() {
  auto& card = *contentView_;
  // The size is set on the untransformed card; its scale comes after.
  card.setTransform(ui::AffineTransform::identity());
  UIViewTools::setWidth(card, contentWidth_);
  UIViewTools::setHeight(card, contentHeight_);
  const ui::Rect b = containerView_->bounds();
  card.setCenter({b.width() / 2, b.height() / 2});
}

void JXTrackResultViewManager::setupUI() {
  auto& card = *contentView_;
  // A card still up from an earlier result starts empty again.
  UIViewTools::removeAllSubviews(card);
  descriptionLabel_.reset();
  medalNameLabel_.reset();
  medalImageView_.reset();
  const QVTrackResultItem* item = trackResultItem_.get();
  auto self = std::static_pointer_cast<JXTrackResultViewManager>(shared_from_this());

  closeButton_ = std::make_shared<ui::Button>(ui::Rect{0, 10, 30, 30});
  closeButton_->setImage(ui::Image::imageNamed("track_alert_close_icon"), ui::ControlState::Normal);
  closeButton_->setImage(ui::Image::imageNamed("close"), ui::ControlState::Highlighted);
  closeButton_->sizeToFit();
  UIViewTools::setRight(*closeButton_, contentWidth_ - 10);
  UIViewTools::setTop(*closeButton_, 10);
  closeButton_->setHitTestEdgeInsets({-10, -10, -10, -10});
  closeButton_->addTarget(self, &JXTrackResultViewManager::close, ui::ControlEvent::TouchUpInside, "close");

  titleLabel_ =
      themedLabel({0, 30, 0, 0}, kTitleType, fnd::format("获得%ld分", static_cast<long>(item ? item->scoreAdd() : 0)));
  titleLabel_->setNumberOfLines(1);
  titleLabel_->sizeToFit();
  UIViewTools::setTop(*titleLabel_, 30);
  UIViewTools::setMiddleX(*titleLabel_, contentWidth_ * 0.5);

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

void JXTrackResultViewManager::scaleAnimation() {
  auto card = contentView_;
  card->setTransform(ui::AffineTransform::scale(0.01, 0.01));
  // A spring still running carries the card to full size.
  if (isScaleAnimaing_) return;
  isScaleAnimaing_ = true;
  ui::LayerAnimation spring;
  spring.keyPath = "transform.scale";
  spring.fromValue = 0.01;
  spring.toValue = 1;
  spring.duration = kSpringDuration;
  card->layer().addAnimation(kSpringKey, spring);
  std::function<void()> settled =
      fnd::guard(this, [](JXTrackResultViewManager& self) { self.isScaleAnimaing_ = false; });
  ui::View::animateWithSpring(
      kSpringDuration, 0, 0.5, 1, 0, [card] { card->setTransform(ui::AffineTransform::identity()); },
      [settled, card](bool) {
        card->setTransform(ui::AffineTransform::identity());
        card->layer().removeAnimation(kSpringKey);
        card->setHidden(false);
        settled();
      });
}

void JXTrackResultViewManager::close(const fnd::ObjectRef&) { dismissWithAnimated(true); }

void JXTrackResultViewManager::viewDidTap(const fnd::ObjectRef&) {
  if (isbgViewEnable_) dismissWithAnimated(true);
}

void JXTrackResultViewManager::dismissWithAnimated(bool animated) {
  auto container = containerView_;
  auto background = backGroudView_;
  auto card = contentView_;
  if (!container) return;
  // Forgotten at once: a show during the fade builds a layer and a card of its own.
  containerView_.reset();
  backGroudView_.reset();
  contentView_.reset();
  auto fade = [background, card] {
    ui::Application::shared().setStatusBarHidden(false);
    if (background) background->setAlpha(0);
    if (card) card->setAlpha(0);
  };
  auto remove = [container, card](bool) {
    container->removeFromSuperview();
    if (card) card->removeFromSuperview();
  };
  if (!animated) {
    fade();
    remove(true);
    return;
  }
  ui::View::animate(kDismissDuration, fade, remove);
}

void JXTrackResultViewManager::resetForTesting() {
  if (containerView_) containerView_->removeFromSuperview();
  containerView_.reset();
  backGroudView_.reset();
  contentView_.reset();
  closeButton_.reset();
  titleLabel_.reset();
  descriptionLabel_.reset();
  medalNameLabel_.reset();
  medalImageView_.reset();
  dateLabel_.reset();
  trackResultItem_.reset();
  isScaleAnimaing_ = false;
  isbgViewEnable_ = false;
}

// Back to idle between tests.
RUXI_RESET_HOOK(JXTrackResultViewManager, 0) { JXTrackResultViewManager::getInstance()->resetForTesting(); }
