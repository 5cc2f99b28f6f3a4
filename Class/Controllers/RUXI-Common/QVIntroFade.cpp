/*
 * Animates an overlay's alpha when it enters and leaves a parent view, with the removal left to
 * the completion of the fade out.
 */
#include "Class/Controllers/RUXI-Common/QVIntroFade.h"

#include "Platform/UI/Animation.h"
#include "Platform/UI/View.h"

namespace introfade {

void fadeIn(const std::shared_ptr<ui::View>& overlay, ui::View& into, double delay) {
  overlay->setAlpha(0);
  into.addSubview(overlay);
  std::weak_ptr<ui::View> weak = overlay;
  ui::View::animate(kFadeDuration, delay, ui::AnimationOption::CurveLinear, [weak] {
    if (auto v = weak.lock()) v->setAlpha(1);
  });
}

void fadeOut(const std::shared_ptr<ui::View>& overlay, std::function<void()> last) {
  std::weak_ptr<ui::View> weak = overlay;
  ui::View::animate(
      kFadeDuration, 0, ui::AnimationOption::CurveLinear,
      [weak] {
        if (auto v = weak.lock()) v->setAlpha(0);
      },
      [weak, last = std::move(last)](bool) {
        // The strong reference keeps the overlay alive through last(), which may drop the owner's
        // pointer; last() runs while the overlay is still in its superview.
        auto v = weak.lock();
        if (!v) return;
        if (last) last();
        v->removeFromSuperview();
      });
}

}  // namespace introfade
