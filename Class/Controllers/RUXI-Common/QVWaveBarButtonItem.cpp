/*
 * Builds bar items from a common recipe: a clear holder of fixed size, themed buttons and possibly
 * a wave placed in it by frame, and a wrapper that shifts the whole content. The factories differ
 * in which parts they add and where. Those with a wave hand it to the item through
 * setWaveAnimationView, and updateWaveState later starts or stops that same view to match the feed
 * player.
 */
#include "Class/Controllers/RUXI-Common/QVWaveBarButtonItem.h"

#include "Class/Controllers/RUXI-Common/QVNaviBgView.h"
#include "Class/Controllers/RUXI-Common/QVWaveAnimationView.h"
#include "Class/RUXI-Common/Media/Player/QVFeedPlaying.h"
#include "Class/RUXI-Common/Media/Player/QVTFeedPlayer.h"
#include "Class/RUXI-Common/Media/Player/QVWavePartnerBarButtonItem.h"
#include "Platform/UI/Button.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIView+Theme.h"

namespace {

constexpr double kWaveItemShift = -13;  // content drawn 13 points further right

// The holder in a bar holder of the same frame whose content is shifted.
std::shared_ptr<ui::View> waveItemHolderView(const std::shared_ptr<ui::View>& holder) {
  // Only the bounds origin moves: at x = -13 a subview placed at 0 is drawn at 13, while the
  // wrapper's own frame, and so the room the item takes in the bar, stays the same.
  auto bg = std::make_shared<QVNaviBgView>(holder->frame());
  ui::Rect b = bg->bounds();
  bg->setBounds({kWaveItemShift, b.y(), b.width(), b.height()});
  bg->addSubview(holder);
  return bg;
}

std::shared_ptr<ui::View> clearHolder(const ui::Rect& frame) {
  auto v = std::make_shared<ui::View>(frame);
  v->setBackgroundColor(ui::Color::clearColor());
  v->setOpaque(false);
  return v;
}

std::shared_ptr<QVWaveAnimationView> tappableWave(const ui::Rect& frame, const QVWaveBarButtonItem::Action& action) {
  auto wave = std::make_shared<QVWaveAnimationView>(frame, UIColorRUXI::ruxiRedColor(), true);
  wave->setUserInteractionEnabled(true);
  // Without a function no tap is attached, though the wave still takes touches.
  if (action.fn) UIViewVyTouch::addTapActionTarget(*wave, action.fn, action.target, action.selector);
  return wave;
}

std::shared_ptr<ui::Button> themedWaveItemButton(const ui::Rect& frame, std::string_view type,
                                                 const QVWaveBarButtonItem::Action& action) {
  auto button = std::make_shared<ui::Button>(frame);
  if (!type.empty()) UIButtonTheme::setThemeUIType(*button, type);
  // The frame is set again after theming, so the button ends at the requested size whatever the
  // theme did to it.
  button->setFrame(frame);
  if (action.fn) button->addTarget(action.target, action.selector, action.fn, ui::ControlEvent::TouchUpInside);
  return button;
}

}  // namespace

QVWaveBarButtonItem::QVWaveBarButtonItem(std::shared_ptr<ui::View> customView)
    : ui::BarButtonItem(std::move(customView)) {}

std::shared_ptr<QVWaveBarButtonItem> QVWaveBarButtonItem::initWithTargetActionPartnerItem(
    const Action& action, const std::shared_ptr<QVWavePartnerBarButtonItem>& partner) {
  // With a partner the button covers 0 to 40 and the wave 46 to 92, which leaves a gap of 6
  // points; alone, the wave starts at 0.
  auto holder = clearHolder({0, 0, partner ? 92.0 : 46.0, 32});
  auto wave = tappableWave({partner ? 46.0 : 0.0, 0, 46, 32}, action);
  holder->addSubview(wave);
  if (partner) {
    // The partner's own button is not moved into this item. A new one is made from its theme type,
    // target, selector and action; if the partner has no button, the type is empty and theming is
    // skipped.
    std::string type = partner->partnerButton() ? partner->partnerButton()->themeType() : std::string();
    Action partnerAction{partner->partnerTarget(), partner->partnerSelector(), partner->partnerAction()};
    auto button = themedWaveItemButton({0, 0, 40, 32}, type, partnerAction);
    button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    holder->addSubview(button);
  }
  auto item = std::make_shared<QVWaveBarButtonItem>(waveItemHolderView(holder));
  // The wave must be set before updateWaveState, which returns at once when the item has none.
  item->setWaveAnimationView(wave);
  item->updateWaveState();
  return item;
}

std::shared_ptr<QVWaveBarButtonItem> QVWaveBarButtonItem::initWithThemeTargetAction(std::string_view themeType,
                                                                                    const Action& action) {
  auto holder = clearHolder({0, 0, 40, 32});
  holder->addSubview(themedWaveItemButton({0, 0, 40, 32}, themeType, action));
  // No wave is set, so updateWaveState does nothing on this item.
  return std::make_shared<QVWaveBarButtonItem>(waveItemHolderView(holder));
}

std::shared_ptr<QVWaveBarButtonItem> QVWaveBarButtonItem::initWithThemeTargetActionAnotherBarButtonThemTargetAction(
    std::string_view themeType, const Action& action, std::string_view otherThemeType, const Action& otherAction) {
  auto holder = clearHolder({0, 0, 80, 32});
  holder->addSubview(themedWaveItemButton({0, 0, 40, 32}, themeType, action));
  holder->addSubview(themedWaveItemButton({40, 0, 40, 32}, otherThemeType, otherAction));
  return std::make_shared<QVWaveBarButtonItem>(waveItemHolderView(holder));
}

std::shared_ptr<QVWaveBarButtonItem> QVWaveBarButtonItem::initAddRuxiItemWithTargetActionPartnerBtnClickAction(
    const Action& waveAction, const Action& buttonAction) {
  auto button = themedWaveItemButton({0, 0, 48, 25}, "|Root|NavigationBar|AddRuXiButton", buttonAction);
  button->setTitle("发布", ui::ControlState::Normal);
  // The width is read back from the button, and both the holder and the wave follow it: at 48
  // points the holder is 94 wide and the wave starts at 48.
  double bw = button->frame().width();
  auto holder = clearHolder({0, 0, bw + 46, 32});
  // Centres the button in the 32-point holder; a height of 25 puts its top at 3.5.
  button->setCenter({button->center().x, 16});
  holder->addSubview(button);
  auto wave = tappableWave({button->frame().maxX(), 0, 46, 32}, waveAction);
  holder->addSubview(wave);
  auto item = std::make_shared<QVWaveBarButtonItem>(waveItemHolderView(holder));
  item->setWaveAnimationView(wave);
  // Starts without asking for the player's state, unlike the now-playing item; a later
  // updateWaveState can still stop it.
  wave->beginAnimation();
  return item;
}

void QVWaveBarButtonItem::updateWaveState() {
  if (!waveAnimationView_ || waveAnimationView_->isHidden()) return;
  auto player = QVTFeedPlayer::getInstance()->audioPlayerForLevel(kQVPlayerLevelFeed);
  // No player for the level counts as not paused, so the wave runs then too.
  if (player && player->state() == QVTAudioPlayer::Paused)
    waveAnimationView_->stopAnimation();
  else
    waveAnimationView_->beginAnimation();
}
