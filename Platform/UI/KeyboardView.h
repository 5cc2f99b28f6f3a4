// KeyboardView: the on-screen keyboard as drawn while it is up (Keyboard puts
// it in the text input's window): a grey panel of rounded keys as the phone
// shows them for the input's kind: letters over a space bar ("空格") and a
// return key named by the input's return key type ("发送", "搜索", "完成", ...;
// "换行" by default), or a pad of digits for number and phone inputs.
//
// A tap on a key types it into the first responder as a key of the desktop
// keyboard does (a letter or digit, a space, a line break for return, the
// delete key deletes backward); the shift key and the gaps between keys do
// nothing. The panel takes every touch on it: nothing under the keyboard is
// reached through it.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "Platform/UI/TextInputTraits.h"
#include "Platform/UI/View.h"

namespace ui {

class KeyboardView : public View {
 public:
  // What a key does when tapped.
  enum class KeyAction { Type, Delete, Return, None };
  struct Key {
    Rect frame;         // in the panel
    std::string label;  // drawn on the key
    std::string text;   // typed by a Type key
    KeyAction action = KeyAction::Type;
    bool function = false;  // drawn darker (shift, delete, a default return key)
  };

  explicit KeyboardView(const Rect& frame);
  std::string className() const override { return "UIKeyboard"; }

  // The input's kind and return key: the keys are laid out again.
  void setTraits(const TextInputTraits& traits);
  const TextInputTraits& traits() const { return traits_; }
  // The keys as laid out for the current bounds and traits.
  const std::vector<Key>& keys() const { return keys_; }
  // The key at a point of the panel, nullptr between keys.
  const Key* keyAt(Point p) const;
  // The label of a return key of the type.
  static std::string returnKeyTitle(ReturnKeyType type);

  void layoutSubviews() override;
  void drawRect(GraphicsContext& context, const Rect& rect) override;
  void touchesBegan(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesMoved(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;
  void touchesCancelled(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) override;

 private:
  void layoutKeys();
  void layoutLetters();
  void layoutPad();
  TextInputTraits traits_;
  std::vector<Key> keys_;
  Size laidOutSize_;
};

}  // namespace ui
