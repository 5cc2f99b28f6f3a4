// Nil-safe edits of a mutable string: a nil string changes nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace NSMutableStringQVTool {

void safeAppendString(std::string& s, std::optional<std::string_view> other);
// Inserts at a UTF-16 index; an index past the end changes nothing either.
void safeInsertStringAtIndex(std::string& s, std::optional<std::string_view> other, size_t index);

}  // namespace NSMutableStringQVTool
