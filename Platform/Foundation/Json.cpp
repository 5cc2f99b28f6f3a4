#include "Platform/Foundation/Json.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <tuple>
#include <utility>
#include <vector>

#include "Platform/Foundation/Format.h"

namespace fnd {

namespace {

// ---- Reading ----

// Nesting is capped so that neither building nor releasing a value can exhaust
// the C++ stack.
constexpr size_t kMaxDepth = 512;

struct ParseFailure {
  const char* why;
  size_t offset;
};

// A recursive-descent reader that builds Values as it goes. Elements and members
// of the containers being read wait on two shared stacks and are moved into
// their container once it closes, so each container is allocated at its final
// size (a dictionary with its entries in one block).
class Reader {
 public:
  Reader(const char* begin, const char* end)
      : begin_(begin), p_(begin), end_(end), values_(scratch().values), entries_(scratch().entries) {}
  // The stacks are kept per thread between documents (reading never re-enters
  // itself); whatever a failed read left on them goes now, and a stack grown
  // past a few pages by a large document gives its memory back.
  ~Reader() {
    values_.clear();
    entries_.clear();
    if (values_.capacity() > kKeptScratch) std::vector<Value>().swap(values_);
    if (entries_.capacity() > kKeptScratch) std::vector<Dictionary::Entry>().swap(entries_);
  }
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;

  Value parseDocument() {
    // A UTF-8 byte-order mark carries no content.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
    skipSpace();
    Value v = parseValue(0);
    skipSpace();
    if (p_ != end_) fail("Garbage at end.");
    return v;
  }

 private:
  [[noreturn]] void fail(const char* why) { fail(why, p_); }
  [[noreturn]] void fail(const char* why, const char* at) { throw ParseFailure{why, static_cast<size_t>(at - begin_)}; }

  void skipSpace() {
    while (p_ != end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) ++p_;
  }

  Value parseValue(size_t depth) {
    if (p_ == end_) fail("Unexpected end of text.");
    switch (*p_) {
      case '{': return parseObject(depth + 1);
      case '[': return parseArray(depth + 1);
      case '"': return Value(parseString());
      case 't': literal("true", 4); return Value(true);
      case 'f': literal("false", 5); return Value(false);
      case 'n': literal("null", 4); return Value::null();
      default: return parseNumber();
    }
  }

  void literal(const char* word, size_t n) {
    if (static_cast<size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) fail("Invalid value.");
    p_ += n;
  }

  Value parseArray(size_t depth) {
    if (depth > kMaxDepth) fail("Too many nested levels.");
    ++p_;  // '['
    skipSpace();
    const size_t base = values_.size();
    if (p_ != end_ && *p_ == ']') {
      ++p_;
      return Value(Array());
    }
    for (;;) {
      values_.push_back(parseValue(depth));
      skipSpace();
      if (p_ == end_) fail("Missing a comma or ']' after an array element.");
      if (*p_ == ',') {
        ++p_;
        skipSpace();
        continue;
      }
      if (*p_ != ']') fail("Missing a comma or ']' after an array element.");
      ++p_;
      break;
    }
    Array a(std::make_move_iterator(values_.begin() + static_cast<std::ptrdiff_t>(base)),
            std::make_move_iterator(values_.end()));
    values_.resize(base);
    return Value(std::move(a));
  }

  Value parseObject(size_t depth) {
    if (depth > kMaxDepth) fail("Too many nested levels.");
    ++p_;  // '{'
    skipSpace();
    const size_t base = entries_.size();
    if (p_ != end_ && *p_ == '}') {
      ++p_;
      return Value(Dictionary());
    }
    for (;;) {
      if (p_ == end_ || *p_ != '"') fail("Missing a name for object member.");
      // The member is read into its place on the stack: the name first, the
      // value once read (members of nested objects come and go above it).
      const size_t member = entries_.size();
      const char* run = scanPlain(p_ + 1);
      if (run != end_ && *run == '"') {  // no escapes: made from the text as it is
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(p_ + 1, run), std::forward_as_tuple());
        p_ = run + 1;
      } else {
        entries_.emplace_back();
        readEscapedInto(entries_.back().first, run);
      }
      skipSpace();
      if (p_ == end_ || *p_ != ':') fail("Missing a colon after a name of object member.");
      ++p_;
      skipSpace();
      Value v = parseValue(depth);
      entries_[member].second = std::move(v);
      skipSpace();
      if (p_ == end_) fail("Missing a comma or '}' after an object member.");
      if (*p_ == ',') {
        ++p_;
        skipSpace();
        continue;
      }
      if (*p_ != '}') fail("Missing a comma or '}' after an object member.");
      ++p_;
      break;
    }
    Value dict = Dictionary::sharedFromEntries(entries_.data() + base, entries_.size() - base);
    entries_.resize(base);
    return dict;
  }

  // The length of the UTF-8 sequence starting at p (which holds a byte >= 0x80),
  // or 0 when it is not a well-formed sequence (overlong forms, surrogates and
  // code points above U+10FFFF included).
  size_t utf8Length(const unsigned char* p) const {
    const size_t left = static_cast<size_t>(reinterpret_cast<const unsigned char*>(end_) - p);
    const unsigned char c = p[0];
    auto tail = [&](size_t i, unsigned char lo, unsigned char hi) { return i < left && p[i] >= lo && p[i] <= hi; };
    if (c >= 0xC2 && c <= 0xDF) return tail(1, 0x80, 0xBF) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      const unsigned char lo = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned char hi = c == 0xED ? 0x9F : 0xBF;
      return tail(1, lo, hi) && tail(2, 0x80, 0xBF) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      const unsigned char lo = c == 0xF0 ? 0x90 : 0x80;
      const unsigned char hi = c == 0xF4 ? 0x8F : 0xBF;
      return tail(1, lo, hi) && tail(2, 0x80, 0xBF) && tail(3, 0x80, 0xBF) ? 4 : 0;
    }
    return 0;
  }

  // Plain text up to the next quote, backslash or control character; checks
  // the UTF-8 on the way.
  const char* scanPlain(const char* p) const {
    // Eight bytes at a time while they are all printable ASCII other than the
    // quote and the backslash.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHighs = 0x8080808080808080ULL;
    auto hasZeroByte = [](uint64_t x) { return (x - kOnes) & ~x & kHighs; };
    while (end_ - p >= 8) {
      uint64_t w;
      std::memcpy(&w, p, 8);
      const uint64_t stop = (w & kHighs) | ((w - 0x20 * kOnes) & ~w & kHighs) | hasZeroByte(w ^ ('"' * kOnes)) |
                            hasZeroByte(w ^ ('\\' * kOnes));
      if (stop) break;
      p += 8;
    }
    while (p != end_) {
      const unsigned char c = static_cast<unsigned char>(*p);
      if (c < 0x80) {
        if (c == '"' || c == '\\' || c < 0x20) return p;
        ++p;
        continue;
      }
      const size_t n = utf8Length(reinterpret_cast<const unsigned char*>(p));
      if (n == 0) return p;
      p += n;
    }
    return p;
  }

  unsigned hex4() {
    if (end_ - p_ < 4) fail("Incorrect hex digit after \\u escape in string.");
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = p_[i];
      v <<= 4;
      if (c >= '0' && c <= '9')
        v |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f')
        v |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F')
        v |= static_cast<unsigned>(c - 'A' + 10);
      else
        fail("Incorrect hex digit after \\u escape in string.");
    }
    p_ += 4;
    return v;
  }

  static void appendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  // A string at p_ (on its opening quote); p_ ends after the closing quote.
  std::string parseString() {
    const char* run = scanPlain(p_ + 1);
    if (run != end_ && *run == '"') {  // no escapes: the common case
      std::string s(p_ + 1, run);
      p_ = run + 1;
      return s;
    }
    std::string s;
    readEscapedInto(s, run);
    return s;
  }

  // A string with escapes, appended to s: p_ is on its opening quote and run
  // where its first plain run ends (scanPlain); p_ ends after the closing quote.
  void readEscapedInto(std::string& s, const char* run) {
    ++p_;  // '"'
    for (;;) {
      s.append(p_, run);
      p_ = run;
      if (p_ == end_) fail("Missing a closing quotation mark in string.");
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return;
      }
      if (c == '\\') {
        const char* escape = p_;
        ++p_;
        if (p_ == end_) fail("Missing a closing quotation mark in string.");
        switch (*p_++) {
          case '"': s.push_back('"'); break;
          case '\\': s.push_back('\\'); break;
          case '/': s.push_back('/'); break;
          case 'b': s.push_back('\b'); break;
          case 'f': s.push_back('\f'); break;
          case 'n': s.push_back('\n'); break;
          case 'r': s.push_back('\r'); break;
          case 't': s.push_back('\t'); break;
          case 'u': {
            unsigned cp = hex4();
            if (cp >= 0xD800 && cp <= 0xDBFF) {
              // A pair makes one code point; a surrogate without its partner
              // has no UTF-8 form and reads as U+FFFD (the escape after a lone
              // high surrogate is read on its own).
              if (end_ - p_ >= 6 && p_[0] == '\\' && p_[1] == 'u') {
                const char* save = p_;
                p_ += 2;
                const unsigned low = hex4();
                if (low >= 0xDC00 && low <= 0xDFFF) {
                  cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else {
                  p_ = save;
                  cp = 0xFFFD;
                }
              } else {
                cp = 0xFFFD;
              }
            } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
              cp = 0xFFFD;
            }
            appendUtf8(s, cp);
            break;
          }
          default: fail("Invalid escape character in string.", escape);
        }
      } else if (c < 0x20) {
        fail("Invalid control character in string.");
      } else {
        fail("Invalid encoding in string.");
      }
      run = scanPlain(p_);
    }
  }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  Value parseNumber() {
    const char* start = p_;
    const char* p = p_;
    const bool negative = p != end_ && *p == '-';
    if (negative) ++p;
    if (p == end_ || !isDigit(*p)) fail("Invalid value.");
    const char* firstDigit = p;
    if (*p == '0') {
      ++p;
    } else {
      while (p != end_ && isDigit(*p)) ++p;
    }
    const char* intEnd = p;
    bool integral = true;
    if (p != end_ && *p == '.') {
      integral = false;
      ++p;
      if (p == end_ || !isDigit(*p)) fail("Missing fraction part in number.", p);
      while (p != end_ && isDigit(*p)) ++p;
    }
    if (p != end_ && (*p == 'e' || *p == 'E')) {
      integral = false;
      ++p;
      if (p != end_ && (*p == '+' || *p == '-')) ++p;
      if (p == end_ || !isDigit(*p)) fail("Missing exponent in number.", p);
      while (p != end_ && isDigit(*p)) ++p;
    }
    p_ = p;
    if (integral) {
      const size_t digits = static_cast<size_t>(intEnd - firstDigit);
      if (digits <= 18) {  // fits in 63 bits whatever the digits
        int64_t v = 0;
        for (const char* d = firstDigit; d != intEnd; ++d) v = v * 10 + (*d - '0');
        return Value(negative ? -v : v);
      }
      if (negative) {
        int64_t v = 0;
        if (auto r = std::from_chars(start, p, v); r.ec == std::errc() && r.ptr == p) return Value(v);
      } else {
        uint64_t u = 0;
        if (auto r = std::from_chars(start, p, u); r.ec == std::errc() && r.ptr == p) {
          if (u <= static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<int64_t>(u));
          return Value(u);
        }
      }
      // Integers beyond 64 bits become reals.
    }
    double d = 0;
    const auto r = std::from_chars(start, p, d);
    if (r.ec == std::errc() && r.ptr == p) return Value(d);
    if (r.ec != std::errc::result_out_of_range) fail("Invalid value.", start);
    // Out of range: below the smallest subnormal it is a zero, above the
    // largest double it has no value.
    if (magnitudeAtLeastOne(firstDigit, p)) fail("Number too big to be stored in double.", start);
    return Value(negative ? -0.0 : 0.0);
  }

  // Whether the number (digits, fraction, exponent; all well formed) is >= 1 in
  // magnitude, judged from the decimal exponent of its first non-zero digit.
  static bool magnitudeAtLeastOne(const char* digits, const char* end) {
    long position = 0;  // decimal exponent of the first non-zero digit, before the explicit exponent
    bool seenPoint = false;
    bool found = false;
    long intDigits = 0;
    long leadingFractionZeros = 0;
    const char* p = digits;
    for (; p != end && *p != 'e' && *p != 'E'; ++p) {
      if (*p == '.') {
        seenPoint = true;
        continue;
      }
      if (!found && *p != '0') {
        found = true;
        position = seenPoint ? -(leadingFractionZeros + 1) : 0;
      }
      if (!seenPoint && found) ++intDigits;
      if (seenPoint && !found) ++leadingFractionZeros;
    }
    if (!found) return false;  // zero never overflows
    if (!seenPoint || intDigits > 0) position = intDigits - 1;
    long exponent = 0;
    if (p != end) {
      ++p;
      bool neg = false;
      if (*p == '+' || *p == '-') neg = *p++ == '-';
      for (; p != end; ++p) {
        if (exponent < 100000000) exponent = exponent * 10 + (*p - '0');
      }
      if (neg) exponent = -exponent;
    }
    return position + exponent >= 0;
  }

  const char* begin_;
  const char* p_;
  const char* end_;
  static constexpr size_t kKeptScratch = 256;
  struct Scratch {
    std::vector<Value> values;
    std::vector<Dictionary::Entry> entries;
  };
  static Scratch& scratch() {
    thread_local Scratch s;
    return s;
  }

  std::vector<Value>& values_;
  std::vector<Dictionary::Entry>& entries_;
};

// ---- Writing ----

void escapeInto(std::string& out, const std::string& s) {
  out += '"';
  for (unsigned char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '/': out += "\\/"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

bool writeNumber(std::string& out, const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Bool: out += v.boolValue() ? "true" : "false"; return true;
    case Value::Kind::Integer: out += std::to_string(v.int64Value()); return true;
    case Value::Kind::Unsigned: out += std::to_string(v.uint64Value()); return true;
    case Value::Kind::Real: {
      double d = v.doubleValue();
      if (!std::isfinite(d)) return false;
      if (d == 0 && std::signbit(d)) {  // "-0" would read back as the integer 0
        out += "-0.0";
        return true;
      }
      char buf[64];
      auto r = std::to_chars(buf, buf + sizeof buf, d);
      out.append(buf, r.ptr);
      return true;
    }
    default: return false;
  }
}

bool writePretty(std::string& out, const Value& v, int depth) {
  auto indent = [&](int d) { out.append(static_cast<size_t>(d) * 2, ' '); };
  switch (v.kind()) {
    case Value::Kind::Null: out += "null"; return true;
    case Value::Kind::String: escapeInto(out, v.string()); return true;
    case Value::Kind::Array: {
      const Array& a = *v.arrayPtr();
      if (a.empty()) {
        out += "[\n\n";
        indent(depth);
        out += ']';
        return true;
      }
      out += "[\n";
      for (size_t i = 0; i < a.size(); ++i) {
        indent(depth + 1);
        if (!writePretty(out, a[i], depth + 1)) return false;
        if (i + 1 < a.size()) out += ',';
        out += '\n';
      }
      indent(depth);
      out += ']';
      return true;
    }
    case Value::Kind::Dictionary: {
      const Dictionary& d = *v.dictPtr();
      if (d.empty()) {
        out += "{\n\n";
        indent(depth);
        out += '}';
        return true;
      }
      out += "{\n";
      size_t i = 0;
      for (const auto& [k, val] : d) {
        indent(depth + 1);
        escapeInto(out, k);
        out += " : ";
        if (!writePretty(out, val, depth + 1)) return false;
        if (++i < d.size()) out += ',';
        out += '\n';
      }
      indent(depth);
      out += '}';
      return true;
    }
    default: return writeNumber(out, v);
  }
}

bool validBelow(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null:
    case Value::Kind::String:
    case Value::Kind::Bool:
    case Value::Kind::Integer:
    case Value::Kind::Unsigned: return true;
    case Value::Kind::Real: return std::isfinite(v.doubleValue());
    case Value::Kind::Array:
      for (const Value& e : *v.arrayPtr()) {
        if (!validBelow(e)) return false;
      }
      return true;
    case Value::Kind::Dictionary:
      for (const auto& kv : *v.dictPtr()) {
        if (!validBelow(kv.second)) return false;
      }
      return true;
    default: return false;
  }
}

}  // namespace

Value parseJson(std::string_view text, ErrorRef* error) {
  try {
    Reader reader(text.data(), text.data() + text.size());
    return reader.parseDocument();
  } catch (const ParseFailure& failure) {
    if (error) {
      *error = Error::make(
          kJsonErrorDomain, kJsonReadCorruptError,
          Dictionary{{"NSDebugDescription", Value(format("%@ around character %lu.", std::string(failure.why),
                                                         static_cast<unsigned long>(failure.offset)))}});
    }
    return Value();
  }
}

bool isValidJsonObject(const Value& v) { return (v.isArray() || v.isDict()) && validBelow(v); }

std::optional<std::string> writeJsonPretty(const Value& v) {
  if (!isValidJsonObject(v)) return std::nullopt;
  std::string out;
  if (!writePretty(out, v, 0)) return std::nullopt;
  return out;
}

}  // namespace fnd
