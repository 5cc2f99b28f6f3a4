// The placeholder screen shown until the application delegate takes over the
// launch: a screen of the kit's base in the app's navigation controller (its
// bar, title and now-playing item), a sample channel tag and play count, and
// the brand-red button, all styled by the theme file.
#pragma once

#include <memory>

namespace ui {
class Window;
}

namespace app {

// Makes the key window with the placeholder screen as its root.
std::shared_ptr<ui::Window> makePlaceholderWindow();

}  // namespace app
