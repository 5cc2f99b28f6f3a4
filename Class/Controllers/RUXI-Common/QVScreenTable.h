// QVScreenTable: the screens the app shell opens by name (from links, push
// targets and settings rows) when it holds no constructor of its own for them,
// and the in-app web page any screen opens on an address (the check-in rules
// of the influence page, for one). A screen is made from its class name
// without arguments; a name the program has no screen for is logged and
// nothing opens.
//
// Main thread only.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
}  // namespace ui

namespace qvscreens {

// A new screen of the class, or nil (logged) when the program has none.
std::shared_ptr<ui::ViewController> make(const std::string& className);
// Pushes a new screen of the class; false (logged) when there is none.
bool push(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& className, bool animated);
// Presents a new screen of the class inside a navigation controller of its
// own; false (logged) when there is none.
bool presentInNavigation(const std::shared_ptr<ui::ViewController>& presenter, const std::string& className,
                         bool animated);

// The in-app web page on an address (nil: none given).
std::shared_ptr<ui::ViewController> makeWebPage(const std::optional<std::string>& address);
// Pushes the web page on the address.
bool pushWebPage(const std::shared_ptr<ui::NavigationController>& navigation, const std::string& address,
                 bool animated);

}  // namespace qvscreens
