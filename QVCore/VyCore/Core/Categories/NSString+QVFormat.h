// Positional templates: "{0}", "{1}", ... filled with strings.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace NSStringQVFormat {

// The template with every "{i}" replaced by the i-th string, position after
// position on the growing text; a placeholder without a string stays.
std::string stringWithQVFormat(std::string_view format, const std::vector<std::string>& strings);
inline std::string stringWithQVFormat(std::string_view format, std::initializer_list<std::string> strings) {
  return stringWithQVFormat(format, std::vector<std::string>(strings));
}

}  // namespace NSStringQVFormat
