// The local service's address-book reader (an uploaded JSON list of phone
// numbers) and its number cleaner. A list it reads, the client's JSON parser
// reads the same way: an array of those strings, or an object holding it as
// "contact" (checked for valid UTF-8 without \u escapes, which the reader keeps
// apart as '?'); every top-level array of strings the parser reads, it reads
// too. A cleaned number is empty or 3 to 20 digits, and cleaning it again
// changes nothing.
#include "Platform/Foundation/Json.h"
#include "Platform/Foundation/Strings.h"
#include "fuzz/FuzzSupport.h"
#include "tools/devserver/ContactList.h"

namespace {

// The strings of a parsed array, or nothing when it is not an array of strings.
std::optional<std::vector<std::string>> contactStrings(const fnd::Value& v) {
  if (!v.isArray()) return std::nullopt;
  std::vector<std::string> out;
  for (size_t i = 0; i < v.count(); ++i) {
    if (!v[i].isString()) return std::nullopt;
    out.push_back(v[i].string());
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 16) return 0;
  const std::string text(fuzzsupport::text(data, size));
  std::optional<std::vector<std::string>> read = devserver::readContactList(text);
  const bool comparable = fnd::isValidUtf8(text) && text.find("\\u") == std::string::npos;
  fnd::Value parsed = fnd::parseJson(text);
  if (read && comparable) {
    FUZZ_CHECK(!parsed.isNil(), "a list the reader reads is JSON");
    std::optional<std::vector<std::string>> strings =
        parsed.isDict() ? contactStrings(parsed["contact"]) : contactStrings(parsed);
    FUZZ_CHECK(strings.has_value(), "a list read is an array of strings, or one under \"contact\"");
    FUZZ_CHECK(*strings == *read, "the reader and the JSON parser read the same strings");
  }
  if (comparable && parsed.isArray() && contactStrings(parsed)) {
    FUZZ_CHECK(read.has_value(), "an array of strings is read");
  }
  if (read) {
    for (const std::string& entry : *read) {
      std::string digits = devserver::phoneDigits(entry);
      if (digits.empty()) continue;
      FUZZ_CHECK(digits.size() >= 3 && digits.size() <= 20, "a number has 3 to 20 digits: " + digits);
      FUZZ_CHECK(digits.find_first_not_of("0123456789") == std::string::npos, "a number is digits: " + digits);
      FUZZ_CHECK(devserver::phoneDigits(digits) == digits, "a cleaned number cleans to itself: " + digits);
    }
  }
  return 0;
}
