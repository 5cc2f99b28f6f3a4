/*
 * Wraps OpenSSL's MD5, base64 and random generator, and adds a hex codec of its own. The decoders
 * check their text before trusting it and answer nullopt instead of a partial result. UUIDs are
 * built by putting random bytes through the upper-case hex encoder.
 */
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/ResetHooks.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdio>
#include <random>

namespace fnd {

Bytes md5(const void* data, size_t size) {
  // Fetched once: the library otherwise looks the algorithm up on every call,
  // which costs more than hashing a cache key.
  static EVP_MD* const kMD5 = EVP_MD_fetch(nullptr, "MD5", nullptr);
  Bytes out(16);
  unsigned int len = 0;
  // A failed digest becomes sixteen zero bytes, so the result has the same length either way.
  // EVP_md5() stands in when the fetch gave no handle.
  if (EVP_Digest(data, size, out.data(), &len, kMD5 ? kMD5 : EVP_md5(), nullptr) != 1 || len != 16) out.assign(16, 0);
  return out;
}

namespace {
std::string hex(const Bytes& bytes, const char* digits) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (uint8_t b : bytes) {
    // High half first: 0x4F becomes "4f" with the lower-case digits.
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int base64Digit(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}
}  // namespace

std::string hexLower(const Bytes& bytes) { return hex(bytes, "0123456789abcdef"); }
std::string hexUpper(const Bytes& bytes) { return hex(bytes, "0123456789ABCDEF"); }

std::optional<Bytes> hexDecode(std::string_view text) {
  // An odd length cannot be whole bytes; empty text passes and decodes to no bytes.
  if (text.size() % 2) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 2);
  for (size_t i = 0; i < text.size(); i += 2) {
    int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<uint8_t>(hi << 4 | lo));
  }
  return out;
}

std::string base64Encode(const void* data, size_t size) {
  // Four characters per started group of three bytes, plus one for the NUL that EVP_EncodeBlock
  // appends. Four bytes need 8 + 1; the resize below drops the NUL.
  std::string out((size + 2) / 3 * 4 + 1, '\0');
  int n = size ? EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), static_cast<const unsigned char*>(data),
                                 static_cast<int>(size))
               : 0;
  out.resize(static_cast<size_t>(n));
  return out;
}

std::optional<Bytes> base64Decode(std::string_view text) {
  // OpenSSL's block decoder is lenient (blanks, bad padding), so the text is
  // checked here first: alphabet only, padding only at the end, whole quads.
  std::string digits;
  digits.reserve(text.size());
  for (char c : text) {
    if (c != '\r' && c != '\n') digits += c;
  }
  if (digits.size() % 4) return std::nullopt;
  // At most two trailing '=' count as padding. A third one stays in the range checked below and is
  // refused, since '=' is not in the alphabet.
  size_t pad = 0;
  while (pad < 2 && pad < digits.size() && digits[digits.size() - 1 - pad] == '=') ++pad;
  for (size_t i = 0; i < digits.size() - pad; ++i) {
    if (base64Digit(digits[i]) < 0) return std::nullopt;
  }
  if (digits.empty()) return Bytes();
  Bytes out(digits.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(digits.data()),
                          static_cast<int>(digits.size()));
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" gives 3, and taking off the padding of 2
  // leaves the single byte "M".
  if (n < 0 || static_cast<size_t>(n) < pad) return std::nullopt;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

Bytes randomBytes(size_t count) {
  Bytes out(count);
  if (count && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    // The system generator failed: fall back to the C++ random device.
    std::random_device rd;
    for (auto& b : out) b = static_cast<uint8_t>(rd());
  }
  return out;
}

std::string uuidString() {
  Bytes b = randomBytes(16);
  // The high half of byte 6 becomes the version digit 4, so 0xAB turns into 0x4B.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);
  // The top two bits become 10, the standard variant, so the fourth group starts with 8, 9, A or
  // B.
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);
  std::string h = hexUpper(b);
  // The 32 digits are cut at 8, 12, 16 and 20, which with four dashes makes 36 characters.
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

}  // namespace fnd

RUXI_STATELESS(CryptoAlgorithms, "algorithm handles fetched once");
