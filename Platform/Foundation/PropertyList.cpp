// Property lists read and written through libplist: their kinds mapped to
// Value kinds both ways, hostile files refused before anything recurses, and
// the XML or binary form chosen so that every file written reads back.
#include "Platform/Foundation/PropertyList.h"

#include <plist/plist.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Strings.h"

namespace fnd {

namespace {

// Binary plists count dates from 2001 while Value counts from 1970: this is added on reading and
// subtracted on writing, so a stored 0.0 is 978307200.
constexpr double kPlistEpoch = 978307200.0;  // 2001-01-01 in seconds since 1970
// The root is at depth 0, so 513 nested values are allowed. BinaryReader and checkValue apply the
// same cap, which keeps a tree accepted for writing within what the reader takes.
constexpr int kPlistMaxDepth = 512;
constexpr const char* kPlistUIDKey = "CF$UID";

// A dictionary whose only entry is "CF$UID" with a non-negative integer: a UID
// of a keyed archive.
bool isPlistUIDDictionary(const Value& v, uint64_t& uid) {
  const Dictionary* d = v.dictPtr();
  if (!d || d->size() != 1) return false;
  const Value& n = d->get(kPlistUIDKey);
  // The sign is tested only for the Integer kind, since an Unsigned value cannot be negative. The
  // caller's uid is set only when the answer is true.
  if (!n.isInteger() || n.isBool() || (n.kind() == Value::Kind::Integer && n.int64Value() < 0)) return false;
  uid = n.uint64Value();
  return true;
}

// ---------------------------------------------------------------------------
// Binary reading.
//
// The object table is read directly (not through the library), so every kind
// keeps its full range: dates are the stored double, 16-byte integers read as
// unsigned, strings keep embedded NULs. Recursion is bounded by kPlistMaxDepth, and
// the number of objects produced is bounded by the input size, so reference
// cycles and objects shared down many levels cannot exhaust stack or memory.

class BinaryReader {
 public:
  // Borrows the buffer without copying it, so the bytes must stay alive until read returns.
  BinaryReader(const uint8_t* data, size_t size, bool uidsAsDictionaries = false)
      : data_(data), size_(size), uidsAsDictionaries_(uidsAsDictionaries) {}

  bool read(Value& out) {
    // The smallest input is the 8-byte magic plus the 32-byte trailer. This test comes first
    // because the trailer position is computed as size_ - 32, which would wrap for a shorter
    // input.
    if (size_ < 8 + 32 || std::memcmp(data_, "bplist00", 8) != 0) return false;
    const uint8_t* trailer = data_ + size_ - 32;
    offsetSize_ = trailer[6];
    refSize_ = trailer[7];
    objectCount_ = be(trailer + 8, 8);
    uint64_t top = be(trailer + 16, 8);
    tableOffset_ = be(trailer + 24, 8);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
    if (objectCount_ == 0 || top >= objectCount_ || tableOffset_ < 8 || tableOffset_ > size_ - 32) return false;
    // Dividing the room left for the table avoids the overflow that objectCount_ * offsetSize_
    // could have. Once this holds, a reference below objectCount_ has its whole table entry inside
    // the buffer.
    if (objectCount_ > (size_ - 32 - tableOffset_) / offsetSize_) return false;
    // A tree without shared objects produces at most one value per byte.
    budget_ = size_ * 4 + 1024;
    return readObject(top, 0, out);
  }

 private:
  // Reads n big-endian bytes, n at most 8: 01 2C gives 300.
  static uint64_t be(const uint8_t* p, size_t n) {
    uint64_t v = 0;
    for (size_t i = 0; i < n; ++i) v = (v << 8) | p[i];
    return v;
  }

  // The object's marker position, 0 when the offset is out of the object area.
  size_t offsetOf(uint64_t ref) const {
    uint64_t off = be(data_ + tableOffset_ + ref * offsetSize_, offsetSize_);
    // Position 0 can stand for failure because the first 8 bytes are the magic and hold no object.
    return (off >= 8 && off < tableOffset_) ? static_cast<size_t>(off) : 0;
  }

  // Whether n bytes from pos lie before the offset table. Comparing n with the remaining room,
  // instead of adding pos + n, means a huge n from the input cannot wrap around.
  bool has(size_t pos, uint64_t n) const { return pos <= tableOffset_ && n <= tableOffset_ - pos; }

  // Element count after a marker whose low nibble is 0xF (an integer object follows).
  bool count(size_t& pos, uint8_t low, uint64_t& n) const {
    // Counts 0 to 14 sit in the marker itself. For the bytes 5F 10 14, low is 0xF, the next marker
    // 0x10 announces a 1-byte integer, and n becomes 20 with pos moved past it.
    if (low != 0xF) {
      n = low;
      return true;
    }
    if (!has(pos, 1)) return false;
    uint8_t m = data_[pos++];
    if ((m & 0xF0) != 0x10 || (m & 0x0F) > 3) return false;
    size_t bytes = size_t{1} << (m & 0x0F);
    if (!has(pos, bytes)) return false;
    n = be(data_ + pos, bytes);
    pos += bytes;
    return true;
  }

  bool readObject(uint64_t ref, int depth, Value& out) {
    // The depth cap ends reference cycles and the budget ends wide sharing: 30 arrays that each
    // name the next one twice would otherwise unfold into about 2^30 values.
    if (depth > kPlistMaxDepth || budget_ == 0 || ref >= objectCount_) return false;
    --budget_;
    size_t pos = offsetOf(ref);
    if (pos == 0) return false;
    uint8_t marker = data_[pos++];
    uint8_t low = marker & 0x0F;
    switch (marker >> 4) {
      case 0x0:
        if (marker == 0x08 || marker == 0x09) {
          out = Value(marker == 0x09);
          return true;
        }
        return false;
      case 0x1: {  // integer: 1, 2 and 4 bytes unsigned, 8 signed, 16 signed (unsigned 64-bit range kept)
        if (low > 4) return false;
        size_t bytes = size_t{1} << low;
        if (!has(pos, bytes)) return false;
        // The 16 bytes are read as two halves. A high half of 0 gives 0 to 2^64-1, Unsigned once
        // past INT64_MAX. A high half of all ones with the low half's top bit set is a negative
        // number that fits 64 bits, so a low half ending in FE after seven FF bytes is -2.
        if (bytes == 16) {
          uint64_t high = be(data_ + pos, 8), lowPart = be(data_ + pos + 8, 8);
          if (high == 0) {
            out = lowPart > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                      ? Value(static_cast<unsigned long>(lowPart))
                      : Value(static_cast<long>(lowPart));
          } else if (high == UINT64_MAX && (lowPart >> 63) != 0) {
            out = Value(static_cast<long>(static_cast<int64_t>(lowPart)));
          } else {
            return false;  // beyond 64 bits
          }
          return true;
        }
        uint64_t v = be(data_ + pos, bytes);
        // Only the 8-byte form carries a sign: the single byte FF reads as 255, while eight FF
        // bytes read as -1.
        out = bytes == 8 ? Value(static_cast<long>(static_cast<int64_t>(v))) : Value(static_cast<long>(v));
        return true;
      }
      case 0x2:    // real
      case 0x3: {  // date: seconds since 2001 as a double
        // The low nibble is the power of two of the byte count, so 0x22 is a 4-byte float and 0x23
        // an 8-byte double. Dates are accepted only in the 8-byte form, 0x33.
        if (marker == 0x22 && has(pos, 4)) {
          uint32_t bits = static_cast<uint32_t>(be(data_ + pos, 4));
          float f;
          // The bits are copied with memcpy because reading them through a cast pointer would
          // break C++ aliasing rules.
          std::memcpy(&f, &bits, 4);
          out = Value(static_cast<double>(f));
          return true;
        }
        if ((marker != 0x23 && marker != 0x33) || !has(pos, 8)) return false;
        uint64_t bits = be(data_ + pos, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        out = marker == 0x33 ? Value::date(kPlistEpoch + d) : Value(d);
        return true;
      }
      case 0x4:    // data
      case 0x5: {  // ASCII string
        uint64_t n = 0;
        if (!count(pos, low, n) || !has(pos, n)) return false;
        const uint8_t* p = data_ + pos;
        if (marker >> 4 == 0x4) {
          out = Value::data(Bytes(p, p + n));
        } else {
          std::string s(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
          // Bytes above 0x7F do not belong in an ASCII string. If the whole run is valid UTF-8 it
          // is kept as it is, otherwise each byte is taken as a Latin-1 character.
          out = Value(isValidUtf8(s) ? std::move(s) : latin1(s));
        }
        return true;
      }
      case 0x6: {  // UTF-16BE string
        uint64_t n = 0;
        // n counts 16-bit units, not bytes. It is bounded by division first so that n * 2 cannot
        // overflow before has() sees it.
        if (!count(pos, low, n) || n > tableOffset_ / 2 || !has(pos, n * 2)) return false;
        std::u16string units(static_cast<size_t>(n), u'\0');
        for (size_t i = 0; i < n; ++i) units[i] = static_cast<char16_t>(be(data_ + pos + 2 * i, 2));
        out = Value(fromUtf16(units));
        return true;
      }
      case 0x8: {  // UID (keyed archives): its integer, or {"CF$UID": n} when asked
        // A UID's low nibble is its byte count minus one, unlike an integer's power of two: 0x81
        // is followed by 2 bytes.
        size_t bytes = size_t{low} + 1;
        if (bytes > 8 || !has(pos, bytes)) return false;
        Value n(static_cast<unsigned long>(be(data_ + pos, bytes)));
        out = uidsAsDictionaries_ ? Value(Dictionary{{kPlistUIDKey, std::move(n)}}) : std::move(n);
        return true;
      }
      case 0xA:    // array
      case 0xC: {  // set, read as an array
        uint64_t n = 0;
        // The division bounds n before n * refSize_ is formed, and also limits what reserve can
        // ask for.
        if (!count(pos, low, n) || n > tableOffset_ / refSize_ || !has(pos, n * refSize_)) return false;
        Array items;
        items.reserve(static_cast<size_t>(n));
        for (uint64_t i = 0; i < n; ++i) {
          Value v;
          if (!readObject(be(data_ + pos + i * refSize_, refSize_), depth + 1, v)) return false;
          items.push_back(std::move(v));
        }
        out = Value(std::move(items));
        return true;
      }
      case 0xD: {  // dictionary: n key references, then n value references
        uint64_t n = 0;
        if (!count(pos, low, n) || n > tableOffset_ / refSize_ / 2 || !has(pos, 2 * n * refSize_)) return false;
        Dictionary dict;
        for (uint64_t i = 0; i < n; ++i) {
          Value key, v;
          // Keys are objects of their own, read one level deeper and charged to the budget like
          // values. A key that is not a string fails the whole read.
          if (!readObject(be(data_ + pos + i * refSize_, refSize_), depth + 1, key) || !key.isString()) return false;
          if (!readObject(be(data_ + pos + (n + i) * refSize_, refSize_), depth + 1, v)) return false;
          dict.set(key.string(), std::move(v));
        }
        out = Value(std::move(dict));
        return true;
      }
      default: return false;
    }
  }

  static std::string latin1(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else {
        // Code points 0x80 to 0xFF take two UTF-8 bytes: 0xE9 becomes C3 A9.
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }

  const uint8_t* data_;
  size_t size_;
  bool uidsAsDictionaries_ = false;
  size_t offsetSize_ = 0, refSize_ = 0;
  uint64_t objectCount_ = 0, tableOffset_ = 0;
  // Values that may still be read. It is shared by the whole read, not counted per branch, and a
  // shared object costs one each time it is reached.
  size_t budget_ = 0;
};

// ---------------------------------------------------------------------------
// XML reading goes through the library, which recurses once per nesting level:
// the text is first scanned for its element depth and refused when deeper than
// the cap allows. The scan refuses markup whose extent a tolerant parser could
// see differently (a '<' inside a tag, comment, declaration, or a quoted '>'),
// so no element can hide from it.

bool xmlDepthWithin(const Bytes& bytes, int maxDepth) {
  // Only nesting depth is judged here: element names are not compared, and open elements left at
  // the end do not fail the scan. For <plist><array><true/></array></plist> the depth peaks at 2,
  // since a self-closed element adds none.
  const char* p = reinterpret_cast<const char*>(bytes.data());
  const char* end = p + bytes.size();
  auto startsWith = [&](const char* at, const char* lit) {
    size_t n = std::strlen(lit);
    return static_cast<size_t>(end - at) >= n && std::memcmp(at, lit, n) == 0;
  };
  // The end of a construct ending in `close`, with no '<' before it; nullptr when refused.
  auto skipTo = [&](const char* from, const char* close, bool allowLt) -> const char* {
    size_t n = std::strlen(close);
    for (const char* q = from; q + n <= end; ++q) {
      if (std::memcmp(q, close, n) == 0) return q + n;
      if (*q == '<' && !allowLt) return nullptr;
    }
    return nullptr;
  };
  int depth = 0;
  while (p < end) {
    if (*p != '<') {
      ++p;
      continue;
    }
    // Comments and CDATA are tested before the general "<!" branch because both begin with those
    // two characters.
    if (startsWith(p, "<!--")) {
      p = skipTo(p + 4, "-->", false);
    } else if (startsWith(p, "<![CDATA[")) {
      // CDATA may hold '<' as plain text, so this is the one construct where it is allowed.
      p = skipTo(p + 9, "]]>", true);
    } else if (startsWith(p, "<?")) {
      p = skipTo(p + 2, "?>", false);
    } else if (startsWith(p, "<!")) {
      const char* q = skipTo(p + 2, ">", false);
      // A '[' in a declaration would open an internal subset, where entities can be defined that
      // bring in markup this scan does not see.
      if (q && std::memchr(p, '[', static_cast<size_t>(q - p))) return false;  // no internal subsets
      p = q;
    } else if (startsWith(p, "</")) {
      // A closing tag with nothing open is refused; otherwise depth would go negative and later
      // elements would be undercounted.
      if (depth == 0) return false;
      --depth;
      p = skipTo(p + 2, ">", false);
    } else {
      // Looks for the tag's closing '>' while tracking quotes, so an attribute value in one quote
      // style may contain the other. A '>' inside quotes is refused rather than skipped.
      const char* q = p + 1;
      char quote = 0;
      for (; q < end; ++q) {
        if (*q == '<') return false;
        if (quote) {
          if (*q == quote)
            quote = 0;
          else if (*q == '>')
            return false;
        } else if (*q == '"' || *q == '\'') {
          quote = *q;
        } else if (*q == '>') {
          break;
        }
      }
      // The input ended inside a tag.
      if (q >= end) return false;
      // q[-1] is the character before '>'. With a '/' there the element is already closed, and
      // counting it would leave depth one too high from then on.
      if (q[-1] != '/' && ++depth > maxDepth) return false;
      p = q + 1;
    }
    // The branches that use skipTo hand back nullptr for an unterminated or refused construct, and
    // this one test catches them.
    if (!p) return false;
  }
  return true;
}

// Owns the library's tree, so every return from readXml frees it.
struct PlistHolder {
  plist_t p = nullptr;
  ~PlistHolder() {
    if (p) plist_free(p);
  }
};

bool readXml(const Bytes& bytes, Value& out) {
  // <plist> and the leaf element add two levels to the value nesting.
  if (!xmlDepthWithin(bytes, kPlistMaxDepth + 2)) return false;
  PlistHolder root;
  // The cast to 32 bits loses nothing because readPropertyList sends at most 4294967295 bytes
  // here.
  plist_from_xml(reinterpret_cast<const char*>(bytes.data()), static_cast<uint32_t>(bytes.size()), &root.p);
  if (!root.p) return false;
  // The library's binary form keeps every value it parsed at full range (dates
  // as doubles, integers above INT64_MAX as 16-byte integers); read that.
  char* buf = nullptr;
  uint32_t len = 0;
  plist_to_bin(root.p, &buf, &len);
  if (!buf) return false;
  // The reader copies strings and data into the Value, so buf can be freed as soon as read
  // returns.
  bool ok = BinaryReader(reinterpret_cast<const uint8_t*>(buf), len).read(out);
  plist_to_bin_free(buf);
  return ok;
}

// ---------------------------------------------------------------------------
// Writing.

bool plainString(const std::string& s) { return s.find('\0') == std::string::npos && isValidUtf8(s); }

// Characters XML 1.0 cannot carry, even escaped.
bool hasNonXmlCharacter(const std::string& s) {
  for (size_t i = 0; i < s.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return true;
    // U+FFFE and U+FFFF: EF BF BE / EF BF BF
    if (c == 0xEF && i + 2 < s.size() && static_cast<unsigned char>(s[i + 1]) == 0xBF &&
        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xBE) {
      // Masking the last byte with 0xFE matches both 0xBE and 0xBF in a single comparison.
      return true;
    }
  }
  return false;
}

// Days since 1970-01-01 to a civil date (proleptic Gregorian).
void civilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) {
  // Moves day 0 to 0000-03-01. With years starting in March the leap day falls at the end of the
  // year, so month lengths follow one formula.
  z += 719468;
  // An era is 400 years, 146097 days. Subtracting 146096 from a negative z makes the truncating
  // division round down.
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // The corrections remove leap days before dividing by 365. For 1970-01-01 the shifted day is
  // 719468, so era is 4, doe 135080, yoe 369 and y 1969 for now.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0. Continuing the example, doy 306 gives mp 10, then d 1 and m 1.
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  // January and February belong to the March-based year before, so the example's 1969 becomes
  // 1970.
  if (m <= 2) ++y;
}

// The XML text of a date: whole seconds (the form's precision), years 1-9999.
bool xmlDate(double secondsSince1970, std::string& out) {
  double whole = std::floor(secondsSince1970);
  // Written as a negated range so that NaN, which fails both comparisons, is refused too. It also
  // has to precede the cast, since converting an out-of-range double to int64_t is undefined.
  if (!(whole > -62135596800.0 - 1 && whole < 253402300800.0)) return false;
  int64_t t = static_cast<int64_t>(whole);
  // Rounds down for times before 1970 so that rem stays within 0 to 86399: t = -1 gives days -1
  // and rem 86399, which prints as 1969-12-31T23:59:59Z.
  int64_t days = t >= 0 ? t / 86400 : -((-t + 86399) / 86400);
  int64_t rem = t - days * 86400;
  int64_t y;
  unsigned m, d;
  civilFromDays(days, y, m, d);
  if (y < 1 || y > 9999) return false;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(y), m, d,
                static_cast<int>(rem / 3600), static_cast<int>(rem / 60 % 60), static_cast<int>(rem % 60));
  out = buf;
  return true;
}

// Whether v has a plist form; `xmlOk` turns false when it has no XML form.
bool checkValue(const Value& v, int depth, bool& xmlOk) {
  // This runs before either writer starts. Its depth limit is also what bounds the recursion in
  // XmlWriter and BinaryWriter, which do not check depth themselves.
  if (depth > kPlistMaxDepth) return false;
  switch (v.kind()) {
    case Value::Kind::Bool:
    case Value::Kind::Integer:
    case Value::Kind::Real:
    case Value::Kind::Data: return true;
    // The binary writer stores large integers in 8 bytes, which the reader takes as signed, so
    // 2^63 would come back negative. Values above INT64_MAX are therefore refused.
    case Value::Kind::Unsigned: return v.uint64Value() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    case Value::Kind::String:
      if (!plainString(v.string())) return false;
      // A missing XML form is not a failure, since binary can still carry the string. The flag
      // only ever goes from true to false, and the XML tests are skipped once it has.
      if (xmlOk && hasNonXmlCharacter(v.string())) xmlOk = false;
      return true;
    case Value::Kind::Date: {
      // NaN and infinite dates are refused for both forms, although a Real may hold them.
      if (!std::isfinite(v.dateValue())) return false;
      std::string text;
      // A finite date outside years 1 to 9999 leaves only the binary form.
      if (xmlOk && !xmlDate(v.dateValue(), text)) xmlOk = false;
      return true;
    }
    case Value::Kind::Array:
      for (const Value& item : *v.arrayPtr()) {
        if (!checkValue(item, depth + 1, xmlOk)) return false;
      }
      return true;
    case Value::Kind::Dictionary:
      for (const auto& [key, item] : *v.dictPtr()) {
        if (!plainString(key) || !checkValue(item, depth + 1, xmlOk)) return false;
        if (xmlOk && hasNonXmlCharacter(key)) xmlOk = false;
      }
      return true;
    default:  // nil, null, object references
      // One such value anywhere below makes the whole tree unwritable, because the containers pass
      // the false upward.
      return false;
  }
}

// Appends to out, which the caller starts with the XML header and ends with the closing plist tag.
// It expects a tree that checkValue accepted with xmlOk still true, as it has no way to report a
// value it cannot write.
class XmlWriter {
 public:
  std::string out;

  void write(const Value& v, int indent) {
    out.append(static_cast<size_t>(indent), '\t');
    switch (v.kind()) {
      case Value::Kind::Bool: out += v.boolValue() ? "<true/>" : "<false/>"; break;
      case Value::Kind::Integer: out += "<integer>" + std::to_string(v.int64Value()) + "</integer>"; break;
      case Value::Kind::Unsigned: out += "<integer>" + std::to_string(v.uint64Value()) + "</integer>"; break;
      case Value::Kind::Real: out += "<real>" + real(v.doubleValue()) + "</real>"; break;
      case Value::Kind::String:
        out += "<string>";
        escape(v.string());
        out += "</string>";
        break;
      case Value::Kind::Data: out += "<data>" + base64(*v.dataPtr()) + "</data>"; break;
      case Value::Kind::Date: {
        std::string text;
        // The result needs no test here: checkValue has already made the same conversion and sends
        // a date that fails it to the binary writer.
        xmlDate(v.dateValue(), text);
        out += "<date>" + text + "</date>";
        break;
      }
      case Value::Kind::Array:
        if (v.arrayPtr()->empty()) {
          out += "<array/>";
          break;
        }
        out += "<array>\n";
        for (const Value& item : *v.arrayPtr()) write(item, indent + 1);
        out.append(static_cast<size_t>(indent), '\t');
        out += "</array>";
        break;
      case Value::Kind::Dictionary:
        if (v.dictPtr()->empty()) {
          out += "<dict/>";
          break;
        }
        out += "<dict>\n";
        for (const auto& [key, item] : *v.dictPtr()) {
          // Keys are indented here because escape writes bare text, while write indents the value
          // itself.
          out.append(static_cast<size_t>(indent + 1), '\t');
          out += "<key>";
          escape(key);
          out += "</key>\n";
          write(item, indent + 1);
        }
        out.append(static_cast<size_t>(indent), '\t');
        out += "</dict>";
        break;
      default: break;
    }
    out += '\n';
  }

 private:
  void escape(const std::string& s) {
    for (char c : s) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;  // a raw one would read back as a line feed
        default: out += c;
      }
    }
  }

  static std::string real(double d) {
    // NaN and infinity are spelled out here so that the text does not depend on to_chars.
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    char buf[64];
    // The shortest text of a double takes at most 24 characters, so buf has room to spare.
    auto res = std::to_chars(buf, buf + sizeof buf, d);  // shortest text that reads back exactly
    return std::string(buf, res.ptr);
  }

  static std::string base64(const Bytes& b) {
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string s;
    // Each group of 3 bytes becomes 4 characters, with '=' in place of those that have no input
    // byte: the two bytes of "Hi" give "SGk=".
    for (size_t i = 0; i < b.size(); i += 3) {
      uint32_t n = static_cast<uint32_t>(b[i]) << 16;
      if (i + 1 < b.size()) n |= static_cast<uint32_t>(b[i + 1]) << 8;
      if (i + 2 < b.size()) n |= b[i + 2];
      s += kAlphabet[(n >> 18) & 63];
      s += kAlphabet[(n >> 12) & 63];
      s += i + 1 < b.size() ? kAlphabet[(n >> 6) & 63] : '=';
      s += i + 2 < b.size() ? kAlphabet[n & 63] : '=';
    }
    return s;
  }
};

// Writes in two passes: countObjects finds how many objects there will be, then emit numbers and
// writes them. The count must come first because references are written with a fixed width that
// depends on the highest object number.
class BinaryWriter {
 public:
  explicit BinaryWriter(bool uids = false) : uids_(uids) {}

  Bytes write(const Value& root) {
    std::vector<uint64_t> offsets;
    count_ = countObjects(root);
    // The first pass used the map only to find duplicates. It must be emptied, or emitString would
    // find every string present and return number 0 without writing it.
    strings_.clear();
    // Object numbers run from 0 to count_ - 1, so 256 objects still fit 1-byte references and 257
    // need 2. The count is at least 1, which keeps the subtraction from wrapping.
    refSize_ = bytesFor(count_ - 1);
    Bytes body{'b', 'p', 'l', 'i', 's', 't', '0', '0'};
    body_ = &body;
    offsets_ = &offsets;
    next_ = 0;
    emit(root);
    // Taken before the table is appended. Every object starts below this position, so a width that
    // holds it holds all the offsets.
    uint64_t tableOffset = body.size();
    size_t offsetSize = bytesFor(tableOffset);
    for (uint64_t off : offsets) putBe(off, offsetSize);
    // The trailer is 32 bytes: 6 zeros, the two widths, then three 8-byte numbers.
    // BinaryReader::read finds them at the same positions.
    Bytes trailer(6, 0);
    body.insert(body.end(), trailer.begin(), trailer.end());
    body.push_back(static_cast<uint8_t>(offsetSize));
    body.push_back(static_cast<uint8_t>(refSize_));
    putBe(count_, 8);
    // The root is object 0 because emit numbers a value before anything below it.
    putBe(0, 8);  // top object
    putBe(tableOffset, 8);
    return body;
  }

 private:
  static size_t bytesFor(uint64_t v) { return v <= 0xFF ? 1 : v <= 0xFFFF ? 2 : v <= 0xFFFFFFFF ? 4 : 8; }

  // Objects to write: one per value, with equal strings (keys included) written once.
  uint64_t countObjects(const Value& v) {
    // This pass must count exactly what emit writes, including the sharing of strings and the one
    // object for a UID dictionary, since the trailer's count and the reference width come from it.
    if (v.isString()) return strings_.emplace(v.string(), 0).second ? 1 : 0;
    uint64_t uid = 0;
    if (uids_ && isPlistUIDDictionary(v, uid)) return 1;
    uint64_t n = 1;
    if (v.isArray()) {
      for (const Value& item : *v.arrayPtr()) n += countObjects(item);
    } else if (v.isDict()) {
      for (const auto& [key, item] : *v.dictPtr()) n += (strings_.emplace(key, 0).second ? 1 : 0) + countObjects(item);
    }
    return n;
  }

  void putBe(uint64_t v, size_t n) {
    for (size_t i = n; i-- > 0;) body_->push_back(static_cast<uint8_t>(v >> (8 * i)));
  }

  void putInt(uint64_t v, bool negative) {
    // Negative numbers need all 8 bytes because shorter forms are read as unsigned: -1 is 13
    // followed by eight FF bytes, while 300 is 11 01 2C.
    size_t n = negative ? 8 : bytesFor(v);
    body_->push_back(static_cast<uint8_t>(0x10 | (n == 1 ? 0 : n == 2 ? 1 : n == 4 ? 2 : 3)));
    putBe(v, n);
  }

  void putHeader(uint8_t kind, uint64_t n) {
    // 15 is itself the sign that a count follows, so it already needs the long form: a
    // 20-character ASCII string starts 5F 10 14.
    if (n < 15) {
      body_->push_back(static_cast<uint8_t>(kind | n));
    } else {
      body_->push_back(static_cast<uint8_t>(kind | 0x0F));
      putInt(n, false);
    }
  }

  void putDouble(uint8_t marker, double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    body_->push_back(marker);
    putBe(bits, 8);
  }

  void putString(const std::string& s) {
    bool ascii = true;
    for (char c : s) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ascii) {
      putHeader(0x50, s.size());
      body_->insert(body_->end(), s.begin(), s.end());
      return;
    }
    // The header counts UTF-16 units, so a character outside the basic plane counts as two. The
    // single letter U+00E9 is written as 61 00 E9.
    std::u16string units = toUtf16(s);
    putHeader(0x60, units.size());
    for (char16_t u : units) putBe(u, 2);
  }

  // Writes v and everything below it (preorder); returns v's object number.
  uint64_t emit(const Value& v) {
    if (v.isString()) return emitString(v.string());
    uint64_t self = next_++;
    // The number is taken and its slot reserved before the children are visited, but the offset is
    // filled in later, once their bytes are out and this object's own position is known.
    if (offsets_->size() <= self) offsets_->resize(self + 1);
    uint64_t uid = 0;
    if (uids_ && isPlistUIDDictionary(v, uid)) {
      (*offsets_)[self] = body_->size();
      size_t n = bytesFor(uid);
      // The low nibble holds the byte count minus one: UID 300 becomes 81 01 2C. The dictionary's
      // key and number are not written as objects.
      body_->push_back(static_cast<uint8_t>(0x80 | (n - 1)));
      putBe(uid, n);
      return self;
    }
    std::vector<uint64_t> refs;
    if (v.isArray()) {
      // The children's bytes go into the body now, before this container's header, so that the
      // header and its references stay in one unbroken run.
      for (const Value& item : *v.arrayPtr()) refs.push_back(emit(item));
    } else if (v.isDict()) {
      std::vector<uint64_t> keys;
      for (const auto& [key, item] : *v.dictPtr()) {
        keys.push_back(emitString(key));
        refs.push_back(emit(item));
      }
      // All the keys go ahead of all the values, in matching order, which is the layout readObject
      // expects.
      refs.insert(refs.begin(), keys.begin(), keys.end());
    }
    (*offsets_)[self] = body_->size();
    switch (v.kind()) {
      case Value::Kind::Bool: body_->push_back(v.boolValue() ? 0x09 : 0x08); break;
      case Value::Kind::Integer: putInt(static_cast<uint64_t>(v.int64Value()), v.int64Value() < 0); break;
      case Value::Kind::Unsigned: putInt(v.uint64Value(), false); break;
      case Value::Kind::Real: putDouble(0x23, v.doubleValue()); break;
      case Value::Kind::Date: putDouble(0x33, v.dateValue() - kPlistEpoch); break;
      case Value::Kind::Data:
        putHeader(0x40, v.dataPtr()->size());
        body_->insert(body_->end(), v.dataPtr()->begin(), v.dataPtr()->end());
        break;
      case Value::Kind::Array:
        putHeader(0xA0, refs.size());
        for (uint64_t r : refs) putBe(r, refSize_);
        break;
      case Value::Kind::Dictionary:
        // refs holds a key and a value for each entry, so the count is half its size.
        putHeader(0xD0, refs.size() / 2);
        for (uint64_t r : refs) putBe(r, refSize_);
        break;
      default: break;
    }
    return self;
  }

  uint64_t emitString(std::string_view text) {
    // next_ is only offered as the number; it is taken below if the text is new. A repeated string
    // returns the number of its first copy and writes nothing.
    auto [it, added] = strings_.emplace(text, next_);
    if (!added) return it->second;
    uint64_t self = next_++;
    if (offsets_->size() <= self) offsets_->resize(self + 1);
    (*offsets_)[self] = body_->size();
    putString(std::string(text));
    return self;
  }

  bool uids_ = false;
  uint64_t count_ = 0;
  size_t refSize_ = 1;
  uint64_t next_ = 0;
  // Points, like offsets_, to a local of write and is meaningful only while that call runs.
  Bytes* body_ = nullptr;
  std::vector<uint64_t>* offsets_ = nullptr;
  // Views into the tree being written, which outlives the writer.
  std::unordered_map<std::string_view, uint64_t> strings_;
};

}  // namespace

Value readPropertyList(const Bytes& bytes, ErrorRef* error) {
  Value out;
  bool ok = false;
  // The form is told from the leading bytes, not from the caller, which lets writePropertyList
  // switch to binary when XML cannot hold a value.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0) {
    ok = BinaryReader(bytes.data(), bytes.size()).read(out);
  } else if (!bytes.empty() && bytes.size() <= std::numeric_limits<uint32_t>::max()) {
    ok = readXml(bytes, out);
  }
  if (!ok) {
    if (error) {
      // 3840: the platform's "property list is corrupt" code.
      *error = Error::make(
          kCocoaErrorDomain, 3840,
          Dictionary{{kLocalizedDescriptionKey,
                      Value("The data couldn\u2019t be read because it isn\u2019t in the correct format.")}});
    }
    // A fresh nil is returned, not out, and the error is set only if the caller asked for it.
    return Value();
  }
  // Success clears an error left in the caller's variable by an earlier call.
  if (error) *error = nullptr;
  return out;
}

Value readPropertyListWithUIDs(const Bytes& bytes) {
  Value out;
  // Takes only the binary form; XML input gives nil, as does a failed read.
  if (bytes.size() < 8 || std::memcmp(bytes.data(), "bplist00", 8) != 0) return Value();
  if (!BinaryReader(bytes.data(), bytes.size(), true).read(out)) return Value();
  return out;
}

std::optional<Bytes> writeBinaryPropertyListWithUIDs(const Value& v) {
  bool xmlOk = true;
  // xmlOk is required by checkValue but does not matter here, as the result is always binary.
  if (!checkValue(v, 0, xmlOk)) return std::nullopt;
  return BinaryWriter(true).write(v);
}

Value readPropertyListFile(const std::string& path) {
  auto bytes = FileManager::readFile(path);
  // A file that cannot be read and one that does not parse both give nil, so the caller cannot
  // tell them apart.
  if (!bytes) return Value();
  return readPropertyList(*bytes);
}

bool isPropertyListValue(const Value& v) {
  bool xmlOk = true;
  return checkValue(v, 0, xmlOk);
}

std::optional<Bytes> writePropertyList(const Value& v, bool binary) {
  bool xmlOk = true;
  if (!checkValue(v, 0, xmlOk)) return std::nullopt;
  // Binary is used even when XML was asked for if some string, key or date has no XML form, for
  // example a string holding the control character U+0001.
  if (binary || !xmlOk) return BinaryWriter().write(v);
  XmlWriter writer;
  writer.out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
  writer.write(v, 0);
  writer.out += "</plist>\n";
  return Bytes(writer.out.begin(), writer.out.end());
}

bool writePropertyListFile(const std::string& path, const Value& v, bool binary) {
  auto bytes = writePropertyList(v, binary);
  // When the value has no plist form, the && stops before writeFile, so an existing file is left
  // untouched.
  return bytes && FileManager::writeFile(path, *bytes, true);
}

}  // namespace fnd
