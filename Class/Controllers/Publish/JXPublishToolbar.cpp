/*
 * Shows three views supplied by a provider object and animates the change when another provider
 * takes over. A reload fetches the left, center and right views and sends each through the same
 * transition, which picks a plain insert, a slide with fade or a cross-dissolve. The slot fields
 * change only when a transition completes, so during an animation they still name the old views.
 */
#include "Class/Controllers/Publish/JXPublishToolbar.h"

#include "Platform/Foundation/Guard.h"
#include "Platform/UI/Animation.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

JXPublishToolbar::JXPublishToolbar(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(UIColorRUXI::publishBlackColor());
}

// The provider is held weakly, so this returns null once its owner has released it.
std::shared_ptr<JXPublishToolbarComponentProvider> JXPublishToolbar::currentToolbarProvider() const {
  return std::dynamic_pointer_cast<JXPublishToolbarComponentProvider>(provider_.lock());
}

void JXPublishToolbar::reloadToolbarWithObject(const std::shared_ptr<fnd::Object>& object,
                                               const std::vector<ui::Point>& centers, bool) {
  auto provider = std::dynamic_pointer_cast<JXPublishToolbarComponentProvider>(object);
  // Three centers are needed, in the order left, center, right. A wrong object or a short list
  // leaves the bar and its provider untouched.
  if (!provider || centers.size() <= 2) return;
  provider_ = object;
  auto left = provider->publishToolbarLeftView();
  auto right = provider->publishToolbarRightView();
  auto center = provider->publishToolbarCenterView();
  // Incoming views ignore touches until their own transition ends, so a button cannot be pressed
  // while moving.
  for (const auto& view : {left, center, right}) {
    if (view) view->setUserInteractionEnabled(false);
  }
  using Slot = std::shared_ptr<ui::View> JXPublishToolbar::*;
  const std::pair<Slot, std::shared_ptr<ui::View>> slots[] = {{&JXPublishToolbar::leftView_, left},
                                                              {&JXPublishToolbar::centerView_, center},
                                                              {&JXPublishToolbar::rightView_, right}};
  for (size_t i = 0; i < 3; ++i) {
    const Slot slot = slots[i].first;
    const auto view = slots[i].second;
    transitFromViewToViewWithViewCenter(this->*slot, view, centers[i],
                                        fnd::guard(this, [slot, view](JXPublishToolbar& self) {
                                          self.*slot = view;
                                          if (view) view->setUserInteractionEnabled(true);
                                        }));
  }
}

void JXPublishToolbar::transitFromViewToViewWithViewCenter(const std::shared_ptr<ui::View>& from,
                                                           const std::shared_ptr<ui::View>& to, ui::Point center,
                                                           std::function<void()> completion) {
  // An empty slot has nothing to animate. With no new view either, only the completion runs.
  if (!from) {
    if (to) {
      to->setCenter(center);
      addSubview(to);
    }
    if (completion) completion();
    return;
  }
  // The reload has just disabled this view and the completion is not called on this path, so
  // touches are restored here.
  if (from == to) {
    to->setUserInteractionEnabled(true);
    return;
  }
  const ui::Point old = from->center();
  // Both views travel together: from (40, 20) to (60, 20), the new one starts unseen at 40 and
  // fades in while the old one fades out.
  if (!(old == center)) {
    if (to) {
      to->setAlpha(0);
      to->setCenter(old);
      addSubview(to);
    }
    ui::View::animate(
        kTransition, 0, 0,
        [&] {
          from->setCenter(center);
          from->setAlpha(0);
          if (to) {
            to->setAlpha(1);
            to->setCenter(center);
          }
        },
        [from, completion](bool) {
          // The old view leaves only after the fade, as removing it earlier would cut the
          // animation short.
          from->removeFromSuperview();
          if (completion) completion();
        });
    return;
  }
  // In place: the platform's cross-dissolve from the old view to the new one.
  std::function<void()> addTo = fnd::guard(this, [to, center](JXPublishToolbar& bar) {
    if (!to) return;
    to->setCenter(center);
    bar.addSubview(to);
  });
  ui::View::transition(
      std::static_pointer_cast<ui::View>(shared_from_this()), kTransition, ui::AnimationOption::TransitionCrossDissolve,
      [from, addTo] {
        from->removeFromSuperview();
        addTo();
      },
      [completion](bool) {
        if (completion) completion();
      });
}

// Disabling blocks touches at once and dims the right view to 0.2; enabling restores touches only
// after the fade, for the left view too.
void JXPublishToolbar::toggleViewEnabled(bool enabled) {
  if (!enabled && rightView_) rightView_->setUserInteractionEnabled(false);
  auto right = rightView_;
  ui::View::animate(
      kTransition, 0, ui::AnimationOption::BeginFromCurrentState,
      [right, enabled] {
        if (right) right->setAlpha(enabled ? 1.0 : 0.2);
      },
      fnd::guard(this, [enabled](JXPublishToolbar& self, bool) {
        if (!enabled) return;
        if (self.leftView_) self.leftView_->setUserInteractionEnabled(true);
        if (self.rightView_) self.rightView_->setUserInteractionEnabled(true);
      }));
}
