#include "Platform/Net/ResponseHeadReader.h"

#include <algorithm>
#include <string>

namespace net {

namespace {

std::string trimOWS(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

}  // namespace

ResponseHeadLine readResponseHeadLine(std::string_view line, HTTPMessageRef& building) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  if (line.empty()) return ResponseHeadLine::End;
  if (line.size() >= 5 && line.substr(0, 5) == "HTTP/") {
    // A status line holds no control characters but tabs (a stray CR would
    // end up in the message's status line and in logs).
    for (char c : line) {
      unsigned char u = static_cast<unsigned char>(c);
      if ((u < 0x20 && c != '\t') || u == 0x7f) return ResponseHeadLine::Malformed;
    }
    size_t sp = line.find(' ');
    std::string version(line.substr(0, sp));
    int code = 0;
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      for (size_t i = 0; i < rest.size() && i < 3 && rest[i] >= '0' && rest[i] <= '9'; ++i) {
        code = code * 10 + (rest[i] - '0');
      }
    }
    if (code < 100 || code > 999) return ResponseHeadLine::Malformed;
    building = HTTPMessage::makeResponse(code, line, version);
    return ResponseHeadLine::Status;
  }
  if (!building) return ResponseHeadLine::Ignored;  // stray line before a status line: curl rejects such replies itself
  if (line[0] == ' ' || line[0] == '\t') {
    // An obsolete folded line continues the previous field.
    auto& fields = const_cast<HeaderFields&>(building->headerFields());
    if (fields.empty()) return ResponseHeadLine::Ignored;
    std::string more = trimOWS(line);
    // A continuation is held to what a field value may hold.
    if (more.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) return ResponseHeadLine::Ignored;
    if (!more.empty()) fields.back().second += (fields.back().second.empty() ? "" : " ") + more;
    return ResponseHeadLine::Field;
  }
  size_t colon = line.find(':');
  if (colon == std::string_view::npos) return ResponseHeadLine::Ignored;  // not a field
  std::string name = trimOWS(line.substr(0, colon));
  // A bad field is ignored.
  return building->addHeaderField(name, trimOWS(line.substr(colon + 1))) ? ResponseHeadLine::Field
                                                                         : ResponseHeadLine::Ignored;
}

bool hasValidContentLength(const HTTPMessage& response) {
  std::string first;
  for (const auto& v : response.headerFieldValues("Content-Length")) {
    std::string s = trimOWS(v);
    bool digits =
        !s.empty() && s.size() <= 18 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return false;
    size_t nz = s.find_first_not_of('0');
    std::string norm = nz == std::string::npos ? "0" : s.substr(nz);
    if (!first.empty() && norm != first) return false;
    first = norm;
  }
  return true;
}

}  // namespace net
