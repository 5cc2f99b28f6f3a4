// The placeholder screen shown until the application delegate takes over the
// launch: a title label in Chinese and a brand-red button.
#pragma once

#include <memory>

namespace ui {
class Window;
}

namespace app {

// Makes the key window with the placeholder screen as its root.
std::shared_ptr<ui::Window> makePlaceholderWindow();

}  // namespace app
