#include "Platform/UI/Screen.h"
#include "Platform/Foundation/ResetHooks.h"

namespace ui {

Screen& Screen::main() {
  static Screen screen;
  return screen;
}

void Screen::reset() {
  size_ = {375, 667};
  scale_ = 2;
}

}  // namespace ui

// Back to the first state between tests.
RUXI_RESET_HOOK(MainScreen, 10) { ui::Screen::main().reset(); }
