// The service's JSON writer: the exact bytes of a table of values, and random
// values read back by python3's json module as the values written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <utility>

#include "tools/devserver/DevServer.h"

namespace {

using devserver::Json;

// Json values are checked from two sides here. Fixed rows pair a value with the text dump() must
// give, and a further test covers shared values and their copies. RandomValues grows a value and
// its plain notation in a single walk, the last test writes both to a temporary file, and a python
// script compares them there, so the writer is judged by a parser that shares none of its code.
struct Written {
  const char* name;
  Json value;
  std::string bytes;
};

TEST(DevServerJson, WritesTheTableByteForByte) {
  const std::string longPlain(1000, 'a');
  // Strings holding a zero byte or broken UTF-8 are built with an explicit length, since a plain
  // literal would end at the first zero. Doubles are expected with up to 17 significant digits,
  // enough to read the same double back, which is why 0.1 ends in a 1.
  Written table[] = {
      {"null", Json(), "null"},
      {"true", Json(true), "true"},
      {"false", Json(false), "false"},
      {"zero", Json(0), "0"},
      {"negative", Json(-42), "-42"},
      {"int64 max", Json(int64_t{9223372036854775807}), "9223372036854775807"},
      {"int64 min", Json(std::numeric_limits<int64_t>::min()), "-9223372036854775808"},
      {"double", Json(0.1), "0.10000000000000001"},
      {"double whole", Json(30.0), "30"},
      {"double negative zero", Json(-0.0), "-0"},
      {"double large", Json(1e300), "1.0000000000000001e+300"},
      {"double smallest", Json(5e-324), "4.9406564584124654e-324"},
      {"double infinite", Json(std::numeric_limits<double>::infinity()), "null"},
      {"double not a number", Json(std::nan("")), "null"},
      {"empty string", Json(""), "\"\""},
      {"plain", Json("plain text"), "\"plain text\""},
      {"quotes and backslashes", Json("say \"hi\" \\ \\\\"), "\"say \\\"hi\\\" \\\\ \\\\\\\\\""},
      {"short escapes", Json("a\nb\rc\td"), "\"a\\nb\\rc\\td\""},
      {"other controls", Json(std::string("\x00\x01\x08\x0c\x1f x", 7)), "\"\\u0000\\u0001\\u0008\\u000c\\u001f x\""},
      {"delete as it is", Json("\x7f"), "\"\x7f\""},
      {"slash as it is", Json("a/b"), "\"a/b\""},
      {"non-ASCII UTF-8", Json("清晨 é 🎵"), "\"清晨 é 🎵\""},
      {"invalid UTF-8 as it is", Json(std::string("\xff\xc3(\xed\xa0\x80\xe2\x82", 8)),
       std::string("\"\xff\xc3(\xed\xa0\x80\xe2\x82\"", 10)},
      {"escape at every place of a word", Json("\"1234567\"abcdefg\\"), "\"\\\"1234567\\\"abcdefg\\\\\""},
      {"long run", Json(longPlain + "\n" + longPlain), "\"" + longPlain + "\\n" + longPlain + "\""},
      {"empty array", Json::array(), "[]"},
      {"empty object", Json::object(), "{}"},
      {"nested", Json::object({{"a", Json::array()}, {"b\"", Json::object({{"", Json()}})}, {"c", 1}}),
       "{\"a\":[],\"b\\\"\":{\"\":null},\"c\":1}"},
      {"arrays in arrays", Json(Json::Array{Json(Json::Array{Json(1), Json("x")}), Json(Json::Array{}), Json(false)}),
       "[[1,\"x\"],[],false]"},
      {"key replaced in place", Json::object({{"a", 1}, {"b", 2}}).set("a", "three"), "{\"a\":\"three\",\"b\":2}"},
  };
  // EXPECT rather than ASSERT lets the remaining rows run after a mismatch, and the name tells
  // which row failed.
  for (const Written& w : table) EXPECT_EQ(w.value.dump(), w.bytes) << w.name;
}

TEST(DevServerJson, ASharedValueIsWrittenWhereverItIsNamedAndAChangedReferenceIsACopy) {
  const Json person = Json::shared(Json::object({{"id", "7"}, {"name", "名\"字"}}));
  Json changed = person;
  // The set must land in a copy: person is dumped again at the end and must still lack "extra".
  changed.set("extra", 1);
  Json page = Json::array();
  page.push(person).push(Json::object({{"user", person}})).push(changed).push(Json::shared(Json()));
  EXPECT_EQ(page.dump(),
            "[{\"id\":\"7\",\"name\":\"名\\\"字\"},{\"user\":{\"id\":\"7\",\"name\":\"名\\\"字\"}},"
            "{\"id\":\"7\",\"name\":\"名\\\"字\",\"extra\":1},null]");
  EXPECT_EQ(person.dump(), "{\"id\":\"7\",\"name\":\"名\\\"字\"}");
  EXPECT_TRUE(Json::shared(Json()).isNull());
  EXPECT_FALSE(person.isNull());
}

// ---- Random values against python3's json module ----

// A random value, and beside it the same value in a plain notation python
// reads without any JSON: n, t, f, i<decimal>;, d<hex of the double's
// bits>;, s<hex of the UTF-8 bytes>;, a<count>; items..., o<count>; (s-key value)...
class RandomValues {
 public:
  explicit RandomValues(uint64_t seed) : rng_(seed) {}

  // Appends to model instead of replacing it, so nested calls extend the same notation in the
  // order the items are built. The caller passes an empty string for each top-level value.
  Json value(int depth, std::string& model) {
    // Beyond depth 3 only 0 to 5 can be drawn, which leaves out arrays and objects and so ends the
    // recursion at depth 4.
    switch (pick(depth > 3 ? 6 : 8)) {
      case 0: model += 'n'; return Json();
      case 1: {
        bool b = pick(2) == 0;
        model += b ? 't' : 'f';
        return Json(b);
      }
      case 2: {
        // The random shift of 0 to 63 bits spreads the sizes: without it nearly every number would
        // have about 19 digits. The shift keeps the sign, so 63 leaves 0 or -1.
        auto i = static_cast<int64_t>(rng_()) >> pick(64);
        model += 'i' + std::to_string(i) + ';';
        return Json(i);
      }
      case 3: {
        double d = randomDouble();
        if (!std::isfinite(d)) {
          // JSON has no infinity or NaN and the writer gives null for them, so the notation must
          // say null too.
          model += 'n';
        } else {
          uint64_t bits;
          // The bits are recorded, not a decimal text, so a last-digit error or a lost sign of
          // zero is not hidden by the notation's own rounding.
          std::memcpy(&bits, &d, sizeof bits);
          char hex[24];
          std::snprintf(hex, sizeof hex, "d%016llx;", static_cast<unsigned long long>(bits));
          model += hex;
        }
        return Json(d);
      }
      case 4:
      case 5: {
        std::string s = text();
        model += 's' + hexOf(s) + ';';
        return Json(s);
      }
      case 6: {
        size_t n = pick(5);
        // The count goes in before the items, as each recursive call appends its own notation
        // right behind it.
        model += 'a' + std::to_string(n) + ';';
        Json a = Json::array();
        for (size_t k = 0; k < n; ++k) a.push(value(depth + 1, model));
        return a;
      }
      default: {
        size_t n = pick(5);
        model += 'o' + std::to_string(n) + ';';
        Json o = Json::object();
        for (size_t k = 0; k < n; ++k) {
          // Keys differ by their last character, so none replaces another.
          std::string key = text() + static_cast<char>('A' + k);
          // The key must be appended before value() runs, since that call appends the member's
          // notation to the same string.
          model += 's' + hexOf(key) + ';';
          o.set(key, value(depth + 1, model));
        }
        return o;
      }
    }
  }

 private:
  // Gives 0 to n - 1; n must not be zero.
  size_t pick(size_t n) { return static_cast<size_t>(rng_() % n); }

  double randomDouble() {
    switch (pick(4)) {
      case 0: {
        // Any bit pattern may come out, including subnormals, infinities and NaNs, hence the
        // isfinite test in value().
        uint64_t bits = rng_();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      // Eighths from -125000 to 125000, which a double holds exactly.
      case 1: return static_cast<double>(static_cast<int64_t>(rng_() % 2000001) - 1000000) / 8;
      case 2: return std::uniform_real_distribution<double>(-180, 180)(rng_);
      default: return static_cast<double>(static_cast<int64_t>(rng_() >> pick(64)));
    }
  }

  // Valid UTF-8 from every range: controls, quotes, backslashes, ASCII, two,
  // three and four bytes (no surrogates), in runs of every length.
  std::string text() {
    std::string s;
    // One string in four may reach 79 characters, the others stop at 11, so both short and long
    // runs between escapes occur.
    size_t n = pick(4) == 0 ? pick(80) : pick(12);
    for (size_t k = 0; k < n; ++k) {
      uint32_t c;
      switch (pick(7)) {
        case 0: c = static_cast<uint32_t>(pick(0x20)); break;
        case 1: c = pick(2) ? '"' : '\\'; break;
        case 2:
        case 3: c = static_cast<uint32_t>(0x20 + pick(0x60)); break;
        case 4: c = static_cast<uint32_t>(0x80 + pick(0x780)); break;
        case 5: c = static_cast<uint32_t>(0x800 + pick(0xD000)); break;
        default: c = static_cast<uint32_t>(0x10000 + pick(0x100000)); break;
      }
      if (c >= 0xD800 && c < 0xE000) c += 0x800;
      appendUtf8(s, c);
    }
    return s;
  }

  // The lead byte tells the length and each further byte carries six bits: 0xE9 gives 0xC0 | 3 and
  // 0x80 | 0x29, the bytes C3 A9.
  static void appendUtf8(std::string& s, uint32_t c) {
    if (c < 0x80) {
      s += static_cast<char>(c);
    } else if (c < 0x800) {
      s += static_cast<char>(0xC0 | (c >> 6));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      s += static_cast<char>(0xE0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      s += static_cast<char>(0xF0 | (c >> 18));
      s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      s += static_cast<char>(0x80 | (c & 0x3F));
    }
  }

  static std::string hexOf(const std::string& s) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Read as unsigned, because a negative char would index outside the digits.
    for (unsigned char c : s) {
      out += digits[c >> 4];
      out += digits[c & 15];
    }
    return out;
  }

  // Every draw advances this one state, so adding or reordering a pick changes all the values
  // after it.
  std::mt19937_64 rng_;
};

TEST(DevServerJson, RandomValuesReadBackByPythonAsWritten) {
  const char* source = std::getenv("RUXI_SOURCE_DIR");
  ASSERT_NE(source, nullptr);
  // The random_device part keeps runs at the same time out of each other's directory.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      ("ruxi-devserver-json-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
       std::to_string(std::random_device()()));
  std::filesystem::create_directories(dir);
  {
    // One value a line pair: its notation, then its JSON text (raw control
    // characters never appear in either, so lines stay lines).
    std::ofstream out(dir / "values", std::ios::binary);
    // A fixed seed repeats the sequence on each run with the same library. The stream is closed at
    // the end of this block, which flushes the file before python opens it.
    RandomValues values(20261216);
    for (int k = 0; k < 3000; ++k) {
      std::string model;
      Json value = values.value(0, model);
      out << model << '\n' << value.dump() << '\n';
    }
  }
  // The single quotes keep paths with spaces whole, and 2>&1 puts python's error output in the
  // report shown on failure.
  const std::string command = "python3 '" + std::string(source) + "/tests/DevServer/check_json.py' '" +
                              (dir / "values").string() + "' > '" + (dir / "report").string() + "' 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream reportFile(dir / "report");
  const std::string report((std::istreambuf_iterator<char>(reportFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << report;
  // Guards against a script that exits with 0 after reading too little; the number must follow the
  // loop's count above.
  EXPECT_NE(report.find("3000 values read as written"), std::string::npos) << report;
  // Still reached when the checks above fail, as EXPECT does not return.
  std::filesystem::remove_all(dir);
}

}  // namespace
