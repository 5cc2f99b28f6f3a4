// The address book's reader.
#include "tools/devserver/ContactList.h"

namespace devserver {

// Turns the text of an address book into a list of strings, and one such string into bare digits.
// readContactList runs a one-use reader over the caller's text: read() picks the shape by the
// first character, then array() and string() move one shared position forward. A failure at any
// point gives no value, so a half-read list is never handed out. The strings come back unchecked
// as numbers; phoneDigits is a separate step.
std::string phoneDigits(const std::string& text) {
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != ' ' && c != '-' && c != '+' && c != '(' && c != ')' && c != '.') {
      return "";
    }
  }
  // Only 13 digits lose the prefix: "+86 100 0000 0000" becomes 10000000000, while a shorter
  // number beginning with 86 stays whole.
  if (digits.size() == 13 && digits.rfind("86", 0) == 0) digits.erase(0, 2);
  // Text without a digit ends here too.
  if (digits.size() < 3 || digits.size() > 20) return "";
  return digits;
}

namespace {

// The reader: JSON's grammar for the two shapes the part may take.
class ContactListReader {
 public:
  explicit ContactListReader(const std::string& text) : s_(text) {}

  std::optional<std::vector<std::string>> read() {
    // A byte-order mark before the text, as some editors and the client's own JSON reader allow.
    if (s_.compare(0, 3, "\xEF\xBB\xBF") == 0) at_ = 3;
    space();
    std::optional<std::vector<std::string>> out;
    if (peek() == '[') {
      out = array();
    } else if (peek() == '{') {
      ++at_;
      space();
      if (peek() == '}') return std::nullopt;
      for (;;) {
        std::optional<std::string> key = string();
        space();
        if (!key || peek() != ':') return std::nullopt;
        ++at_;
        space();
        // A second "contact" or a key of another name refuses the whole text.
        if (*key != "contact" || out) return std::nullopt;
        out = array();
        if (!out) return std::nullopt;
        space();
        if (peek() == ',') {
          ++at_;
          space();
          continue;
        }
        if (peek() != '}') return std::nullopt;
        ++at_;
        break;
      }
    }
    space();
    // Out is still empty when the text began with neither bracket; the position check refuses
    // anything after the value.
    if (!out || at_ != s_.size()) return std::nullopt;
    return out;
  }

 private:
  // The '\0' at the end matches no character the callers look for, so they need no bounds check.
  char peek() const { return at_ < s_.size() ? s_[at_] : '\0'; }
  void space() {
    while (at_ < s_.size() && (s_[at_] == ' ' || s_[at_] == '\n' || s_[at_] == '\r' || s_[at_] == '\t')) ++at_;
  }
  std::optional<std::vector<std::string>> array() {
    if (peek() != '[') return std::nullopt;
    ++at_;
    std::vector<std::string> out;
    space();
    if (peek() == ']') {
      ++at_;
      return out;
    }
    for (;;) {
      space();
      std::optional<std::string> item = string();
      // A string must follow a comma, so ["1",] fails here.
      if (!item) return std::nullopt;
      out.push_back(std::move(*item));
      space();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      if (peek() != ']') return std::nullopt;
      ++at_;
      return out;
    }
  }
  std::optional<std::string> string() {
    if (peek() != '"') return std::nullopt;
    ++at_;
    std::string out;
    while (at_ < s_.size()) {
      char c = s_[at_++];
      if (c == '"') return out;
      // Without the cast, UTF-8 bytes from 0x80 up would be negative where char is signed, and
      // refused.
      if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ >= s_.size()) return std::nullopt;
      char e = s_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          if (at_ + 4 > s_.size()) return std::nullopt;
          unsigned code = 0;
          for (int i = 0; i < 4; ++i) {
            char h = s_[at_++];
            // Four bits a digit: for 0031 the code goes 0, 0, 3, 0x31, which is '1'.
            code <<= 4;
            if (h >= '0' && h <= '9')
              code |= static_cast<unsigned>(h - '0');
            else if (h >= 'a' && h <= 'f')
              code |= static_cast<unsigned>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
              code |= static_cast<unsigned>(h - 'A' + 10);
            else
              return std::nullopt;
          }
          // Phone numbers are ASCII; anything else only has to be kept apart from them.
          out += code < 0x80 ? static_cast<char>(code) : '?';
          break;
        }
        default: return std::nullopt;
      }
    }
    return std::nullopt;
  }

  // Not a copy: the text must outlive the reader.
  const std::string& s_;
  size_t at_ = 0;
};

}  // namespace

std::optional<std::vector<std::string>> readContactList(const std::string& text) {
  return ContactListReader(text).read();
}

}  // namespace devserver
