// View controllers made from a class name, through the explicit registry of
// controller classes (ui::ViewController::registerClass): a name that is not
// registered gives nil, nothing else is made from a name.
#pragma once

#include <memory>
#include <string_view>

namespace ui {
class ViewController;
}

namespace UIViewControllerVyStoryBoard {

// A new controller of the named class made with its plain initialiser; nil for
// no name or a name that names no registered class.
std::shared_ptr<ui::ViewController> viewControllerWithClassName(std::string_view className);
// The same for a class, passed as its registered name.
std::shared_ptr<ui::ViewController> viewControllerWithClass(std::string_view className);

}  // namespace UIViewControllerVyStoryBoard
