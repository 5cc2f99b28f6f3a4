/*
 * Keeps the one first responder of the process and passes unhandled touches up the chain of next
 * responders. Status moves in two steps: the current holder must agree to resign, then the new one
 * takes over, and each hears of its own change after the pointer has been updated.
 */
#include "Platform/UI/Responder.h"

#include "Platform/Foundation/ResetHooks.h"
#include "Platform/UI/Touch.h"

namespace ui {

namespace {
// Not owned, which is why the destructor must clear it.
Responder* gFirstResponder = nullptr;
}

Responder::~Responder() {
  if (gFirstResponder == this) gFirstResponder = nullptr;
}

Responder* Responder::currentFirstResponder() { return gFirstResponder; }

bool Responder::isFirstResponder() const { return gFirstResponder == this; }

bool Responder::becomeFirstResponder() {
  if (gFirstResponder == this) return true;
  if (!canBecomeFirstResponder()) return false;
  // A refusal leaves the old responder in place and the new one untouched.
  if (gFirstResponder && !gFirstResponder->resignFirstResponder()) return false;
  gFirstResponder = this;
  firstResponderDidChange(true);
  return true;
}

bool Responder::resignFirstResponder() {
  // Resigning without holding the status counts as success.
  if (gFirstResponder != this) return true;
  if (!canResignFirstResponder()) return false;
  gFirstResponder = nullptr;
  firstResponderDidChange(false);
  return true;
}

void Responder::touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  // With no next responder the touches are dropped silently.
  if (Responder* next = nextResponder()) next->touchesBegan(touches, event);
}
void Responder::touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (Responder* next = nextResponder()) next->touchesMoved(touches, event);
}
void Responder::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (Responder* next = nextResponder()) next->touchesEnded(touches, event);
}
void Responder::touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  if (Responder* next = nextResponder()) next->touchesCancelled(touches, event);
}

}  // namespace ui

RUXI_STATELESS(FirstResponder, "a responder that goes clears itself as the first responder");
