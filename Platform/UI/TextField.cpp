/*
 * Holds an editable line of text, lays out its side views and clear button, and draws it. Typing,
 * deleting and marked text go through replaceRange, which asks the delegate, splices the text,
 * moves the caret and announces the change; setText, clearText and clearing on focus write text_
 * directly. Gaining or losing focus flips editing_, which modeShows reads, so layout and drawing
 * are requested after it. Layout, drawing and the caret share the same ...ForBounds rectangles.
 * Editing and focus methods call shared_from_this, so a shared_ptr must already own the field.
 */
#include "Platform/UI/TextField.h"

#include <algorithm>

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/GraphicsContext.h"
#include "Platform/UI/Keyboard.h"
#include "Platform/UI/TextMeasurer.h"

namespace ui {

TextFieldDelegate::~TextFieldDelegate() = default;

TextField::TextField() : TextField(Rect{}) {}

TextField::TextField(const Rect& frame) : Control(frame) {
  // drawRect paints no background, so whatever lies behind the field has to be drawn too.
  setOpaque(false);
  font_ = Font::systemFont(12);
  textColor_ = Color::blackColor();
  placeholderColor_ = Color::gray(0.7, 1);
  setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField() = default;

void TextField::setText(const std::string& text) {
  text_ = fnd::validUtf8(text);
  size_t len = fnd::utf16Length(text_);
  // The caret goes to the end, counted in UTF-16 units of the repaired text: "a" followed by an
  // emoji outside the basic plane gives {3, 0}.
  selection_ = {len, 0};
  // The old marked range would index into text that is gone.
  marked_ = {};
  sideViewsChanged();
}

void TextField::setPlaceholder(const std::string& p) {
  placeholder_ = p;
  setNeedsDisplay();
}

void TextField::setFont(FontRef f) {
  font_ = std::move(f);
  setNeedsDisplay();
}

void TextField::setTextColor(ColorRef c) {
  textColor_ = std::move(c);
  setNeedsDisplay();
}

void TextField::setPlaceholderColor(ColorRef c) {
  placeholderColor_ = std::move(c);
  setNeedsDisplay();
}

void TextField::setTextAlignment(TextAlignment a) {
  alignment_ = a;
  setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle s) {
  borderStyle_ = s;
  sideViewsChanged();
}

void TextField::setSecureTextEntry(bool s) {
  traits_.secureTextEntry = s;
  setNeedsDisplay();
}

void TextField::setSelectedRange(TextRange r) {
  selection_ = clampedRange(r, text_);
  setNeedsDisplay();
}

// ---- Side views -------------------------------------------------------------------------

void TextField::sideViewsChanged() {
  // Layout refreshes frames, hidden flags and the clear button; the redraw is needed as well
  // because the text rectangle depends on which of them show.
  setNeedsLayout();
  setNeedsDisplay();
}

void TextField::setLeftView(std::shared_ptr<View> v) {
  // The old view must leave the hierarchy before its pointer is overwritten, or it would stay on
  // screen with nothing here to remove it.
  if (leftView_) leftView_->removeFromSuperview();
  leftView_ = std::move(v);
  if (leftView_) addSubview(leftView_);
  sideViewsChanged();
}

void TextField::setRightView(std::shared_ptr<View> v) {
  if (rightView_) rightView_->removeFromSuperview();
  rightView_ = std::move(v);
  if (rightView_) addSubview(rightView_);
  sideViewsChanged();
}

void TextField::setLeftViewMode(TextFieldViewMode m) {
  leftViewMode_ = m;
  sideViewsChanged();
}

void TextField::setRightViewMode(TextFieldViewMode m) {
  rightViewMode_ = m;
  sideViewsChanged();
}

void TextField::setClearButtonMode(TextFieldViewMode m) {
  clearButtonMode_ = m;
  sideViewsChanged();
}

bool TextField::modeShows(TextFieldViewMode m) const {
  switch (m) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return editing_;
    case TextFieldViewMode::UnlessEditing: return !editing_;
    case TextFieldViewMode::Always: return true;
  }
  // Reached only by a value outside the four enumerators, which then counts as not shown.
  return false;
}

bool TextField::isLeftViewShown() const { return leftView_ && modeShows(leftViewMode_); }
bool TextField::isRightViewShown() const { return rightView_ && modeShows(rightViewMode_); }
bool TextField::isClearButtonShown() const { return !text_.empty() && modeShows(clearButtonMode_); }

// ---- Rectangles ------------------------------------------------------------------------------

Rect TextField::borderRectForBounds(const Rect& b) const { return b; }

Rect TextField::leftViewRectForBounds(const Rect& b) const {
  if (!leftView_) return {};
  Size s = leftView_->bounds().size;
  // Only the view's own size is used, so repeated layouts give the same frame. A view 20 high in
  // bounds 30 high starts 5 down.
  return {b.x(), b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::rightViewRectForBounds(const Rect& b) const {
  if (!rightView_) return {};
  Size s = rightView_->bounds().size;
  return {b.maxX() - s.width, b.y() + (b.height() - s.height) / 2, s.width, s.height};
}

Rect TextField::clearButtonRectForBounds(const Rect& b) const {
  // A right view pushes the button inwards only while it shows. In bounds 200 wide from x 0 the
  // button starts at 200 - 19 - 5 = 176; beside a shown right view 30 wide it starts at 146.
  double right = isRightViewShown() ? rightViewRectForBounds(b).minX() : b.maxX();
  return {right - kClearButtonSize - 5, b.y() + (b.height() - kClearButtonSize) / 2, kClearButtonSize,
          kClearButtonSize};
}

Rect TextField::textRectForBounds(const Rect& b) const {
  double inset = borderStyle_ == TextBorderStyle::None ? 0 : kBorderInset;
  double left = b.x() + inset, right = b.maxX() - inset;
  // The border inset and a side view do not add up; the one reaching further in wins. With a
  // border, width 200, a left view 30 wide and the clear button shown, left is max(7, 30) = 30 and
  // right is min(193, 176) = 176, so the text gets 146.
  if (isLeftViewShown()) left = std::max(left, leftViewRectForBounds(b).maxX());
  if (isRightViewShown()) right = std::min(right, rightViewRectForBounds(b).minX());
  if (isClearButtonShown()) right = std::min(right, clearButtonRectForBounds(b).minX());
  // Views wider than the bounds would make the width negative; it stops at 0.
  return {left, b.y(), std::max(0.0, right - left), b.height()};
}

Rect TextField::placeholderRectForBounds(const Rect& b) const { return textRectForBounds(b); }

Rect TextField::editingRectForBounds(const Rect& b) const { return textRectForBounds(b); }

void TextField::layoutSubviews() {
  Rect b = bounds();
  if (leftView_) {
    // A side view that does not show is hidden but stays a subview, so a change of mode or focus
    // needs no more than a new layout.
    leftView_->setHidden(!isLeftViewShown());
    leftView_->setFrame(leftViewRectForBounds(b));
  }
  if (rightView_) {
    rightView_->setHidden(!isRightViewShown());
    rightView_->setFrame(rightViewRectForBounds(b));
  }
  if (isClearButtonShown()) {
    if (!clearButton_) {
      clearButton_ = std::make_shared<Button>(Rect{});
      clearButton_->setTitle("\u00d7", ControlState::Normal);
      clearButton_->setTitleColor(Color::gray(0.6), ControlState::Normal);
      // The field owns the button and the button's action holds this closure, so a strong pointer
      // here would form a cycle that keeps both alive.
      std::weak_ptr<fnd::Object> weak = weak_from_this();
      clearButton_->addTarget(
          nullptr, "clear",
          [weak](const fnd::ObjectRef&) {
            if (auto self = std::static_pointer_cast<TextField>(weak.lock())) self->clearText();
          },
          ControlEvent::TouchUpInside);
      addSubview(clearButton_);
    }
    clearButton_->setFrame(clearButtonRectForBounds(b));
  } else if (clearButton_) {
    clearButton_->removeFromSuperview();
    // Dropping the pointer makes clearButton() answer nullptr while the button does not show; a
    // later layout builds a new one.
    clearButton_.reset();
  }
}

Rect TextField::caretRectForPosition(size_t position) const {
  size_t len = fnd::utf16Length(text_);
  // A position past the end counts as the end.
  position = std::min(position, len);
  Rect tr = editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds());
  std::string before = fnd::utf16SubstringTo(text_, position);
  // The caret's x is the width of the text before it, so position 0 lies on the left edge of the
  // text rectangle.
  double w = TextMeasurer::current().lineWidth(before, *font_);
  double lh = font_->lineHeight();
  return {tr.x() + w, tr.y() + (tr.height() - lh) / 2, 2, lh};
}

// ---- Editing ------------------------------------------------------------------------------------

bool TextField::replaceRange(TextRange range, const std::string& rawReplacement, bool markReplacement) {
  // Field text is always valid UTF-8: a pasted byte that is not becomes U+FFFD,
  // as it does when typed.
  const std::string replacement = fnd::validUtf8(rawReplacement);
  // Clamped before the delegate is asked, so the delegate judges the same range that is then
  // replaced.
  range = clampedRange(range, text_);
  // Keeps the field alive if the delegate or a change handler drops the last other reference to
  // it.
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textFieldShouldChangeCharactersInRange(*this, range, replacement)) return false;
  bool wasEmpty = text_.empty();
  text_ = replacingRange(text_, range, replacement);
  const size_t inserted = fnd::utf16Length(replacement);
  // The caret lands after the insertion: replacing {2, 3} of "abcdef" with "XY" gives "abXYf" and
  // the caret {4, 0}. If marked, the range is {2, 2}.
  selection_ = {range.location + inserted, 0};
  marked_ = markReplacement ? TextRange{range.location, inserted} : TextRange{};
  setNeedsDisplay();
  if (wasEmpty != text_.empty()) setNeedsLayout();  // the clear button
  announceChange();
  return true;
}

void TextField::announceChange() {
  auto self = shared_from_this();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, self);
}

void TextField::setMarkedText(const std::string& text) {
  if (!isEnabled()) return;
  // Each step of a composition replaces the one before: "n" at the start marks {0, 1}, then "ni"
  // replaces that and marks {0, 2}.
  replaceRange(hasMarkedText() ? marked_ : selection_, text, !text.empty());
}

void TextField::unmarkText() {
  if (!hasMarkedText()) return;
  // The delegate is not asked, since no characters change.
  marked_ = {};
  announceChange();
}

void TextField::insertText(const std::string& text) {
  if (!isEnabled()) return;
  // Only a lone newline counts as the return key; a longer string containing one is inserted as
  // text.
  if (text == "\n") {
    returnKeyPressed();
    return;
  }
  replaceRange(hasMarkedText() ? marked_ : selection_, text);
}

void TextField::deleteBackward() {
  if (!isEnabled()) return;
  // Without a range to delete, the delegate is not asked and nothing is announced.
  if (auto r = rangeForDeleteBackward(text_, selection_)) replaceRange(*r, "");
}

void TextField::returnKeyPressed() {
  if (!isReturnKeyEnabled()) return;
  auto self = shared_from_this();
  auto d = delegate();
  // A refusal stops only the action below; this method does not itself give up focus.
  if (d && !d->textFieldShouldReturn(*this)) return;
  sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
}

void TextField::clearText() {
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textFieldShouldClear(*this)) return;
  // The delegate has been asked by now even for an empty field, but no change is announced when
  // there was nothing to clear.
  if (text_.empty()) return;
  text_.clear();
  selection_ = {0, 0};
  sideViewsChanged();
  sendActionsForControlEvents(ControlEvent::EditingChanged);
  fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidChangeNotification, self);
}

bool TextField::canPerformAction(const std::string& action) const {
  bool hasSelection = selection_.length > 0;
  // Cut and Copy are withheld for secure entry, so these menu actions do not offer to put the
  // hidden text on the clipboard.
  if (action == EditAction::Cut) return hasSelection && !traits_.secureTextEntry && isEnabled();
  if (action == EditAction::Copy) return hasSelection && !traits_.secureTextEntry;
  if (action == EditAction::Paste) return isEnabled() && editing_;
  if (action == EditAction::Select) return !text_.empty() && !hasSelection;
  // Offered until the selection covers everything: with 5 units of text, a selection of 4 still
  // offers it and one of 5 does not.
  if (action == EditAction::SelectAll) return !text_.empty() && selection_.length < fnd::utf16Length(text_);
  if (action == EditAction::Replace || action == EditAction::Define) return hasSelection && !traits_.secureTextEntry;
  return false;
}

bool TextField::becomeFirstResponder() {
  // An already focused field reports success without asking the delegate or sending the begin
  // events again.
  if (isFirstResponder()) return true;
  if (!canBecomeFirstResponder()) return false;
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textFieldShouldBeginEditing(*this)) return false;
  // Focus moving from another text input keeps the keyboard up.
  Keyboard& kb = Keyboard::shared();
  // Set before the base class moves the focus, and taken back below if that fails, so a failed
  // attempt leaves no handover pending.
  kb.setHandingOver(Responder::currentFirstResponder() != nullptr);
  if (!Control::becomeFirstResponder()) {
    kb.setHandingOver(false);
    return false;
  }
  editing_ = true;
  // Having no delegate counts as consent; a refusal keeps the text but does not stop editing from
  // beginning.
  if (clearsOnBegin_ && !text_.empty() && (!d || d->textFieldShouldClear(*this))) text_.clear();
  // Taken after the possible clearing, so the caret fits the text that remains.
  selection_ = {fnd::utf16Length(text_), 0};
  sideViewsChanged();
  kb.inputDidBecomeFirstResponder(this, traits_);
  if (d) d->textFieldDidBeginEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidBegin);
  fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidBeginEditingNotification, self);
  return true;
}

bool TextField::resignFirstResponder() {
  if (!isFirstResponder()) return true;
  auto self = shared_from_this();
  auto d = delegate();
  if (d && !d->textFieldShouldEndEditing(*this)) return false;
  if (!Control::resignFirstResponder()) return false;
  // Changed only once the delegate and the base class have both agreed, so a refused resignation
  // leaves the field editing.
  editing_ = false;
  sideViewsChanged();
  Keyboard::shared().inputDidResignFirstResponder(this);
  if (d) d->textFieldDidEndEditing(*this);
  sendActionsForControlEvents(ControlEvent::EditingDidEnd);
  fnd::NotificationCenter::defaultCenter().post(kTextFieldTextDidEndEditingNotification, self);
  return true;
}

void TextField::touchesEnded(const std::vector<std::shared_ptr<Touch>>& touches, Event* event) {
  Control::touchesEnded(touches, event);
  // A field outside a window does not take focus. Touching a focused field again is harmless, as
  // becomeFirstResponder returns early.
  if (isEnabled() && window()) becomeFirstResponder();
}

// ---- Drawing ---------------------------------------------------------------------------------------

void TextField::drawRect(GraphicsContext& context, const Rect&) {
  Rect border = borderRectForBounds(bounds());
  if (borderStyle_ == TextBorderStyle::RoundedRect)
    context.strokeRoundedRect(border, 5, 1, *Color::gray(0.8, 1));
  else if (borderStyle_ == TextBorderStyle::Line || borderStyle_ == TextBorderStyle::Bezel)
    context.strokeRect(border, 1, *Color::gray(0.5, 1));
  bool showPlaceholder = text_.empty();
  Rect tr = showPlaceholder ? placeholderRectForBounds(bounds())
                            : (editing_ ? editingRectForBounds(bounds()) : textRectForBounds(bounds()));
  std::string shown = text_;
  ColorRef color = textColor_;
  if (showPlaceholder) {
    shown = placeholder_;
    color = placeholderColor_;
  } else if (traits_.secureTextEntry) {
    shown.clear();
    // One bullet per code point, not per byte or UTF-16 unit, so an accented letter stored as one
    // code point shows one bullet. text_ itself is untouched.
    for (size_t i = 0; i < fnd::codePoints(text_).size(); ++i) shown += "\u2022";
  }
  double lh = font_->lineHeight();
  double y = tr.y() + (tr.height() - lh) / 2;
  if (contentVerticalAlignment() == ContentVerticalAlignment::Top) y = tr.y();
  if (contentVerticalAlignment() == ContentVerticalAlignment::Bottom) y = tr.maxY() - lh;
  if (!shown.empty())
    context.drawString(shown, *font_, *color, {tr.x(), y, tr.width(), lh}, alignment_, LineBreakMode::Clip);
  // The caret stands for an empty selection only. Secure entry draws none; caretRectForPosition
  // measures the real text, whose width differs from that of the bullets.
  if (editing_ && isFirstResponder() && selection_.length == 0 && !traits_.secureTextEntry) {
    Rect caret = caretRectForPosition(selection_.location);
    // With no text the measured caret sits at the left edge; these two lines move it to the
    // middle, or to the right edge less its own width of 2.
    if (showPlaceholder && alignment_ == TextAlignment::Center) caret.origin.x = tr.midX();
    if (showPlaceholder && alignment_ == TextAlignment::Right) caret.origin.x = tr.maxX() - 2;
    ColorRef tint = tintColor();
    // Uses the y worked out above rather than the caret rectangle's centred one, so the caret
    // follows Top and Bottom alignment along with the text.
    context.fillRect({caret.x(), y, 2, lh}, tint ? *tint : *Color::rgb(0, 0.48, 1));
  }
}

}  // namespace ui
