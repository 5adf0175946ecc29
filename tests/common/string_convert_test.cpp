/*
 * Checks text-to-integer parsing, half-to-even rounding and ASCII upper-casing. One table of texts
 * drives both parsers in the same loop, so they must agree on what counts as a number and differ
 * only in how they report failure. The rounding tests run ties and their close neighbours through
 * both widths, then probe the limits of each width separately.
 */
#include "common/string_convert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

namespace velmora {
namespace {

// An empty Expected also stands for numbers too big for int32_t, such as 2147483648, not just for
// malformed text.
struct TIntCase {
  const char* Text;
  std::optional<int32_t> Expected;  // none: not a number
};

const TIntCase IntCases[] = {
    {"0", 0},
    {"42", 42},
    {"+42", 42},
    {"-42", -42},
    {"  \t 17", 17},
    {"\t-8", -8},
    {"007", 7},
    {"2147483647", 2147483647},
    {"-2147483648", std::numeric_limits<int32_t>::min()},
    {"00000000000000000000000012", 12},
    {"2147483648", std::nullopt},
    {"-2147483649", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"+", std::nullopt},
    {"-", std::nullopt},
    {"+-5", std::nullopt},
    {"-+5", std::nullopt},
    {"--5", std::nullopt},
    {"5 ", std::nullopt},
    {"5\t", std::nullopt},
    {"- 5", std::nullopt},
    {"\n5", std::nullopt},
    {"1.5", std::nullopt},
    {"1e3", std::nullopt},
    {"0x10", std::nullopt},
    {"$10", std::nullopt},
    {"12abc", std::nullopt},
    {"\xd9\xa3", std::nullopt},  // an Arabic-Indic digit is not a decimal digit here
};

TEST(StringConvertTest, TryStrToIntAcceptsOnlyPlainDecimalIntegers) {
  for (const TIntCase& test : IntCases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(test.Text)));
    // No row expects 12345 or -77, so neither can be mistaken for a parsed result.
    int32_t value = 12345;
    const bool parsed = TryStrToInt(test.Text, value);
    EXPECT_EQ(parsed, test.Expected.has_value());
    EXPECT_EQ(value, test.Expected.value_or(12345)) << "a failure must leave out alone";
    EXPECT_EQ(StrToIntDef(test.Text, -77), test.Expected.value_or(-77));
  }
  int32_t value = 0;
  // The explicit length 3 keeps the bytes after the NUL; the literal is split because \02 would
  // read as one octal escape.
  EXPECT_FALSE(TryStrToInt(std::string("1\0" "2", 3), value));  // an embedded NUL is no digit
}

TEST(StringConvertTest, RoundHalfEvenSendsTiesToTheEvenNeighbour) {
  // 1.25 * 22050 is exactly 27562.5, a tie. The value just below 0.5 catches rounding by adding
  // 0.5 and flooring, since that sum itself rounds up to 1.0.
  const struct {
    double Value;
    int32_t Expected;
  } cases[] = {
      {2.5, 2},       {3.5, 4},   {-2.5, -2},  {-3.5, -4}, {0.5, 0},  {-0.5, 0}, {1.5, 2},
      {1.25 * 22050, 27562},      {27563.5, 27564},        {2.4999999999999996, 2},
      {2.5000000000000004, 3},    {-2.5000000000000004, -3},
      {0.49999999999999994, 0},   {-0.49999999999999994, 0}, {7.0, 7}, {-7.0, -7},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.Value);
    EXPECT_EQ(RoundHalfEven(test.Value), test.Expected);
    EXPECT_EQ(RoundHalfEven64(test.Value), test.Expected);
  }
}

TEST(StringConvertTest, RoundHalfEvenSaturatesInsteadOfOverflowing) {
  constexpr double Infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundHalfEven(3e9), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundHalfEven(-3e9), std::numeric_limits<int32_t>::min());
  // This tie still fits after going to its even neighbour, while 2147483647.5 would become
  // 2147483648 and is clamped.
  EXPECT_EQ(RoundHalfEven(2147483646.5), 2147483646);
  EXPECT_EQ(RoundHalfEven(2147483647.5), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundHalfEven(-2147483648.5), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(RoundHalfEven(Infinity), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(RoundHalfEven(std::nan("")), 0);
  EXPECT_EQ(RoundHalfEven64(6e9 + 0.5), 6000000000);
  EXPECT_EQ(RoundHalfEven64(1e19), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(RoundHalfEven64(-Infinity), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(RoundHalfEven64(9007199254740993.0), 9007199254740992);  // already whole
}

TEST(StringConvertTest, UpperCaseAsciiTouchesOnlyLettersAToZ) {
  // '{' comes right after 'z' in ASCII, so an upper bound one too high would change it; the bytes
  // of ü lie outside ASCII.
  EXPECT_EQ(UpperCaseAscii("velmora Cup 2: nürburg_{z}"), "VELMORA CUP 2: NüRBURG_{Z}");
  EXPECT_EQ(UpperCaseAscii(std::string("a\0b\xe4", 4)), std::string("A\0B\xe4", 4));
  EXPECT_EQ(UpperCaseAscii(""), "");
}

}  // namespace
}  // namespace velmora
