/*
 * Turns pictures into mipmapped GL textures and hands back the same texture while owner, revision
 * and picture all stay as they were. A lookup scans the entries; a miss first clears stale ones,
 * then uploads through UploadPicture into the texture it has just bound. A later miss can remove
 * an entry, so a name should be asked for again rather than kept.
 */
#include "render/texture_cache.h"

#include <algorithm>
#include <cstring>

#include "render/gl_check.h"
#include "render/mipmap_levels.h"
#include "scene/picture.h"

namespace velmora {

void UploadPicture(const TPicture& picture) {
  const size_t rowBytes = static_cast<size_t>(picture.Width) * 4;
  std::vector<uint8_t> bottomUp(rowBytes * static_cast<size_t>(picture.Height));
  // GL takes the first row as the bottom one: in a picture three rows high, row 0 is copied to row
  // 2.
  for (int y = 0; y < picture.Height; ++y) {
    std::memcpy(bottomUp.data() + static_cast<size_t>(picture.Height - 1 - y) * rowBytes,
                picture.Pixels.data() + static_cast<size_t>(y) * rowBytes, rowBytes);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, picture.Width, picture.Height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               bottomUp.data());
  // Building the smaller levels from the flipped copy keeps them the same way up as level 0.
  const std::vector<TMipmapLevel> levels = MipmapLevelsBelow(bottomUp.data(), picture.Width, picture.Height);
  for (size_t i = 0; i < levels.size(); ++i) {
    glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i + 1), GL_RGBA8, levels[i].Width, levels[i].Height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, levels[i].Pixels.data());
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

GLuint TTextureCache::Texture(const void* owner, const uint32_t revision,
                              const std::shared_ptr<const TPicture>& picture) {
  // Too short a pixel buffer counts as no picture, since UploadPicture copies Width * Height * 4
  // bytes without checking.
  if (!picture || picture->Width <= 0 || picture->Height <= 0 ||
      picture->Pixels.size() < static_cast<size_t>(picture->Width) * static_cast<size_t>(picture->Height) * 4) {
    return 0;
  }
  for (const TEntry& entry : FEntries) {
    if (entry.Owner == owner && entry.Revision == revision && entry.Raw == picture.get() &&
        !entry.Picture.expired()) {
      return entry.Texture.Name();
    }
  }
  // A miss: drop what can never be asked for again (its owner's picture or revision moved on,
  // or the picture is gone), then upload.
  std::erase_if(FEntries, [&](const TEntry& entry) { return entry.Owner == owner || entry.Picture.expired(); });
  // An owner has one entry at most, so one that alternates between two pictures uploads again at
  // each change.
  TEntry& entry = FEntries.emplace_back();
  entry.Owner = owner;
  entry.Revision = revision;
  entry.Raw = picture.get();
  entry.Picture = picture;
  glBindTexture(GL_TEXTURE_2D, entry.Texture.Name());
  UploadPicture(*picture);
  glBindTexture(GL_TEXTURE_2D, 0);
  CheckGlError("uploading a picture");
  return entry.Texture.Name();
}

}  // namespace velmora
