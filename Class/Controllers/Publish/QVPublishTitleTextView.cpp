/*
 * Runs a title field with a live counter, limited to 20 UTF-16 units. Edits arrive through Filter:
 * the should-change hook accepts, trims or refuses a replacement, and the did-change hook updates
 * the counter, remeasures the field and calls the change block. Both the edit path and
 * layoutSubviews store the measured height in tmpHeight_, which placeTextView then uses to centre
 * the field beside the counter.
 */
#include "Class/Controllers/Publish/QVPublishTitleTextView.h"

#include <algorithm>

#include "Class/Controllers/Publish/QVTPublishTextView.h"
#include "Class/Controllers/RUXI-Common/UIAlertView+RUXI.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/MainThread.h"
#include "Platform/Foundation/ComposedCharacters.h"
#include "Platform/Foundation/Strings.h"
#include "Platform/UI/AttributedString.h"
#include "Platform/UI/Font.h"
#include "Platform/UI/Label.h"
#include "QVCore/VyCore/Core/Theme/UIColor+RUXI.h"

namespace {

std::string counterText(size_t length) { return fnd::format("%ld/20", static_cast<long>(length)); }

}  // namespace

// The field holds its delegate weakly; this view owns the forwarder.
class QVPublishTitleTextView::Filter : public ui::TextViewDelegate {
 public:
  explicit Filter(QVPublishTitleTextView* owner) : owner_(owner) {}
  bool textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range, const std::string& text) override {
    return owner_->textViewShouldChangeTextInRange(view, range, text);
  }
  void textViewDidChange(ui::TextView& view) override { owner_->textViewDidChange(view); }

 private:
  // A plain pointer, as the view owns this forwarder and a shared one would form a cycle.
  QVPublishTitleTextView* owner_;
};

QVPublishTitleTextView::QVPublishTitleTextView(const ui::Rect& frame) : ui::View(frame) {
  setUserInteractionEnabled(true);
  // This constructor applies none of the field's defaults, so the look is set here in full.
  textView_ = std::make_shared<QVTPublishTextView>(ui::Rect{});
  textView_->setPlaceHolderLeftOffset(2);
  textView_->setPlaceHolderTopOffset(8);
  textView_->setBackgroundColor(ui::Color::clearColor());
  textView_->setFont(ui::Font::boldSystemFont(13));
  textView_->setPlaceholder("取个标题吧");
  textView_->placeHolderLabel()->setTextColor(ui::Color::lightGrayColor());
  textView_->setReturnKeyType(ui::ReturnKeyType::Done);
  filter_ = std::make_shared<Filter>(this);
  textView_->setDelegate(filter_);

  numberLabel_ = std::make_shared<ui::Label>(
      ui::Rect{frame.width() - kCounterWidth, (frame.height() - kCounterHeight) / 2, kCounterWidth, kCounterHeight});
  numberLabel_->setBackgroundColor(ui::Color::clearColor());
  numberLabel_->setTextColor(UIColorRUXI::ruxiDarkGrayColor());
  numberLabel_->setTextAlignment(ui::TextAlignment::Right);
  numberLabel_->setFont(ui::Font::systemFont(12));
  numberLabel_->setText(counterText(0));

  textView_->setFrame({10, 0, frame.width() - kCounterWidth - 15, 32});
  textView_->addToSuperView(*this);
  addSubview(numberLabel_);
}

QVPublishTitleTextView::~QVPublishTitleTextView() = default;

std::string QVPublishTitleTextView::text() const { return textView_->text(); }

void QVPublishTitleTextView::setText(const std::string& text) {
  textView_->setText(text);
  numberLabel_->setText(counterText(fnd::utf16Length(text)));
}

bool QVPublishTitleTextView::textViewShouldChangeTextInRange(ui::TextView& view, ui::TextRange range,
                                                             const std::string& replacement) {
  fnd::assertMainThread();
  if (replacement == "\n") {
    view.resignFirstResponder();
    return false;
  }
  // Deletions pass whatever the length, so an overlong title set from outside can still be
  // shortened.
  if (replacement.empty()) return true;
  const std::string current = view.text();
  const size_t total = fnd::utf16Length(current);
  // Units that stay once the selection is replaced. The min keeps the unsigned subtraction from
  // wrapping when the range is longer than the text.
  const size_t rest = total - std::min(range.length, total);
  if (rest + fnd::utf16Length(replacement) <= kMaxTitleLength) return true;
  // With 18 units, 3 of them selected, and a paste of 10, rest is 15 and 25 is too long, so at
  // most 5 units of the paste go in. A character that would straddle the limit is left out whole.
  if (rest >= 1 && rest < kMaxTitleLength) {
    // What still fits of the paste, in whole characters.
    const std::string fits = fnd::utf16PrefixOfWholeCharacters(replacement, kMaxTitleLength - rest);
    textView_->setText(ui::replacingRange(current, range, fits));
    // Called by hand so that the counter, the height and the change block follow the trimmed text.
    textViewDidChange(*textView_);
  }
  UIAlertViewRUXI::postAlertWithMessage("标题最多20字");
  // The trimmed text is already in place, so the field must not insert the replacement itself.
  return false;
}

void QVPublishTitleTextView::textViewDidChange(ui::TextView& view) {
  const size_t length = fnd::utf16Length(view.text());
  // Exactly 20 units still counts as within the limit; 21 turns the counter red.
  numberLabel_->setTextColor(length <= kMaxTitleLength ? UIColorRUXI::ruxiDarkGrayColor()
                                                       : UIColorRUXI::ruxiRedColor());
  numberLabel_->setText(counterText(length));
  textView_->reSizeContentSizeWithText(textView_->text());
  tmpHeight_ = std::max(32.0, textView_->contentSize().height);
  placeTextView();
  if (textDidChangeBlock_) textDidChangeBlock_();
}

void QVPublishTitleTextView::placeTextView() {
  const double width = bounds().width();
  // At width 320 the field spans 10 to 275, leaving 5 points before the counter at 280. A field
  // taller than the view gets a negative y and sticks out equally above and below.
  textView_->setFrame({10, (bounds().height() - tmpHeight_) / 2, width - kCounterWidth - 15, tmpHeight_});
}

void QVPublishTitleTextView::layoutSubviews() {
  ui::View::layoutSubviews();
  const double width = bounds().width();
  numberLabel_->setFrame(
      {width - kCounterWidth, (bounds().height() - kCounterHeight) / 2, kCounterWidth, kCounterHeight});
  textView_->reSizeContentSizeWithText(textView_->text());
  tmpHeight_ = std::max(50.0, textView_->contentSize().height);
  placeTextView();
}
