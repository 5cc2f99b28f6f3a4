#include "Platform/UI/TextField.h"

#include <algorithm>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

TextFieldDelegate::~TextFieldDelegate() = default;

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {
  setOpaque(false);
  font_ = Font::systemFont(12);
  textColor_ = Color::blackColor();
  setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

void TextField::setText(const std::string& text) {
  text_ = text;
  size_t len = fnd::utf16Length(text_);
  selection_ = {len, 0};
  setNeedsDisplay();
}

void TextField::setSelectedRange(TextRange r) {
  selection_ = clampedRange(r, text_);
}

Rect TextField::textRectForBounds(const Rect& b) const {
  double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
  return {b.x() + inset, b.y(), std::max(0.0, b.width() - 2 * inset), b.height()};
}

Rect TextField::caretRectForPosition(size_t position) const {
  size_t len = fnd::utf16Length(text_);
  position = std::min(position, len);
  Rect tr = textRectForBounds(bounds());
  std::string before = fnd::utf16SubstringTo(text_, position);
  double w = TextMeasurer::current().lineWidth(before, *font_);
  double lh = font_->lineHeight();
  return {tr.x() + w, tr.y() + (tr.height() - lh) / 2, 2, lh};
}

bool TextField::replaceRange(TextRange range, const std::string& replacement) {
  range = clampedRange(range, text_);
  auto d = delegate();
  if (d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
  text_ = replacingRange(text_, range, replacement);
  selection_ = {range.location + fnd::utf16Length(replacement), 0};
  setNeedsDisplay();
  auto self = shared_from_this();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, self);
  return true;
}

void TextField::insertText(const std::string& text) {
  if (!isEnabled()) return;
  if (text == "\n") {
    returnKeyPressed();
    return;
  }
  replaceRange(selection_, text);
}

void TextField::deleteBackward() {
  if (!isEnabled()) return;
  if (auto r = rangeForDeleteBackward(text_, selection_)) replaceRange(*r, "");
}

void TextField::returnKeyPressed() {
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
}

bool TextField::becomeFirstResponder() {
  if (isFirstResponder()) return true;
  auto d = delegate();
  if (d && !d->textFieldShouldBeginEditing(*this)) return false;
  if (!Control::becomeFirstResponder()) return false;
  editing_ = true;
  if (clearsOnBegin_) text_.clear();
  selection_ = {fnd::utf16Length(text_), 0};
  if (d) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto d = delegate();
  if (d && !d->textFieldShouldEndEditing(*this)) return false;
  if (!Control::resignFirstResponder()) return false;
  editing_ = false;
  if (d) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
  return true;
}

void TextField::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  Control::touchesEnded(touches, event);
  if (isEnabled() && window()) becomeFirstResponder();
}

void TextField::drawRect(GraphicsContext& context, const Rect&) {
  Rect tr = textRectForBounds(bounds());
  if (borderStyle_ == TextBorderStyle::RoundedRect)
    context.strokeRoundedRect(bounds(), 5, 1, *Color::gray(0.8, 1));
  else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel)
    context.strokeRect(bounds(), 1, *Color::gray(0.5, 1));
  std::string shown = text_;
  ColorRef color = textColor_;
  if (shown.empty()) {
    shown = placeholder_;
    color = Color::gray(0.7, 1);
  } else if (secure_) {
    shown.clear();
    for (size_t i = 0; i < fnd::codePoints(text_).size(); ++i) shown += "\u2022";
  }
  if (shown.empty()) return;
  double lh = font_->lineHeight();
  Rect line{tr.x(), tr.y() + (tr.height() - lh) / 2, tr.width(), lh};
  context.drawString(shown, *font_, *color, line, alignment_, LineBreakMode::Clip);
}

}  // namespace ui
