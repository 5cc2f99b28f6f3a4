// "%@" templates filled from outside text: the result is the template with
// each "%@" replaced by the next value ("(null)" when none are left), "%%" by
// "%", and everything else copied as it is. Input: the template, then after a
// NUL byte the values, one per line.
#include "Platform/Foundation/Format.h"
#include "fuzz/FuzzSupport.h"

namespace {

std::string expected(std::string_view tmpl, const fnd::Array& values) {
  std::string out;
  size_t next = 0;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == '@') {
      out += next < values.size() ? values[next].string() : std::string("(null)");
      ++next;
      ++i;
    } else if (tmpl[i] == '%' && i + 1 < tmpl.size() && tmpl[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += tmpl[i];
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  std::string_view input = fuzzsupport::text(data, size);
  size_t nul = input.find('\0');
  std::string_view tmpl = input.substr(0, nul);
  fnd::Array values;
  if (nul != std::string_view::npos) {
    for (std::string_view line : fuzzsupport::lines(input.substr(nul + 1), 64)) values.push_back(fnd::Value(line));
  }
  std::string got = fnd::substituteTemplate(tmpl, values);
  FUZZ_CHECK(got == expected(tmpl, values), "filled: \"" + got.substr(0, 200) + "\"");
  return 0;
}
