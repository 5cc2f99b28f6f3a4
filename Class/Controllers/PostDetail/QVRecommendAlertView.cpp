/*
 * Builds a dialog with a length-limited text input and passes its two button presses on to a
 * delegate. Two text views share one frame: the back one shows the placeholder, and the clear
 * front one takes the typing. The limit is counted in encoded bytes rather than characters, and is
 * applied before a change, after it, and again when the text is submitted. The first two checks
 * leave text alone while an input method is still composing it.
 */
#include "Class/Controllers/PostDetail/QVRecommendAlertView.h"

#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/Net/Charsets.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextView.h"
#include "QVCore/VyCore/Core/Categories/UIView+Tools.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"
#include "QVCore/VyCore/Core/Theme/UIFont+RUXI.h"

namespace {

// GB18030 uses one byte for an ASCII character, two for a common Chinese one and four for rarer
// ones, so 20 common Chinese characters take 40 bytes.
constexpr const char* kTextCharset = "GB18030";
constexpr const char* kPlaceholderText = "在此输入推荐文案，最多20个中文。（选填）";

}  // namespace

// The input's delegate: the dialog's own, living as long as it.
class QVRecommendAlertView::InputDelegate final : public ui::TextViewDelegate {
 public:
  explicit InputDelegate(QVRecommendAlertView* owner) : owner_(owner) {}
  bool textViewShouldChangeTextInRange(ui::TextView&, ui::TextRange range, const std::string& replacement) override {
    return owner_->inputShouldChange(range, replacement);
  }

 private:
  // A plain pointer, because the dialog owns this object and a shared pointer back would keep both
  // alive for good.
  QVRecommendAlertView* owner_;
};

// If the text cannot be measured in the charset, the string's own byte count stands in, so a
// caller always gets a length to compare.
size_t QVRecommendAlertView::textByteLength(const std::string& text) {
  auto length = net::encodedLength(text, kTextCharset);
  return length ? length->bytes : text.size();
}

// The prefix length counts bytes of the source string, not encoded ones, which is why it can go
// straight to substr. With maxBytes 40, 21 two-byte characters (42 bytes) are cut to the first 20.
// If the conversion fails, the result is empty.
std::string QVRecommendAlertView::textCutToBytes(const std::string& text, size_t maxBytes) {
  auto length = net::encodedLength(text, kTextCharset, maxBytes);
  if (!length) return {};
  return text.substr(0, length->fittingPrefixLength);
}

QVRecommendAlertView::QVRecommendAlertView(const ui::Rect& frame) : ui::View(frame) {
  const ui::Rect v = bounds();
  setBackgroundColor(ui::Color::blackColor()->withAlpha(0.5));

  panel_ = std::make_shared<ui::View>(ui::Rect{25, 0, v.width() - 50, 180});
  // In a view 568 points high the panel's bottom is at 568 - 216 - 68 = 284, so its top is at 104.
  UIViewTools::setBottom(*panel_, v.height() - 216 - 68);
  panel_->layer().setCornerRadius(5);
  panel_->setBackgroundColor(ui::Color::gray(0.982));
  const double panelWidth = panel_->bounds().width();
  const double panelHeight = panel_->bounds().height();

  const ui::Rect textFrame{16, 20, panelWidth - 32, 95};
  backTextView_ = std::make_shared<ui::TextView>(textFrame);
  backTextView_->setBackgroundColor(UIColorRUXI::ruxiWhiteColor());
  backTextView_->setText(kPlaceholderText);
  backTextView_->setTextColor(ui::Color::lightGrayColor());
  backTextView_->setFont(UIFontRUXI::ruxiFontLarge());
  backTextView_->setEditable(false);
  backTextView_->setSelectable(false);
  backTextView_->setUserInteractionEnabled(false);

  frontTextView_ = std::make_shared<ui::TextView>(textFrame);
  // The clear background lets the placeholder behind show through while the input is empty.
  frontTextView_->setBackgroundColor(ui::Color::clearColor());
  frontTextView_->setFont(UIFontRUXI::ruxiFontLarge());
  frontTextView_->layer().setBorderWidth(1);
  frontTextView_->layer().setBorderColor(ui::Color::gray(0.9));
  frontTextView_->setClipsToBounds(true);
  inputDelegate_ = std::make_shared<InputDelegate>(this);
  frontTextView_->setDelegate(inputDelegate_);

  // The text views end at 20 + 95 = 115, so the rule lies at 135 and the buttons start at 136,
  // which leaves them 180 - 136 = 44 points of height.
  auto rule = std::make_shared<ui::View>(ui::Rect{0, UIViewTools::bottom(*backTextView_) + 20, panelWidth, 1});
  rule->setBackgroundColor(ui::Color::gray(0.92));
  const double buttonsTop = UIViewTools::bottom(*rule);
  const double buttonHeight = panelHeight - buttonsTop;

  cancelButton_ = std::make_shared<ui::Button>(ui::Rect{0, buttonsTop, panelWidth / 2, buttonHeight});
  cancelButton_->setTitle("放弃", ui::ControlState::Normal);
  cancelButton_->setTitleColor(ui::Color::grayColor(), ui::ControlState::Normal);
  cancelButton_->addTarget(
      nullptr, "cancelButtonPressed:", [this](const fnd::ObjectRef& sender) { cancelButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);

  auto divider = std::make_shared<ui::View>(ui::Rect{UIViewTools::right(*cancelButton_), buttonsTop, 1, buttonHeight});
  divider->setBackgroundColor(ui::Color::gray(0.92));

  commendButton_ = std::make_shared<ui::Button>(
      ui::Rect{UIViewTools::right(*cancelButton_) + 1, buttonsTop, UIViewTools::width(*cancelButton_), buttonHeight});
  commendButton_->setTitle("推荐", ui::ControlState::Normal);
  commendButton_->setTitleColor(UIColorRUXI::ruxiRedColor(), ui::ControlState::Normal);
  // Helvetica Bold 18 where the family exists, else the bold system face.
  auto font = ui::Font::fontWithName("Helvetica-Bold", 18);
  commendButton_->titleLabel()->setFont(font ? font : ui::Font::boldSystemFont(18));
  commendButton_->addTarget(
      nullptr, "commendButtonPressed:", [this](const fnd::ObjectRef& sender) { commendButtonPressed(sender); },
      ui::ControlEvent::TouchUpInside);

  addSubview(panel_);
  // The back text view must go in before the front one, or the opaque placeholder view would cover
  // the typed text.
  panel_->addSubview(backTextView_);
  panel_->addSubview(frontTextView_);
  panel_->addSubview(rule);
  panel_->addSubview(cancelButton_);
  panel_->addSubview(divider);
  panel_->addSubview(commendButton_);

  // Passing the input as the sender limits the handler to changes in this dialog's own text view.
  textChangeToken_ = fnd::NotificationCenter::defaultCenter().observe(
      ui::kTextViewTextDidChangeNotification, [this](const fnd::Notification&) { inputDidChange(); },
      frontTextView_.get());
  // Focus is taken last, when the delegate and the observer are already in place for the first
  // keystroke.
  frontTextView_->becomeFirstResponder();
}

QVRecommendAlertView::~QVRecommendAlertView() {
  // The destructor body runs before the members are destroyed, so the input delegate still exists
  // while the focus is given up.
  if (frontTextView_) frontTextView_->resignFirstResponder();
}

// Marked text is what an input method is still composing, such as pinyin letters not yet turned
// into characters.
bool QVRecommendAlertView::isComposing() const { return frontTextView_->hasMarkedText(); }

bool QVRecommendAlertView::inputShouldChange(ui::TextRange, const std::string& replacement) {
  lastRange_ = frontTextView_->selectedRange();
  // Return ends the editing; it is never part of the text.
  if (replacement == "\n") {
    frontTextView_->resignFirstResponder();
    return false;
  }
  // This judges the text as it stands before the change. Text exactly at the limit therefore still
  // accepts another character, which inputDidChange then cuts off.
  return !(textByteLength(frontTextView_->text()) > kMaxTextBytes && !isComposing());
}

void QVRecommendAlertView::inputDidChange() {
  const std::string text = frontTextView_->text();
  const bool composing = isComposing();
  if (text.empty() && !composing) backTextView_->setHidden(false);
  // Composed text is not cut, because its raw letters can exceed the limit when the characters
  // they turn into would fit.
  if (!composing) {
    // The length and the cut from one conversion.
    auto length = net::encodedLength(text, kTextCharset, kMaxTextBytes);
    // If the conversion fails there is no length, so the text stays uncut and no alert appears.
    if (length && length->bytes > kMaxTextBytes) {
      UIAlertViewRUXI::postAlertWithMessage(kTooLongMessage);
      // Cut back once committed; the caret goes to the end of what is left.
      frontTextView_->setText(text.substr(0, length->fittingPrefixLength));
    }
  }
  // The text is read again because the cut above may have replaced it.
  if (!frontTextView_->text().empty()) backTextView_->setHidden(true);
}

// The dialog does not remove itself on either button; what follows is up to the delegate.
void QVRecommendAlertView::cancelButtonPressed(const fnd::ObjectRef&) {
  if (auto d = delegate()) d->qvRecommendAlertViewCancelButtonPressed();
}

void QVRecommendAlertView::commendButtonPressed(const fnd::ObjectRef&) {
  const std::string text = frontTextView_->text();
  // Checked again because inputDidChange skips text still being composed, so an overlong text can
  // get this far. The length is taken before trimming, so spaces and newlines at the ends count
  // too.
  if (textByteLength(text) > kMaxTextBytes) {
    UIAlertViewRUXI::postAlertWithMessage(kTooLongMessage);
    return;
  }
  // The delegate may receive an empty string, when nothing or only whitespace was typed. The
  // placeholder is never sent, since it belongs to the other text view.
  if (auto d = delegate())
    d->qvRecommendAlertViewCommendButtonPressedWithTextViewText(fnd::trimWhitespaceAndNewlines(text));
}
