#include "common/string_convert.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Ties to even without depending on the floating-point rounding mode, which a library could
// have changed behind our back. Ties to even is symmetric, so it works on the magnitude, where
// magnitude - floor(magnitude) is always exact.
double RoundHalfEvenValue(double value) {
  const double magnitude = std::fabs(value);
  const double below = std::floor(magnitude);
  const double fraction = magnitude - below;
  double rounded = below;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) {
    rounded = below + 1.0;
  }
  return std::copysign(rounded, value);
}

template <class TInt>
TInt SaturatingRound(double value) {
  if (std::isnan(value)) {
    return 0;
  }
  const double rounded = RoundHalfEvenValue(value);
  // Both limits are powers of two (minus one for max), so comparing against min and
  // -min is exact.
  constexpr double Low = static_cast<double>(std::numeric_limits<TInt>::min());
  if (rounded < Low) {
    return std::numeric_limits<TInt>::min();
  }
  if (rounded >= -Low) {
    return std::numeric_limits<TInt>::max();
  }
  return static_cast<TInt>(rounded);
}

}  // namespace

bool TryStrToInt(const std::string& s, int32_t& out) {
  const char* first = s.data();
  const char* const last = s.data() + s.size();
  while (first != last && (*first == ' ' || *first == '\t')) {
    ++first;
  }
  // from_chars takes a '-' but not a '+'; the '-' stays part of the number so that the most
  // negative value still fits.
  const bool hasPlus = first != last && *first == '+';
  if (hasPlus) {
    ++first;
  }
  const char* digits = first;
  if (!hasPlus && digits != last && *digits == '-') {
    ++digits;
  }
  if (digits == last || !IsDigit(*digits)) {
    return false;
  }
  int32_t value = 0;
  const auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) {
    return false;
  }
  out = value;
  return true;
}

int32_t StrToIntDef(const std::string& s, int32_t def) {
  int32_t value = 0;
  return TryStrToInt(s, value) ? value : def;
}

int32_t RoundHalfEven(double value) {
  return SaturatingRound<int32_t>(value);
}

int64_t RoundHalfEven64(double value) {
  return SaturatingRound<int64_t>(value);
}

std::string UpperCaseAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return text;
}

}  // namespace velmora
