/*
 * Derives a text view's line count from how far apart its first and last carets lie.
 */
#include "QVCore/VyCore/Core/Categories/UITextView+Tools.h"

#include "Platform/Foundation/Strings.h"
#include "Platform/UI/TextView.h"

namespace UITextViewTools {

double inputTextHeight(const ui::TextView& textView) {
  size_t end = fnd::utf16Length(textView.text());
  return textView.caretRectForPosition(end).y() - textView.caretRectForPosition(0).y();
}

int64_t lineNumbers(const ui::TextView& textView) {
  double line = textView.font() ? textView.font()->lineHeight() : 0;
  // No font or a zero line height gives 0 lines and avoids the division below.
  if (line <= 0) return 0;
  // With 20-point lines, three lines put the carets 40 apart: (40 + 10) / 20 = 2.5, rounded up to
  // 3. Empty text gives 0.5, so 1.
  return static_cast<int64_t>(ui::ceilSingle((inputTextHeight(textView) + line * 0.5) / line));
}

}  // namespace UITextViewTools
