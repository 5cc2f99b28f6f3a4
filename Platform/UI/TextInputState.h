// TextInputState: what both text inputs, the text field and the text view,
// hold and answer alike: the text with its font, colour and alignment, the
// keyboard traits, whether editing, the selection (a caret when its length is
// 0) and the marked range of an input method composing (length 0 when nothing
// is marked), both in UTF-16 units. Each input keeps its own setters (what it
// redraws or measures again) and its editing.
#pragma once

#include <string>

#include "Platform/UI/AttributedString.h"
#include "Platform/UI/TextInputTraits.h"

namespace ui {

class TextInputState {
 public:
  const std::string& text() const { return text_; }
  // The 12-point system font by default.
  const FontRef& font() const { return font_; }
  const ColorRef& textColor() const { return textColor_; }
  TextAlignment textAlignment() const { return alignment_; }

  // ---- Keyboard traits --------------------------------------------------------------
  const TextInputTraits& traits() const { return traits_; }
  ReturnKeyType returnKeyType() const { return traits_.returnKeyType; }
  void setReturnKeyType(ReturnKeyType r) { traits_.returnKeyType = r; }
  KeyboardType keyboardType() const { return traits_.keyboardType; }
  void setKeyboardType(KeyboardType k) { traits_.keyboardType = k; }
  bool enablesReturnKeyAutomatically() const { return traits_.enablesReturnKeyAutomatically; }
  void setEnablesReturnKeyAutomatically(bool e) { traits_.enablesReturnKeyAutomatically = e; }
  TextAutocorrectionType autocorrectionType() const { return traits_.autocorrectionType; }
  void setAutocorrectionType(TextAutocorrectionType t) { traits_.autocorrectionType = t; }
  TextAutocapitalizationType autocapitalizationType() const { return traits_.autocapitalizationType; }
  void setAutocapitalizationType(TextAutocapitalizationType t) { traits_.autocapitalizationType = t; }
  // Whether the return key works now.
  bool isReturnKeyEnabled() const { return !traits_.enablesReturnKeyAutomatically || !text_.empty(); }

  // ---- Editing --------------------------------------------------------------------------
  bool isEditing() const { return editing_; }
  TextRange selectedRange() const { return selection_; }
  TextRange markedTextRange() const { return marked_; }
  bool hasMarkedText() const { return marked_.length > 0; }

 protected:
  ~TextInputState() = default;

  std::string text_;
  FontRef font_;
  ColorRef textColor_;
  TextAlignment alignment_ = TextAlignment::Left;
  TextInputTraits traits_;
  bool editing_ = false;
  TextRange selection_;
  TextRange marked_;
};

}  // namespace ui
