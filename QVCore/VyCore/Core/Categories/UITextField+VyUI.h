// A text field's text without surrounding blanks.
#pragma once

#include <string>

namespace ui {
class TextField;
}

namespace UITextFieldVyUI {

// The text without white space and line ends at both ends.
std::string textTrimed(const ui::TextField& field);
// Whether that text is not empty.
bool hasContent(const ui::TextField& field);

}  // namespace UITextFieldVyUI
