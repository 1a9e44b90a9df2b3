// The OpenGL call table.
#include "orvane/opengl_calls.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <string>

#include "orvane/utilities.h"

namespace Orvane {

namespace {

// Reads and prints OpenGL errors through a replaceable table of function pointers that starts out
// on the GL and GLU libraries. The check goes through the table, so a swapped entry takes effect
// at the next call, until a reset puts the library functions back.
uint32_t GetError() { return static_cast<uint32_t>(glGetError()); }

const char* ErrorString(uint32_t code) {
  const GLubyte* text = gluErrorString(static_cast<GLenum>(code));
  return text ? reinterpret_cast<const char*>(text) : "";
}

void DeleteTextures(int32_t count, const uint32_t* names) {
  glDeleteTextures(static_cast<GLsizei>(count), reinterpret_cast<const GLuint*>(names));
}

OVOpenGLCalls LibraryCalls() { return OVOpenGLCalls{&GetError, &ErrorString, &DeleteTextures}; }

OVOpenGLCalls calls = LibraryCalls();

}  // namespace

OVOpenGLCalls& OVGetOpenGLCalls() { return calls; }

void OVResetOpenGLCalls() { calls = LibraryCalls(); }

void OVCheckOpenGLError() {
  // glGetError clears the flag it returns, so one check reports at most one error.
  const uint32_t code = calls.getError();
  if (code == 0) return;
  const char* text = calls.errorString(code);
  OVPrintMessage(std::string("OpenGL error : ") + (text ? text : ""));
}

}  // namespace Orvane
