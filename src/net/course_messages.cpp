/*
 * Turns the course messages into bytes and back. Each Build function starts from the same fixed
 * header of kind, type and hash, then appends the fields of its type, and ParseCourseMessage reads
 * those fields in the same order. The two sides must change together: a field added to a builder
 * alone makes the parser reject the message, because it accepts no bytes left over. Nothing is
 * kept between calls.
 */
#include "net/course_messages.h"

#include <algorithm>

#include "common/content_hash.h"
#include "world/course_summary.h"

namespace velmora {

namespace {

constexpr size_t kHashChars = 64;
// Kind and type take 4 bytes each and the hash 64, so the fields of a type begin at byte 72.
constexpr size_t kHeaderBytes = 8 + kHashChars;

// Lowest byte first on any machine: 64 goes out as 64, 0, 0, 0, which is what IsCourseMessage
// looks for.
void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void PutText(std::vector<uint8_t>& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

std::vector<uint8_t> Header(TCourseMessageType AType, std::string_view AHash) {
  std::vector<uint8_t> out;
  PutU32(out, kCourseMessageKind);
  PutU32(out, static_cast<uint32_t>(AType));
  PutText(out, AHash.substr(0, kHashChars));
  // A hash shorter than 64 characters is filled up with '0', so the fields after it keep their
  // place.
  out.resize(kHeaderBytes, '0');
  return out;
}

// Reads forward through the bytes; any read past the end fails the reader for good.
class TReader {
 public:
  TReader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  std::optional<uint32_t> U32() {
    // FAt never passes FSize, so the subtraction cannot wrap, whereas FAt plus a huge count could.
    if (FSize - FAt < 4) return std::nullopt;
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(FData[FAt + i]) << (8 * i);
    FAt += 4;
    return value;
  }
  std::optional<std::string> Text(size_t count) {
    if (FSize - FAt < count) return std::nullopt;
    std::string text(reinterpret_cast<const char*>(FData + FAt), count);
    FAt += count;
    return text;
  }
  bool AtEnd() const { return FAt == FSize; }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FAt = 0;
};

}  // namespace

bool IsCourseMessage(const uint8_t* AData, size_t ASize) {
  return AData != nullptr && ASize >= 4 && AData[0] == kCourseMessageKind && AData[1] == 0 && AData[2] == 0 &&
         AData[3] == 0;
}

std::vector<uint8_t> BuildCourseOffer(std::string_view AHash, uint32_t ASize, std::string_view AName) {
  std::vector<uint8_t> out = Header(TCourseMessageType::Offer, AHash);
  // Cut to the parser's own bound, or a long name would make the guest drop the whole offer.
  AName = AName.substr(0, kMaxCourseNameChars);
  PutU32(out, ASize);
  PutU32(out, static_cast<uint32_t>(AName.size()));
  PutText(out, AName);
  return out;
}

std::vector<uint8_t> BuildCourseRequest(std::string_view AHash) { return Header(TCourseMessageType::Request, AHash); }

// ABytes is not cut here: the caller keeps it within kCoursePieceBytes, since the parser rejects a
// longer piece.
std::vector<uint8_t> BuildCoursePiece(std::string_view AHash, uint32_t AOffset, std::string_view ABytes) {
  std::vector<uint8_t> out = Header(TCourseMessageType::Piece, AHash);
  PutU32(out, AOffset);
  PutU32(out, static_cast<uint32_t>(ABytes.size()));
  PutText(out, ABytes);
  return out;
}

std::vector<uint8_t> BuildCourseReady(std::string_view AHash) { return Header(TCourseMessageType::Ready, AHash); }

std::vector<uint8_t> BuildCourseRefuse(std::string_view AHash, std::string_view AReason) {
  std::vector<uint8_t> out = Header(TCourseMessageType::Refuse, AHash);
  AReason = AReason.substr(0, kCourseReasonChars);
  PutU32(out, static_cast<uint32_t>(AReason.size()));
  PutText(out, AReason);
  return out;
}

std::vector<std::vector<uint8_t>> BuildCoursePieces(std::string_view AHash, std::string_view ABytes) {
  std::vector<std::vector<uint8_t>> pieces;
  // A file of 40000 bytes gives pieces at 0, 16384 and 32768, the last holding 7232 bytes. An
  // empty file gives none.
  for (size_t at = 0; at < ABytes.size(); at += kCoursePieceBytes) {
    pieces.push_back(BuildCoursePiece(AHash, static_cast<uint32_t>(at), ABytes.substr(at, kCoursePieceBytes)));
  }
  return pieces;
}

std::optional<TCourseMessage> ParseCourseMessage(const uint8_t* AData, size_t ASize) {
  if (!IsCourseMessage(AData, ASize)) return std::nullopt;
  TReader in(AData, ASize);
  // Steps over the kind, which IsCourseMessage has checked.
  in.U32();
  const std::optional<uint32_t> type = in.U32();
  std::optional<std::string> hash = in.Text(kHashChars);
  if (!type || !hash || !IsContentHash(*hash)) return std::nullopt;
  TCourseMessage message;
  // May hold a number that is no enumerator, such as 9; the default case below turns it away.
  message.Type = static_cast<TCourseMessageType>(*type);
  message.Hash = std::move(*hash);
  // A length field is believed only as far as its bound and the bytes there are.
  const auto text = [&in](size_t bound) -> std::optional<std::string> {
    const std::optional<uint32_t> length = in.U32();
    if (!length || *length > bound) return std::nullopt;
    return in.Text(*length);
  };
  switch (message.Type) {
    case TCourseMessageType::Offer: {
      // Size before name, as BuildCourseOffer wrote them: each read moves the shared reader on.
      const std::optional<uint32_t> size = in.U32();
      std::optional<std::string> name = text(kMaxCourseNameChars);
      if (!size || !name) return std::nullopt;
      message.Size = *size;
      message.Name = std::move(*name);
      break;
    }
    case TCourseMessageType::Piece: {
      const std::optional<uint32_t> offset = in.U32();
      std::optional<std::string> bytes = text(kCoursePieceBytes);
      if (!offset || !bytes) return std::nullopt;
      message.Offset = *offset;
      message.Bytes = std::move(*bytes);
      break;
    }
    case TCourseMessageType::Refuse: {
      std::optional<std::string> reason = text(kCourseReasonChars);
      if (!reason) return std::nullopt;
      message.Reason = std::move(*reason);
      break;
    }
    case TCourseMessageType::Request:
    case TCourseMessageType::Ready: break;
    default: return std::nullopt;
  }
  // Bytes left over mean a malformed message; a request or ready is exactly 72 bytes.
  if (!in.AtEnd()) return std::nullopt;
  return message;
}

}  // namespace velmora
