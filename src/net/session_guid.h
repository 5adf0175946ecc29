#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora {

// A 128-bit identifier: the application id that keeps other games' sessions apart, and the id a
// host gives its session so that a stray connection from another session is told apart.
struct TGuid {
  std::array<uint8_t, 16> Bytes{};

  friend bool operator==(const TGuid&, const TGuid&) = default;
};

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits of either case,
// braces required); anything else gives nothing.
std::optional<TGuid> ParseGuid(const std::string& text);

// The registry form with upper-case digits, so FormatGuid(ParseGuid(s)) == s for upper-case s.
std::string FormatGuid(const TGuid& guid);

// A fresh random id from the operating system's entropy source.
TGuid RandomGuid();

}  // namespace velmora
