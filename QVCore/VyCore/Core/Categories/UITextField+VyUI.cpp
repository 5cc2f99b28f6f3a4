/*
 * Content is judged on the trimmed text, so a field holding nothing but blanks counts as empty.
 */
#include "QVCore/VyCore/Core/Categories/UITextField+VyUI.h"

#include "Platform/UI/TextField.h"
#include "QVCore/VyCore/Core/Categories/NSString+Tools.h"

namespace UITextFieldVyUI {

std::string textTrimed(const ui::TextField& field) { return NSStringTools::trim(field.text()); }

bool hasContent(const ui::TextField& field) { return NSStringTools::hasContent(textTrimed(field)); }

}  // namespace UITextFieldVyUI
