// The stand-in start screen, shown until the real screens are built: a list
// screen of the list framework over the first page of the public timeline
// (photo thumbnail, caption, author), refreshed by pulling down, under a
// themed header with a sample channel tag and play count and the brand-red
// button.
#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace app {

// The start screen the application delegate puts first in its root navigation controller.
std::shared_ptr<ui::ViewController> makePlaceholderController();

}  // namespace app
