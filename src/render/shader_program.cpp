/*
 * Compiles a vertex and a fragment shader, links them into a GL program and turns a failure into
 * an exception carrying GL's log. The shader objects belong to scoped stages that end with the
 * constructor, so only the linked program remains.
 */
#include "render/shader_program.h"

#include <stdexcept>
#include <vector>

namespace velmora {

namespace {

std::string ShaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // GL reports a length of 0 when there is no log; the single zeroed char then still makes a valid
  // empty string.
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

std::string ProgramLog(GLuint program) {
  GLint length = 0;
  glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
  return log.data();
}

// Owns a shader object only until it is linked into a program.
class TShaderStage {
 public:
  TShaderStage(GLenum type, const std::string& source, const char* name) : FShader(glCreateShader(type)) {
    const char* text = source.c_str();
    glShaderSource(FShader, 1, &text, nullptr);
    glCompileShader(FShader);
    GLint ok = GL_FALSE;
    glGetShaderiv(FShader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
      const std::string log = ShaderLog(FShader);
      // The destructor does not run when the constructor throws, so the shader is deleted here,
      // after its log has been read.
      glDeleteShader(FShader);
      throw std::runtime_error(std::string("Cannot compile the ") + name + " shader: " + log);
    }
  }
  ~TShaderStage() { glDeleteShader(FShader); }
  TShaderStage(const TShaderStage&) = delete;
  TShaderStage& operator=(const TShaderStage&) = delete;
  GLuint Handle() const { return FShader; }

 private:
  GLuint FShader;
};

}  // namespace

TShaderProgram::TShaderProgram(const std::string& vertexSource, const std::string& fragmentSource) {
  const TShaderStage vertex(GL_VERTEX_SHADER, vertexSource, "vertex");
  const TShaderStage fragment(GL_FRAGMENT_SHADER, fragmentSource, "fragment");
  FProgram = glCreateProgram();
  glAttachShader(FProgram, vertex.Handle());
  glAttachShader(FProgram, fragment.Handle());
  glLinkProgram(FProgram);
  // glDeleteShader only marks a shader that is still attached; detaching first lets the stages'
  // destructors free it at once.
  glDetachShader(FProgram, vertex.Handle());
  glDetachShader(FProgram, fragment.Handle());
  GLint ok = GL_FALSE;
  glGetProgramiv(FProgram, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    const std::string log = ProgramLog(FProgram);
    // ~TShaderProgram will not run after this throw, so the program is deleted by hand; the two
    // stages, being locals, clean up after themselves.
    glDeleteProgram(FProgram);
    throw std::runtime_error("Cannot link the shader program: " + log);
  }
}

TShaderProgram::~TShaderProgram() { glDeleteProgram(FProgram); }

GLint TShaderProgram::UniformLocation(const char* name) const { return glGetUniformLocation(FProgram, name); }

void TShaderProgram::Use() const { glUseProgram(FProgram); }

}  // namespace velmora
