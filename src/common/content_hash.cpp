/*
 * Wraps libsodium for content hashes, random bytes and secret comparison; the functions that call
 * the library run one shared initialisation first, so callers need no set-up.
 */
#include "common/content_hash.h"

#include <sodium.h>

#include <array>
#include <mutex>
#include <stdexcept>

namespace velmora {

namespace {

void InitialiseSodium() {
  static std::once_flag once;
  // A throw leaves the flag unset, so the next call tries again. sodium_init returns 1 when
  // already initialised, hence only negative values count as failure.
  std::call_once(once, [] {
    if (sodium_init() < 0) {
      throw std::runtime_error("The cryptography library could not be initialised.");
    }
  });
}

}  // namespace

std::string ContentHash(std::string_view bytes) {
  InitialiseSodium();
  std::array<unsigned char, 32> digest{};  // bytes: BLAKE2b-256
  crypto_generichash(digest.data(), digest.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                     bytes.size(), nullptr, 0);
  static constexpr char Digits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (const unsigned char byte : digest) {
    // High four bits first, so the byte 0xa3 becomes "a3".
    hex += Digits[byte >> 4];
    hex += Digits[byte & 0x0f];
  }
  return hex;
}

bool IsContentHash(std::string_view text) {
  if (text.size() != 64) {
    return false;
  }
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
      return false;
    }
  }
  return true;
}

void FillSecureRandom(uint8_t* bytes, std::size_t count) {
  InitialiseSodium();
  randombytes_buf(bytes, count);
}

bool SecretsEqual(std::string_view a, std::string_view b) {
  // sodium_memcmp takes one length for both inputs, so the sizes must match before it runs.
  if (a.size() != b.size()) {
    return false;
  }
  InitialiseSodium();
  return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace velmora
