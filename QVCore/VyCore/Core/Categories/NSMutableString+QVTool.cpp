/*
 * Appends or inserts text in a UTF-8 string.
 */
#include "QVCore/VyCore/Core/Categories/NSMutableString+QVTool.h"

#include "Platform/Foundation/Strings.h"

namespace NSMutableStringQVTool {

void safeAppendString(std::string& s, std::optional<std::string_view> other) {
  if (other) s.append(*other);
}

void safeInsertStringAtIndex(std::string& s, std::optional<std::string_view> other, size_t index) {
  if (!other || index > fnd::utf16Length(s)) return;
  // The index counts UTF-16 units but the string holds bytes: in "éa" index 1 is byte offset 2.
  s.insert(fnd::utf8OffsetOfUtf16Index(s, index), *other);
}

}  // namespace NSMutableStringQVTool
