// QVWaveBarButtonItem: navigation-bar items built around the large red wave:
// the now-playing item (optionally with a partner button on its left), the
// publish item ("发布" followed by the wave), and two wave-less themed-button
// items. Every item's content sits in a bar holder drawn 13 points further
// right, toward the screen edge. The wave runs unless the feed player is
// paused.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UI/BarButtonItem.h"

class QVWaveAnimationView;
class QVWavePartnerBarButtonItem;

class QVWaveBarButtonItem : public ui::BarButtonItem {
 public:
  // An action: its target (held weakly, nil: always runs), its name, what it does.
  struct Action {
    fnd::ObjectRef target;
    std::string selector;
    ui::ActionFn fn;
  };

  // The now-playing item: 46 x 32 (92 x 32 with a partner, whose button comes
  // first); a tap on the wave sends the action.
  static std::shared_ptr<QVWaveBarButtonItem> initWithTargetActionPartnerItem(
      const Action& action, const std::shared_ptr<QVWavePartnerBarButtonItem>& partner);
  // A 40 x 32 button styled by the UI type; no wave.
  static std::shared_ptr<QVWaveBarButtonItem> initWithThemeTargetAction(std::string_view themeType,
                                                                        const Action& action);
  // Two 40 x 32 themed buttons side by side in 80 x 32; no wave.
  static std::shared_ptr<QVWaveBarButtonItem> initWithThemeTargetActionAnotherBarButtonThemTargetAction(
      std::string_view themeType, const Action& action, std::string_view otherThemeType, const Action& otherAction);
  // The publish item: a 48 x 25 "发布" button, then the wave, which runs at once.
  static std::shared_ptr<QVWaveBarButtonItem> initAddRuxiItemWithTargetActionPartnerBtnClickAction(
      const Action& waveAction, const Action& buttonAction);

  explicit QVWaveBarButtonItem(std::shared_ptr<ui::View> customView);
  RUXI_CLASS(QVWaveBarButtonItem, ui::BarButtonItem)

  // nil for the items without a wave.
  const std::shared_ptr<QVWaveAnimationView>& waveAnimationView() const { return waveAnimationView_; }
  void setWaveAnimationView(std::shared_ptr<QVWaveAnimationView> v) { waveAnimationView_ = std::move(v); }

  // Nothing while the wave is hidden; otherwise it stops while the feed
  // level's player is paused and runs in every other state.
  void updateWaveState();

 private:
  std::shared_ptr<QVWaveAnimationView> waveAnimationView_;
};
