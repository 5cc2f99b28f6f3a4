/*
 * Combines a prefix label and a text field in one view and filters what is typed. The inner field
 * asks its delegate, Inner, about an edit, and Inner passes the question to
 * shouldChangeCharactersInRange on the owning view. That method applies the number, mobile and
 * length settings and either lets the field make the edit, refuses it, or writes a converted text
 * itself.
 */
#include "Class/Controllers/RUXI-Common/QVGreyStyleTextField.h"

#include <limits>

#include "Platform/Foundation/Strings.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

// The inner field's delegate: the edit rule of the view that owns it.
class QVGreyStyleTextField::Inner : public ui::TextFieldDelegate {
 public:
  explicit Inner(QVGreyStyleTextField* owner) : owner_(owner) {}
  bool textFieldShouldChangeCharactersInRange(ui::TextField&, ui::TextRange range,
                                              const std::string& replacement) override {
    return owner_ ? owner_->shouldChangeCharactersInRange(range.location, range.length, replacement) : true;
  }
  QVGreyStyleTextField* owner_;
};

QVGreyStyleTextField::QVGreyStyleTextField(const ui::Rect& frame) : QVGreyStyleTextField(frame, std::nullopt) {}

QVGreyStyleTextField::QVGreyStyleTextField(const ui::Rect& frame, const std::optional<std::string>& prefixString)
    : ui::View(frame) {
  initProperties();
  initSubViews(prefixString);
}

QVGreyStyleTextField::~QVGreyStyleTextField() {
  // The delegate can outlive this view if the field is still held; with the owner cleared it
  // allows edits instead of following a dangling pointer.
  if (inner_) inner_->owner_ = nullptr;
}

void QVGreyStyleTextField::initProperties() {
  setMaxLength(-1);
  prefix_ = std::nullopt;
  showSeperator_ = false;
  numbersOnly_ = false;
  chinaMobileNumberOnly_ = false;
  // Replaces the -1 passed above, so a new field starts with a limit of 20.
  maxLength_ = 20;
}

void QVGreyStyleTextField::initSubViews(const std::optional<std::string>& prefixString) {
  prefixLabel_ = std::make_shared<ui::Label>(RoundedRectMake(12, 12, 45, 53));
  prefixLabel_->setBackgroundColor(ui::Color::clearColor());
  prefixLabel_->setText(prefixString.value_or(""));
  prefixLabel_->setFont(UIFontRUXI::ruxiFontMiddle());
  // Sizing needs the text and font, and centring needs the final size, hence this order.
  prefixLabel_->sizeToFit();
  prefixLabel_->setCenter(RoundedPointMake(27, (frame().height() - 1) * 0.5));
  addSubview(prefixLabel_);
  prefix_ = prefixString;

  textField_ = std::make_shared<ui::TextField>(RoundedRectMake(63, 7, 219, 28));
  textField_->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
  textField_->setBorderStyle(ui::TextBorderStyle::None);
  textField_->setBackgroundColor(ui::Color::clearColor());
  // A prefix moves the field's left edge from 13 to 48. For a frame 300 wide the field is 300 - 48
  // - 10 = 242 wide with a prefix and 277 without.
  double left = prefixString ? 48 : 13;
  ui::Rect f = textField_->frame();
  textField_->setFrame(RoundedRectMake(left, f.y(), frame().width() - left - 10, 53));
  textField_->setCenter(RoundedPointMake(textField_->center().x, prefixLabel_->center().y));
  inner_ = std::make_shared<Inner>(this);
  textField_->setDelegate(inner_);
  addSubview(textField_);
}

// The keyboard is only a help for typing; pasted text is held to digits by
// shouldChangeCharactersInRange.
void QVGreyStyleTextField::setNumbersOnly(bool n) {
  numbersOnly_ = n;
  if (textField_) textField_->setKeyboardType(n ? ui::KeyboardType::NumberPad : ui::KeyboardType::ASCIICapable);
}

// Also overwrites the other two settings: switching it off clears numbersOnly_ and puts the limit
// back to 20, whatever they were before.
void QVGreyStyleTextField::setChinaMobileNumberOnly(bool c) {
  chinaMobileNumberOnly_ = c;
  setNumbersOnly(c);
  setMaxLength(c ? 11 : 20);
}

void QVGreyStyleTextField::setShowSeperator(bool s) {
  showSeperator_ = s;
  if (seperator_) seperator_->setHidden(!s);
  setNeedsDisplay();
}

void QVGreyStyleTextField::setPrefix(const std::optional<std::string>& prefix) {
  if (prefix == prefix_) return;
  prefix_ = prefix;
  prefixLabel_->setText(prefix.value_or(""));
  prefixLabel_->setNeedsDisplay();
}

void QVGreyStyleTextField::setPlaceholder(const std::optional<std::string>& placeholder) {
  if (placeholder == placeholder_) return;
  placeholder_ = placeholder;
  textField_->setPlaceholder(placeholder.value_or(""));
  textField_->setNeedsDisplay();
}

std::string QVGreyStyleTextField::text() const { return textField_->text(); }
void QVGreyStyleTextField::setText(const std::string& text) { textField_->setText(text); }
bool QVGreyStyleTextField::becomeFirstResponder() { return textField_->becomeFirstResponder(); }

// An empty string passes, which is what lets a deletion, an edit with an empty replacement,
// through the digit check.
bool QVGreyStyleTextField::isNumber(const std::string& s) {
  for (char32_t cp : fnd::codePoints(s))
    if (!fnd::isDecimalDigit(cp)) return false;
  return true;
}

// Checks length and digits only; the leading 1 is required while typing, in
// shouldChangeCharactersInRange.
bool QVGreyStyleTextField::isChinaMobileNumber(const std::string& s) {
  return fnd::utf16Length(s) == 11 && isNumber(s);
}

namespace {
// Full-width digits as ASCII; nullopt when another non-ASCII digit remains.
std::optional<std::string> asciiDigits(const std::string& s) {
  std::string out;
  for (char32_t cp : fnd::codePoints(s)) {
    if (cp >= U'０' && cp <= U'９') cp = U'0' + (cp - U'０');
    if (cp > 0x7F) return std::nullopt;
    fnd::appendCodePoint(out, cp);
  }
  return out;
}
}  // namespace

bool QVGreyStyleTextField::shouldChangeCharactersInRange(size_t location, size_t length,
                                                         const std::string& replacementIn) {
  // Without numbersOnly_ the method ends here, so the length limit and the delegate call below
  // apply to number fields only.
  if (!numbersOnly_) return true;
  if (!isNumber(replacementIn)) return false;
  std::string replacement = replacementIn;
  if (chinaMobileNumberOnly_) {
    auto ascii = asciiDigits(replacementIn);
    if (!ascii) return false;
    replacement = *ascii;
  }
  const std::string current = textField_->text();
  if (chinaMobileNumberOnly_ && current.empty() && !fnd::hasPrefix(replacement, "1")) return false;
  // The length after the edit, in UTF-16 units like the range: 11 present, 2 selected and 1 typed
  // give 10. Signed arithmetic keeps the subtraction from wrapping.
  int64_t n = static_cast<int64_t>(fnd::utf16Length(current)) - static_cast<int64_t>(length) +
              static_cast<int64_t>(fnd::utf16Length(replacement));
  // 0 and the largest value both mean no limit and are stored as -1, the form the two tests below
  // rely on.
  if (maxLength_ == 0 || maxLength_ == std::numeric_limits<int64_t>::max()) maxLength_ = -1;
  // The delegate gets the text from before the edit, with a flag for the length after it. With a
  // limit of 11 the flag is true from 11 on, even for a 12th digit that is then refused; with -1
  // it is true for any length but 0.
  if (auto d = delegate()) d->textFieldTextDidChangedIsValid(current, n != 0 && n >= maxLength_);
  // As unsigned, -1 becomes the largest value, so no length exceeds it; with a limit of 11, 11
  // passes and 12 is refused.
  if (static_cast<uint64_t>(n) > static_cast<uint64_t>(maxLength_)) return false;
  if (replacement == replacementIn) return true;
  // Full-width digits: the ASCII form goes in instead.
  auto self = shared_from_this();
  // Splices the ASCII digits in where the field would have put the typed ones: "13" with the caret
  // at 2 and a full-width 5 becomes "135", with the caret then set to 3.
  std::string next =
      fnd::utf16SubstringTo(current, location) + replacement + fnd::utf16SubstringFrom(current, location + length);
  textField_->setText(next);
  textField_->setSelectedRange({location + fnd::utf16Length(replacement), 0});
  // Returning false stops the field's own edit, so listeners are told of the change here; self
  // keeps this view alive while they run.
  textField_->sendActionsForControlEvents(ui::ControlEvent::EditingChanged);
  return false;
}
