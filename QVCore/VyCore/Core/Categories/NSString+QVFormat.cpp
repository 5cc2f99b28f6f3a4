/*
 * Fills the template by one full replacement pass per string, so a "{1}" brought in by string 0 is
 * itself filled next.
 */
#include "QVCore/VyCore/Core/Categories/NSString+QVFormat.h"

#include "Platform/Foundation/Strings.h"

namespace NSStringQVFormat {

std::string stringWithQVFormat(std::string_view format, const std::vector<std::string>& strings) {
  std::string text(format);
  for (size_t i = 0; i < strings.size(); ++i) {
    text = fnd::replaceAll(text, "{" + std::to_string(i) + "}", strings[i]);
  }
  return text;
}

}  // namespace NSStringQVFormat
