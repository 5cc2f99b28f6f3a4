/*
 * Keeps one lazily built pasteboard for the whole process and empties its text through a reset
 * hook.
 */
#include "Platform/UI/Pasteboard.h"

#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ResetHooks.h"

namespace ui {

Pasteboard& Pasteboard::generalPasteboard() {
  fnd::assertMainThread();
  static Pasteboard general;
  return general;
}

}  // namespace ui

RUXI_RESET_HOOK(Pasteboard, 0) { ui::Pasteboard::generalPasteboard().setString(std::nullopt); }
