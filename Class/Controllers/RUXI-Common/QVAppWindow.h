// The window the program's overlays go on (toasts, HUD touches, reminders,
// full-screen pictures): the application delegate's window, else the key window.
#pragma once

#include <memory>

namespace ui {
class Window;
}

namespace QVAppWindow {
std::shared_ptr<ui::Window> applicationWindow();
}  // namespace QVAppWindow
