/*
 * Checks the text made from doubles: rounding, zero padding, extreme values and the decimal
 * separator. The separator can be overridden, and '\0' drops the override so that the locale
 * decides again. The fixture pins '.' to make the expected strings independent of the machine,
 * while the last test does without the fixture because it looks at the locale itself.
 */
#include "common/number_format.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cmath>
#include <limits>
#include <string>

namespace velmora {
namespace {

class NumberFormatTest : public ::testing::Test {
protected:
  void SetUp() override { SetDecimalSeparatorForTesting('.'); }
  void TearDown() override { SetDecimalSeparatorForTesting('\0'); }
};

TEST_F(NumberFormatTest, FormatsFixedWithPaddingAndRounding) {
  // MinIntegerDigits pads only the part before the separator and does not count the sign: -1.5
  // with 2 gives "-01.500". The nearest double to 2.675 lies just below it, so rounding the stored
  // value would give 2.67 instead of the expected 2.68.
  const struct {
    double Value;
    int Decimals;
    int MinIntegerDigits;
    const char* Expected;
  } cases[] = {
      {99999.999, 3, 2, "99999.999"},
      {62.5, 3, 2, "62.500"},
      {1.5, 3, 2, "01.500"},
      {83.25, 3, 1, "83.250"},
      {59.84, 1, 1, "59.8"},
      {0.0, 2, 1, "0.00"},
      {0.0, 0, 3, "000"},
      {7.0, 0, 1, "7"},
      {0.25, 1, 1, "0.3"},       // halves away from zero...
      {-0.25, 1, 1, "-0.3"},
      {0.125, 2, 1, "0.13"},
      {2.675, 2, 1, "2.68"},     // ...judged on the number as written, not its binary neighbour
      {1.005, 2, 1, "1.01"},
      {0.35, 1, 1, "0.4"},
      {0.24999, 1, 1, "0.2"},
      {9.96, 1, 1, "10.0"},      // the carry adds an integer digit
      {9.96, 1, 3, "010.0"},
      {0.96, 0, 1, "1"},
      {999.9996, 3, 1, "1000.000"},
      {-1.5, 3, 2, "-01.500"},
      {-0.04, 1, 1, "0.0"},      // no "-0.0"
      {-0.0, 1, 1, "0.0"},
      {0.05, 1, 1, "0.1"},
      {0.005, 1, 1, "0.0"},
      {0.0000123, 6, 1, "0.000012"},
      {123456789.0, 0, 1, "123456789"},
      {1e21, 1, 1, "1000000000000000000000.0"},
      {1.5, -2, 0, "2"},         // nonsense counts are clamped to 0 decimals, 1 digit
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(::testing::Message() << test.Value << " " << test.Decimals << " " << test.MinIntegerDigits);
    EXPECT_EQ(FormatFixed(test.Value, test.Decimals, test.MinIntegerDigits), test.Expected);
  }
}

TEST_F(NumberFormatTest, ExtremeValuesNeitherCrashNorLie) {
  EXPECT_EQ(FormatFixed(std::nan(""), 2), "NAN");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::infinity(), 2), "INF");
  EXPECT_EQ(FormatFixed(-std::numeric_limits<double>::infinity(), 2), "-INF");
  EXPECT_EQ(FormatFixed(std::numeric_limits<double>::denorm_min(), 3), "0.000");
  const std::string largest = FormatFixed(std::numeric_limits<double>::max(), 1);
  // The largest double, about 1.8e308, has 309 integer digits; the separator and one decimal make
  // up the other 2.
  EXPECT_EQ(largest.size(), 309u + 2u);
  EXPECT_EQ(largest.substr(0, 5), "17976");
}

TEST_F(NumberFormatTest, UsesTheDecimalSeparator) {
  SetDecimalSeparatorForTesting(',');
  EXPECT_EQ(DecimalSeparator(), ',');
  EXPECT_EQ(FormatFixed(1.5, 3, 2), "01,500");
  EXPECT_EQ(FormatFixed(12.0, 0), "12");  // no separator without decimals
}

TEST(DecimalSeparatorTest, ComesFromTheLocaleWithoutChangingTheGlobalOne) {
  // A null locale only queries. The result is copied into a string because a later setlocale call
  // may overwrite the returned buffer.
  const std::string globalBefore = ::setlocale(LC_NUMERIC, nullptr);
  EXPECT_EQ(LocaleDecimalSeparator("C"), '.');
  EXPECT_EQ(LocaleDecimalSeparator("xx_NOWHERE.UTF-8"), '.');  // unknown locale: fall back
  const char own = LocaleDecimalSeparator("");
  SetDecimalSeparatorForTesting('\0');
  // With the override dropped, this must agree with the direct lookup made just before.
  EXPECT_EQ(DecimalSeparator(), own);
  EXPECT_EQ(::setlocale(LC_NUMERIC, nullptr), globalBefore);
}

}  // namespace
}  // namespace velmora
