#pragma once
#include <epoxy/gl.h>

#include <utility>

namespace velmora {

// One GL object name, deleted with this. Needs a current GL context for its whole life.
template <void (*Generate)(GLsizei, GLuint*), void (*Delete)(GLsizei, const GLuint*)>
class TGlName {
 public:
  TGlName() { Generate(1, &FName); }
  ~TGlName() {
    if (FName != 0) Delete(1, &FName);
  }
  TGlName(TGlName&& other) noexcept : FName(std::exchange(other.FName, 0)) {}
  TGlName& operator=(TGlName&& other) noexcept {
    if (this != &other) {
      if (FName != 0) Delete(1, &FName);
      FName = std::exchange(other.FName, 0);
    }
    return *this;
  }
  TGlName(const TGlName&) = delete;
  TGlName& operator=(const TGlName&) = delete;

  GLuint Name() const { return FName; }

 private:
  GLuint FName = 0;
};

// libepoxy's entry points are function pointers filled in at run time, so they cannot be
// template arguments; these forward to them.
namespace gl_names {
inline void GenBuffers(GLsizei n, GLuint* names) { glGenBuffers(n, names); }
inline void DeleteBuffers(GLsizei n, const GLuint* names) { glDeleteBuffers(n, names); }
inline void GenVertexArrays(GLsizei n, GLuint* names) { glGenVertexArrays(n, names); }
inline void DeleteVertexArrays(GLsizei n, const GLuint* names) { glDeleteVertexArrays(n, names); }
inline void GenTextures(GLsizei n, GLuint* names) { glGenTextures(n, names); }
inline void DeleteTextures(GLsizei n, const GLuint* names) { glDeleteTextures(n, names); }
inline void GenQueries(GLsizei n, GLuint* names) { glGenQueries(n, names); }
inline void DeleteQueries(GLsizei n, const GLuint* names) { glDeleteQueries(n, names); }
inline void GenFramebuffers(GLsizei n, GLuint* names) { glGenFramebuffers(n, names); }
inline void DeleteFramebuffers(GLsizei n, const GLuint* names) { glDeleteFramebuffers(n, names); }
inline void GenSamplers(GLsizei n, GLuint* names) { glGenSamplers(n, names); }
inline void DeleteSamplers(GLsizei n, const GLuint* names) { glDeleteSamplers(n, names); }
inline void GenRenderbuffers(GLsizei n, GLuint* names) { glGenRenderbuffers(n, names); }
inline void DeleteRenderbuffers(GLsizei n, const GLuint* names) { glDeleteRenderbuffers(n, names); }
}  // namespace gl_names

using TGlBuffer = TGlName<gl_names::GenBuffers, gl_names::DeleteBuffers>;
using TGlVertexArray = TGlName<gl_names::GenVertexArrays, gl_names::DeleteVertexArrays>;
using TGlTexture = TGlName<gl_names::GenTextures, gl_names::DeleteTextures>;
using TGlQuery = TGlName<gl_names::GenQueries, gl_names::DeleteQueries>;
using TGlFramebuffer = TGlName<gl_names::GenFramebuffers, gl_names::DeleteFramebuffers>;
using TGlSampler = TGlName<gl_names::GenSamplers, gl_names::DeleteSamplers>;
using TGlRenderbuffer = TGlName<gl_names::GenRenderbuffers, gl_names::DeleteRenderbuffers>;

// A 1 x 1 white texture, for surfaces without a picture: the textured shader path then draws
// them in their plain colour.
class TGlWhiteTexture {
 public:
  TGlWhiteTexture() {
    const GLubyte white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, FTexture.Name());
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
  }

  GLuint Name() const { return FTexture.Name(); }

 private:
  TGlTexture FTexture;
};

}  // namespace velmora
