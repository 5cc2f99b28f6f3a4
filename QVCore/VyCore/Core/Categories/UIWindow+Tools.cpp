/*
 * Searches a view tree depth first for the first responder. A window is itself a view, so it
 * serves as the root of its own search.
 */
#include "QVCore/VyCore/Core/Categories/UIWindow+Tools.h"

#include "Platform/UI/Window.h"

namespace UIWindowTools {

std::shared_ptr<ui::View> findFirstResponder(ui::Window& window) { return findFirstResponderInView(window); }

std::shared_ptr<ui::View> findFirstResponderInView(ui::View& view) {
  if (view.isFirstResponder()) return std::static_pointer_cast<ui::View>(view.weak_from_this().lock());
  for (const auto& sub : view.subviews())
    if (auto found = findFirstResponderInView(*sub)) return found;
  return nullptr;
}

}  // namespace UIWindowTools
