#pragma once

#include <string>

namespace velmora {

// The decimal separator of the user's numeric locale (LC_ALL / LC_NUMERIC / LANG), looked up
// once without touching the program's global locale; '.' when the locale is unknown or its
// separator is not a single byte.
char DecimalSeparator();

// The separator of the named locale ("" for the user's own) with the same fallback, for tests
// and for DecimalSeparator() itself.
char LocaleDecimalSeparator(const std::string& localeName);

// Makes DecimalSeparator() return separator; '\0' goes back to the locale's.
void SetDecimalSeparatorForTesting(char separator);

// value in fixed notation with exactly `decimals` digits after DecimalSeparator() and at least
// `minIntegerDigits` (at least 1) before it, zero-padded, without thousands separators.
// Rounds to nearest with halves away from zero, applied to the shortest decimal text that reads
// back as the same double, so 2.675 shows as "2.68" the way a player reading the number
// expects. A result that shows as zero has no minus sign. NaN and infinities give "NAN", "INF"
// and "-INF".
std::string FormatFixed(double value, int decimals, int minIntegerDigits = 1);

}  // namespace velmora
