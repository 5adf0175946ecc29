/*
 * Splits typed text at brackets or a single colon, and hands back the whole input as host whenever
 * the port part does not parse.
 */
#include "net/join_address.h"

#include <charconv>

namespace velmora {
namespace {

std::optional<uint16_t> PortOf(const std::string& AText) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(AText.data(), AText.data() + AText.size(), value);
  // The end check refuses trailing characters such as "6400x"; from_chars itself takes no leading
  // space or plus sign, and reports overflow as an error.
  if (AText.empty() || error != std::errc() || end != AText.data() + AText.size() || value < 1 || value > 65535) {
    return std::nullopt;
  }
  return static_cast<uint16_t>(value);
}

}  // namespace

TJoinAddress ParseJoinAddress(const std::string& AText) {
  if (AText.starts_with('[')) {
    const std::size_t close = AText.find(']');
    if (close == std::string::npos) return {AText, std::nullopt};
    // For "[::1]:6400" close is 4, so the host is the three characters "::1" and the port text
    // starts at 6.
    const std::string host = AText.substr(1, close - 1);
    if (close + 1 == AText.size()) return {host, std::nullopt};
    if (AText[close + 1] != ':') return {AText, std::nullopt};
    const std::optional<uint16_t> port = PortOf(AText.substr(close + 2));
    return port ? TJoinAddress{host, port} : TJoinAddress{AText, std::nullopt};
  }
  const std::size_t colon = AText.find(':');
  // More than one colon: a bare IPv6 address, which has no port.
  if (colon == std::string::npos || AText.find(':', colon + 1) != std::string::npos) return {AText, std::nullopt};
  const std::optional<uint16_t> port = PortOf(AText.substr(colon + 1));
  return port ? TJoinAddress{AText.substr(0, colon), port} : TJoinAddress{AText, std::nullopt};
}

}  // namespace velmora
