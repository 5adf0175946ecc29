#pragma once
#include <epoxy/gl.h>

#include <string>

namespace velmora {

// A linked vertex + fragment shader program, deleted with the object. Needs a current GL
// context for its whole life.
class TShaderProgram {
 public:
  // Throws std::runtime_error with the compiler's or linker's log when a stage fails.
  TShaderProgram(const std::string& vertexSource, const std::string& fragmentSource);
  ~TShaderProgram();
  TShaderProgram(const TShaderProgram&) = delete;
  TShaderProgram& operator=(const TShaderProgram&) = delete;

  GLuint Handle() const { return FProgram; }
  // -1 when the program has no such active uniform (GL then ignores writes to it).
  GLint UniformLocation(const char* name) const;
  void Use() const;

 private:
  GLuint FProgram = 0;
};

}  // namespace velmora
