/*
 * Makes controllers by registered name: the class form forwards to the name form, which copies the
 * string_view into the string it passes to the registry.
 */
#include "QVCore/VyCore/Core/Categories/UIViewController+VyStoryBoard.h"

#include <string>

#include "Platform/UI/ViewController.h"

namespace UIViewControllerVyStoryBoard {

std::shared_ptr<ui::ViewController> viewControllerWithClassName(std::string_view className) {
  return ui::ViewController::makeWithClassName(std::string(className));
}

std::shared_ptr<ui::ViewController> viewControllerWithClass(std::string_view className) {
  return viewControllerWithClassName(className);
}

}  // namespace UIViewControllerVyStoryBoard
