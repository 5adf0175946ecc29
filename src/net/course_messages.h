#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The messages that hand the host's course to its guests. They are of a kind of their own,
// which builds that know nothing of it drop unread: such a guest races the course it has.
//
//   kind (64), type, the course's ContentHash as 64 hex digits, then by type:
//     offer    size of the file, name length, name      the race is on this course
//     request  -                                        a guest lacks it: send it
//     piece    offset, length, bytes                    the next piece of the file
//     ready    -                                        the guest races it now
//     refuse   reason length, reason                    the guest cannot race it and leaves
// Integers are 32-bit little-endian.
inline constexpr uint32_t kCourseMessageKind = 64;
inline constexpr size_t kCoursePieceBytes = 16 * 1024;  // a piece's bytes at most
inline constexpr size_t kCourseReasonChars = 200;

enum class TCourseMessageType : uint32_t { Offer = 1, Request = 2, Piece = 3, Ready = 4, Refuse = 5 };

struct TCourseMessage {
  TCourseMessageType Type = TCourseMessageType::Offer;
  std::string Hash;
  uint32_t Size = 0;    // offer
  std::string Name;     // offer
  uint32_t Offset = 0;  // piece
  std::string Bytes;    // piece
  std::string Reason;   // refuse
};

bool IsCourseMessage(const uint8_t* AData, size_t ASize);

std::vector<uint8_t> BuildCourseOffer(std::string_view AHash, uint32_t ASize, std::string_view AName);
std::vector<uint8_t> BuildCourseRequest(std::string_view AHash);
std::vector<uint8_t> BuildCoursePiece(std::string_view AHash, uint32_t AOffset, std::string_view ABytes);
std::vector<uint8_t> BuildCourseReady(std::string_view AHash);
std::vector<uint8_t> BuildCourseRefuse(std::string_view AHash, std::string_view AReason);
// Every piece of a file, in order.
std::vector<std::vector<uint8_t>> BuildCoursePieces(std::string_view AHash, std::string_view ABytes);

// A course message as received, or nothing for anything malformed: another kind, an unknown
// type, a hash that is no ContentHash, a name past kMaxCourseNameChars, a piece past
// kCoursePieceBytes, or any length that disagrees with the bytes there are.
std::optional<TCourseMessage> ParseCourseMessage(const uint8_t* AData, size_t ASize);

}  // namespace velmora
