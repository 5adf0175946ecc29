#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "render/gl_objects.h"

namespace velmora {

struct TPicture;

// The GL textures of the scene's pictures, each uploaded once (with mipmaps, repeating) and
// again only when its owner's revision or picture changes. Needs a current GL context.
class TTextureCache {
 public:
  // The texture of `picture`, keyed by `owner` (a library material, or the picture itself)
  // and `revision`; 0 when there is no picture or it is empty.
  GLuint Texture(const void* owner, uint32_t revision, const std::shared_ptr<const TPicture>& picture);
  // What a surface without a picture is drawn with.
  GLuint White() const { return FWhite.Name(); }

 private:
  struct TEntry {
    const void* Owner = nullptr;
    uint32_t Revision = 0;
    const TPicture* Raw = nullptr;
    // Tells a picture that is gone from a new one that happens to sit at the same address.
    std::weak_ptr<const TPicture> Picture;
    TGlTexture Texture;
  };

  std::vector<TEntry> FEntries;
  TGlWhiteTexture FWhite;
};

// Uploads the picture into the bound 2D texture, rows flipped so that texture coordinate
// (0, 0) is its bottom-left corner, with mipmaps and repeat wrapping.
void UploadPicture(const TPicture& picture);

}  // namespace velmora
