// The placeholder screen shown until the application delegate takes over the
// launch: a themed bar, a title, a sample channel tag and play count, and the
// brand-red button, all styled by the theme file.
#pragma once

#include <memory>

namespace ui {
class Window;
}

namespace app {

// Makes the key window with the placeholder screen as its root.
std::shared_ptr<ui::Window> makePlaceholderWindow();

}  // namespace app
