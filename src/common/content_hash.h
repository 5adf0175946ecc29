#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// BLAKE2b with a 32-byte digest (libsodium), as 64 lower-case hex digits: the identity of a
// file's contents (a course, say), the same on every machine and for every build.
std::string ContentHash(std::string_view bytes);

// True for exactly 64 lower-case hex digits, the form ContentHash gives: a hash read from a
// file or a peer is checked with this before it names anything on disk.
bool IsContentHash(std::string_view text);

// Bytes no one can guess (the kernel's random source through libsodium), for tokens that a
// peer must prove it was given.
void FillSecureRandom(uint8_t* bytes, std::size_t count);

// Compares two byte strings in time that does not depend on where they differ.
bool SecretsEqual(std::string_view a, std::string_view b);

}  // namespace velmora
