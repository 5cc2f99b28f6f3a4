// The HTTP status line and header block as the client's transport reads them,
// one line at a time. Every message read has a three-digit status, fields with
// token names and values free of CR, LF, NUL and outer white space, and lookups
// that agree with the field list.
#include <algorithm>
#include <cctype>

#include "Platform/Foundation/Strings.h"
#include "Platform/Net/HTTPMessage.h"
#include "Platform/Net/ResponseHeadReader.h"
#include "fuzz/FuzzSupport.h"

namespace {

bool sameName(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void checkMessage(const net::HTTPMessage& m) {
  FUZZ_CHECK(m.statusCode() >= 100 && m.statusCode() <= 999, "status code " + std::to_string(m.statusCode()));
  FUZZ_CHECK(m.statusLine().rfind("HTTP/", 0) == 0, "status line " + m.statusLine());
  FUZZ_CHECK(m.statusLine().find_first_of("\r\n") == std::string::npos, "status line without CR LF");
  for (const auto& [name, value] : m.headerFields()) {
    FUZZ_CHECK(net::isHTTPToken(name), "field name is a token: " + name);
    FUZZ_CHECK(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos, "value without CR LF NUL");
    FUZZ_CHECK(
        value.empty() || (value.front() != ' ' && value.front() != '\t' && value.back() != ' ' && value.back() != '\t'),
        "value trimmed: \"" + value + "\"");
    std::vector<std::string> expected;
    for (const auto& [other, v] : m.headerFields())
      if (sameName(name, other)) expected.push_back(v);
    FUZZ_CHECK(m.headerFieldValues(name) == expected, "every value of " + name);
    auto joined = m.headerField(name);
    FUZZ_CHECK(joined && *joined == fnd::join(expected, ", "), "joined value of " + name);
  }
  fnd::Dictionary all = m.allHeaderFields();
  for (const auto& [key, value] : all) {
    FUZZ_CHECK(value.isString() && m.headerField(key) == value.string(), "dictionary form of " + key);
  }
  if (net::hasValidContentLength(m)) {
    for (const auto& v : m.headerFieldValues("Content-Length")) {
      FUZZ_CHECK(!v.empty() && v.size() <= 18, "a valid length has 1...18 digits");
    }
  }
  (void)m.description();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) return 0;
  net::HTTPMessageRef building;
  std::string_view input = fuzzsupport::text(data, size);
  // The transport hands over each line with its line end.
  size_t pos = 0;
  while (pos < input.size()) {
    size_t nl = input.find('\n', pos);
    size_t end = nl == std::string_view::npos ? input.size() : nl + 1;
    std::string_view line = input.substr(pos, end - pos);
    pos = end;
    net::ResponseHeadLine kind = net::readResponseHeadLine(line, building);
    if (kind == net::ResponseHeadLine::Malformed) return 0;
    if (kind == net::ResponseHeadLine::Status) FUZZ_CHECK(building != nullptr, "a status line starts a message");
    if (kind == net::ResponseHeadLine::End) {
      if (building) checkMessage(*building);
      building.reset();  // an interim reply or the final one: the next starts afresh
    }
  }
  if (building) checkMessage(*building);
  return 0;
}
