/*
 * Expands format strings in one left-to-right pass. formatArgs rebuilds each numeric or string
 * conversion as a small printf specification for a single value, then lets snprintf do the layout,
 * so the value's C type must match the specification. substituteTemplate is a separate, simpler
 * scanner that never calls printf, which is why it can take text from outside.
 */
#include "Platform/Foundation/Format.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace fnd {

namespace {

// Static because the argument reader hands out references, which must outlive the call.
const FormatArg& nilArg() {
  static const FormatArg a{Value()};
  return a;
}

// Text of up to 127 characters fits the stack buffer. Longer output is measured by the first call
// and printed again into a string with room for the terminator, which is then trimmed off.
std::string printfOne(const std::string& spec, auto value) {
  char buf[128];
  int n = std::snprintf(buf, sizeof buf, spec.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, static_cast<size_t>(n));
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), spec.c_str(), value);
  out.resize(static_cast<size_t>(n));
  return out;
}

}  // namespace

std::string formatArgs(std::string_view fmt, const FormatArg* args, size_t count) {
  std::string out;
  out.reserve(fmt.size() + 16);
  size_t next = 0;
  auto take = [&]() -> const FormatArg& { return next < count ? args[next++] : (next++, nilArg()); };

  for (size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i + 1 >= fmt.size()) {
      out += '%';
      break;
    }
    // Collect flags, width, precision and length modifiers.
    size_t j = i + 1;
    std::string spec = "%";
    while (j < fmt.size() && std::strchr("-+ #0", fmt[j])) spec += fmt[j++];
    while (j < fmt.size() && (std::isdigit(static_cast<unsigned char>(fmt[j])) || fmt[j] == '*')) {
      if (fmt[j] == '*') {
        // The star becomes digits, so printfOne still passes one value: "%*d" with 5 and 42 turns
        // into "%5d". The width is taken before the value, as the argument order requires.
        spec += std::to_string(take().value().int64Value());
        ++j;
      } else {
        spec += fmt[j++];
      }
    }
    if (j < fmt.size() && fmt[j] == '.') {
      spec += fmt[j++];
      while (j < fmt.size() && (std::isdigit(static_cast<unsigned char>(fmt[j])) || fmt[j] == '*')) {
        if (fmt[j] == '*') {
          spec += std::to_string(take().value().int64Value());
          ++j;
        } else {
          spec += fmt[j++];
        }
      }
    }
    // Length modifiers are counted or dropped, not copied, since the integer cases add their own
    // "ll". "h" and "L" are dropped uncounted, so "%hd" prints the full 32 bits.
    int longs = 0;
    while (j < fmt.size() && std::strchr("hlqLzjt", fmt[j])) {
      if (fmt[j] == 'l' || fmt[j] == 'q' || fmt[j] == 'z' || fmt[j] == 'j' || fmt[j] == 't') ++longs;
      ++j;
    }
    // The format ended inside a conversion, so the unfinished piece is copied as text.
    if (j >= fmt.size()) {
      out.append(fmt.substr(i));
      break;
    }
    char conv = fmt[j];
    // Leaves i on the conversion letter; the loop's own step then moves past it.
    i = j;
    switch (conv) {
      case '%': out += '%'; break;
      case '@': {
        const FormatArg& a = take();
        std::string text = a.isPointer() ? printfOne("%p", a.pointer()) : a.value().description();
        // Flags, width or precision are applied by printing the description as a string: "%-4@"
        // pads "ab" to four characters.
        if (spec.size() > 1) {
          out += printfOne(spec + "s", text.c_str());
        } else {
          out += text;
        }
        break;
      }
      case 'd':
      case 'i': {
        int64_t v = take().value().int64Value();
        if (longs == 0) {
          // Without a long modifier only the low 32 bits count: 4294967297 prints as 1.
          out += printfOne(spec + conv, static_cast<int>(static_cast<int32_t>(v)));
        } else {
          out += printfOne(spec + "ll" + conv, static_cast<long long>(v));
        }
        break;
      }
      case 'u':
      case 'x':
      case 'X':
      case 'o': {
        uint64_t v = take().value().uint64Value();
        if (longs == 0) {
          out += printfOne(spec + conv, static_cast<unsigned>(static_cast<uint32_t>(v)));
        } else {
          out += printfOne(spec + "ll" + conv, static_cast<unsigned long long>(v));
        }
        break;
      }
      case 'f':
      case 'F':
      case 'e':
      case 'E':
      case 'g':
      case 'G':
      case 'a':
      case 'A': out += printfOne(spec + conv, take().value().doubleValue()); break;
      case 'c': out += printfOne(spec + 'c', static_cast<int>(take().value().int64Value())); break;
      case 's': {
        const Value& v = take().value();
        // A temporary description lives until the end of this statement, long enough for printfOne
        // to read its characters.
        out += printfOne(spec + 's', v.isNil() ? "(null)" : v.description().c_str());
        break;
      }
      case 'p': {
        const FormatArg& a = take();
        out += printfOne(spec + 'p', a.isPointer() ? a.pointer() : static_cast<const void*>(a.value().object().get()));
        break;
      }
      default:
        // Unknown conversion: copy it as written.
        out.append(spec);
        out += conv;
        break;
    }
  }
  return out;
}

// Inserted text is not scanned again, so a value that contains "%@" takes no further slot. With
// "a" as the only value, "%@, %@, %d, 5%%" gives "a, (null), %d, 5%".
std::string substituteTemplate(std::string_view tmpl, const Array& values) {
  std::string out;
  out.reserve(tmpl.size() + 32);
  size_t next = 0;
  for (size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '%' && i + 1 < tmpl.size()) {
      if (tmpl[i + 1] == '@') {
        out += next < values.size() ? values[next].description() : std::string("(null)");
        ++next;
        ++i;
        continue;
      }
      if (tmpl[i + 1] == '%') {
        out += '%';
        ++i;
        continue;
      }
    }
    out += tmpl[i];
  }
  return out;
}

std::string substituteTemplate(std::string_view tmpl, std::initializer_list<Value> values) {
  return substituteTemplate(tmpl, Array(values));
}

}  // namespace fnd
