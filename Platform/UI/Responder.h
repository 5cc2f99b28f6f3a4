// Responder: the chain along which touches and first-responder status travel.
// A view's next responder is its controller when it is a controller's root view,
// else its superview; a controller's is its view's superview; a window's is the
// application.
#pragma once

#include <memory>
#include <vector>

#include "Platform/Foundation/Object.h"

namespace ui {

class Touch;
class Event;

class Responder : public fnd::Object {
 public:
  ~Responder() override;

  virtual Responder* nextResponder() const { return nullptr; }

  virtual bool canBecomeFirstResponder() const { return false; }
  virtual bool canResignFirstResponder() const { return true; }
  // Makes this the window's first responder (resigning the current one first).
  // False when it cannot become first responder or is not in a window.
  virtual bool becomeFirstResponder();
  virtual bool resignFirstResponder();
  bool isFirstResponder() const;

  // Touch handling; the default passes the touches to the next responder.
  virtual void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event);
  virtual void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event);
  virtual void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event);
  virtual void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event);

  // Text input reaching the first responder (the keyboard of the host or the test
  // driver); the default does nothing.
  virtual void insertText(const std::string& text) {}
  virtual void deleteBackward() {}

  std::string className() const override { return "UIResponder"; }

  // The process-wide first responder (one window has the keyboard at a time).
  static Responder* currentFirstResponder();

 protected:
  // Called when the first responder status is lost or gained.
  virtual void firstResponderDidChange(bool isFirst) {}
};

}  // namespace ui
