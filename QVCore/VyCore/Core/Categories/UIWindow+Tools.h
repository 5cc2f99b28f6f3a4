// Finding the first responder in a view tree.
#pragma once

#include <memory>

namespace ui {
class View;
class Window;
}  // namespace ui

namespace UIWindowTools {

// findFirstResponderInView with the window.
std::shared_ptr<ui::View> findFirstResponder(ui::Window& window);
// The view itself when it is the first responder, else the first found among
// its subviews in order, each searched before the next; nil when none.
std::shared_ptr<ui::View> findFirstResponderInView(ui::View& view);

}  // namespace UIWindowTools
