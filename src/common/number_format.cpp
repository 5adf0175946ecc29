#include "common/number_format.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace velmora {

namespace {

std::atomic<char> GSeparatorOverride{'\0'};

// The shortest decimal text that reads back as the same positive finite double (at most 17
// significant digits), split into its digits and the position of the decimal point.
struct TDecimalDigits {
  std::string Digits;  // no leading zeros
  int PointPosition;   // value = 0.Digits * 10^PointPosition
};

TDecimalDigits ShortestDigits(double magnitude) {
  // Shortest scientific form, e.g. "2.675e+00"; at most 17 digits plus sign and exponent.
  std::array<char, 32> buffer{};
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), magnitude,
                    std::chars_format::scientific);
  const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
  const std::size_t exponentAt = text.find('e');
  TDecimalDigits decimal;
  for (const char c : text.substr(0, exponentAt)) {
    if (c != '.') {
      decimal.Digits += c;
    }
  }
  int exponent = 0;
  std::string_view exponentText = text.substr(exponentAt + 1);
  if (!exponentText.empty() && exponentText.front() == '+') {
    exponentText.remove_prefix(1);
  }
  std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);
  decimal.PointPosition = exponent + 1;
  return decimal;
}

}  // namespace

char LocaleDecimalSeparator(const std::string& localeName) {
  // A private locale object, because setlocale() would change number parsing for the whole
  // program, including the file loaders that expect '.'.
  const locale_t locale = ::newlocale(LC_NUMERIC_MASK, localeName.c_str(), static_cast<locale_t>(0));
  if (locale == static_cast<locale_t>(0)) {
    return '.';
  }
  const char* const radix = ::nl_langinfo_l(RADIXCHAR, locale);
  char separator = '.';
  if (radix != nullptr && std::strlen(radix) == 1) {
    separator = radix[0];
  }
  ::freelocale(locale);
  return separator;
}

char DecimalSeparator() {
  const char forced = GSeparatorOverride.load();
  if (forced != '\0') {
    return forced;
  }
  static const char separator = LocaleDecimalSeparator("");
  return separator;
}

void SetDecimalSeparatorForTesting(char separator) {
  GSeparatorOverride.store(separator);
}

std::string FormatFixed(double value, int decimals, int minIntegerDigits) {
  if (std::isnan(value)) {
    return "NAN";
  }
  if (std::isinf(value)) {
    return value < 0 ? "-INF" : "INF";
  }
  decimals = std::max(decimals, 0);
  minIntegerDigits = std::max(minIntegerDigits, 1);

  // digits[0 .. integerDigits) is the integer part, the rest the fraction.
  std::string digits;
  int integerDigits = 0;
  if (value != 0.0) {
    const TDecimalDigits decimal = ShortestDigits(std::fabs(value));
    // Line the digits up so that exactly `decimals` of them follow the point.
    const int leadingZeros = std::max(0, -decimal.PointPosition);
    integerDigits = std::max(0, decimal.PointPosition);
    digits.assign(static_cast<std::size_t>(leadingZeros), '0');
    digits += decimal.Digits;
    const std::size_t wanted = static_cast<std::size_t>(integerDigits + decimals);
    const bool roundUp = digits.size() > wanted && digits[wanted] >= '5';
    digits.resize(wanted, '0');
    if (roundUp) {
      int i = static_cast<int>(wanted) - 1;
      for (; i >= 0 && digits[static_cast<std::size_t>(i)] == '9'; --i) {
        digits[static_cast<std::size_t>(i)] = '0';
      }
      if (i >= 0) {
        ++digits[static_cast<std::size_t>(i)];
      } else {
        digits.insert(digits.begin(), '1');
        ++integerDigits;
      }
    }
  } else {
    digits.assign(static_cast<std::size_t>(decimals), '0');
  }

  const bool showsZero = std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
  std::string text;
  if (value < 0 && !showsZero) {
    text += '-';
  }
  if (integerDigits < minIntegerDigits) {
    text.append(static_cast<std::size_t>(minIntegerDigits - integerDigits), '0');
  }
  text.append(digits, 0, static_cast<std::size_t>(integerDigits));
  if (decimals > 0) {
    text += DecimalSeparator();
    text.append(digits, static_cast<std::size_t>(integerDigits), std::string::npos);
  }
  return text;
}

}  // namespace velmora
