// The height and line count of a text view's text.
#pragma once

#include <cstdint>

namespace ui {
class TextView;
}

namespace UITextViewTools {

// The top of the caret at the end of the text minus the top of the caret at its
// beginning.
double inputTextHeight(const ui::TextView& textView);
// (inputTextHeight + half a line) / line height, rounded up (single precision).
int64_t lineNumbers(const ui::TextView& textView);

}  // namespace UITextViewTools
