#pragma once

#include <cstdint>
#include <string>

namespace velmora {

// Reads a decimal integer the way the settings file and the chat commands write them: optional
// leading blanks (spaces, tabs), an optional '+' or '-', then digits and nothing else. Empty
// text, trailing blanks, other characters or a value outside the 32-bit range fail and leave
// out unchanged.
bool TryStrToInt(const std::string& s, int32_t& out);

// TryStrToInt, or def when the text is not a number.
int32_t StrToIntDef(const std::string& s, int32_t def);

// Rounds to the nearest integer with ties to even (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), the rounding
// the original timing and sample-rate arithmetic relies on. Values beyond the result's range
// saturate and NaN gives 0, instead of the undefined behaviour of a plain cast.
int32_t RoundHalfEven(double value);
int64_t RoundHalfEven64(double value);

// Upper-cases the letters a-z and leaves every other byte alone, whatever the locale.
std::string UpperCaseAscii(std::string text);

}  // namespace velmora
