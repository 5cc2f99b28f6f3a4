// The one life of the first-use overlays: a linear fade in over kFadeDuration
// after a delay, and a linear fade out after which a last step runs and the
// overlay leaves its superview. The animations hold the overlay weakly: an
// overlay already gone does nothing.
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>

namespace ui {
class View;
}

namespace introfade {

inline constexpr double kFadeDuration = 0.2;

// Alpha 0, added to `into` (moved there from wherever it was), then alpha 1.
void fadeIn(const std::shared_ptr<ui::View>& overlay, ui::View& into, double delay);
// Alpha 0; then `last` (when the overlay still exists) and the removal.
void fadeOut(const std::shared_ptr<ui::View>& overlay, std::function<void()> last);

}  // namespace introfade
