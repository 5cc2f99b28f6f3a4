/*
 * Checks printf-style formatting extended with %@ for values, and the template filler that
 * replaces %@ alone.
 */
#include <gtest/gtest.h>

#include "Platform/Foundation/Format.h"

using fnd::format;
using fnd::Value;

TEST(Format, ObjectAndNumericConversions) {
  EXPECT_EQ(format("%@|%@|%@", Value(), Value("x"), Value(3)), "(null)|x|3");
  EXPECT_EQ(format("RUXIMobileNumber%@", Value()), "RUXIMobileNumber(null)");
  EXPECT_EQ(format("%d %ld %lld %llu", 1, 2L, -3LL, 4ULL), "1 2 -3 4");
  EXPECT_EQ(format("%02ld:%02ld", 3, 7), "03:07");
  EXPECT_EQ(format("%02x%02X %08X", 10, 255, 0xABCDu), "0aFF 0000ABCD");
  // 2.5 and 1.25 are exact ties in binary and round to the even digit: 2 and 1.2.
  EXPECT_EQ(format("%.0f %.1f %.2f %.3f", 2.5, 1.25, 3.14159, 1.0), "2 1.2 3.14 1.000");
  EXPECT_EQ(format("%.17g", 0.1), "0.10000000000000001");
  EXPECT_EQ(format("%4.4s|", "abcdef"), "abcd|");
  EXPECT_EQ(format("100%%"), "100%");
  EXPECT_EQ(format("%@ and %@", Value("one")), "one and (null)");
}

TEST(Format, IntegerConversionsWithoutModifierAre32Bit) {
  // 0x100000001 is 2^32 + 1; %d keeps the low 32 bits, which are 1.
  EXPECT_EQ(format("%d", int64_t{0x100000001}), "1");
  EXPECT_EQ(format("%ld", int64_t{0x100000001}), "4294967297");
}

TEST(Format, TemplatesOnlyFillObjectSlots) {
  // %s and %d stay as written, yet %% still becomes one percent sign.
  EXPECT_EQ(fnd::substituteTemplate("听听 %@ 的声音 %s %d 100%%", {Value("小明")}), "听听 小明 的声音 %s %d 100%");
  EXPECT_EQ(fnd::substituteTemplate("%@-%@", {Value("a")}), "a-(null)");
}
