/*
 * Sends paired appearance calls to two lists of view controllers, and collects the controllers
 * found under a root. The flag open_ keeps the order: begin() sets it, reverse() needs it and
 * end() clears it, so calls out of turn do nothing.
 */
#include "Platform/UI/AppearanceTransition.h"

#include "Platform/UI/View.h"

namespace ui {

AppearanceTransition::AppearanceTransition(std::vector<ViewControllerRef> outgoing,
                                           std::vector<ViewControllerRef> incoming, bool animated)
    : outgoing_(std::move(outgoing)), incoming_(std::move(incoming)), animated_(animated) {}

AppearanceTransition::~AppearanceTransition() { end(); }

void AppearanceTransition::begin() {
  if (open_) return;
  open_ = true;
  for (auto& vc : outgoing_) vc->beginAppearanceTransition(false, animated_);
  for (auto& vc : incoming_) vc->beginAppearanceTransition(true, animated_);
}

void AppearanceTransition::reverse() {
  if (!open_) return;
  // Swapping the lists themselves means end() needs no direction flag; a second reverse() swaps
  // them back.
  std::swap(outgoing_, incoming_);
  for (auto& vc : outgoing_) vc->beginAppearanceTransition(false, animated_);
  for (auto& vc : incoming_) vc->beginAppearanceTransition(true, animated_);
}

void AppearanceTransition::end() {
  if (!open_) return;
  // Cleared before the calls go out, so an end() made from inside one of them returns at once.
  open_ = false;
  for (auto& vc : outgoing_) vc->endAppearanceTransition();
  for (auto& vc : incoming_) vc->endAppearanceTransition();
}

std::vector<ViewControllerRef> AppearanceTransition::controllersIn(const ViewControllerRef& root) {
  std::vector<ViewControllerRef> out;
  if (!root) return out;
  out.push_back(root);
  if (!root->isViewLoaded()) return out;
  std::vector<View*> stack;
  auto rootView = root->view();
  // Pushed last to first, so with subviews A and B, A is popped first and its whole subtree is
  // visited before B.
  for (auto it = rootView->subviews().rbegin(); it != rootView->subviews().rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    View* v = stack.back();
    stack.pop_back();
    if (auto* vc = v->viewDelegate())
      if (auto ref = std::dynamic_pointer_cast<ViewController>(vc->weak_from_this().lock())) out.push_back(ref);
    for (auto it = v->subviews().rbegin(); it != v->subviews().rend(); ++it) stack.push_back(it->get());
  }
  return out;
}

}  // namespace ui
