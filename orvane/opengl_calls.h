// The framework's one door to OpenGL and GLU: a table of the calls it makes, defaulting to
// the libraries. Tests replace entries to record calls without a context.
#pragma once

#include <cstdint>

namespace Orvane {

struct OVOpenGLCalls {
  uint32_t (*getError)();
  const char* (*errorString)(uint32_t code);
  void (*deleteTextures)(int32_t count, const uint32_t* names);
};

// The table in use; change its entries to redirect calls, ResetOpenGLCalls to restore.
OVOpenGLCalls& OVGetOpenGLCalls();
void OVResetOpenGLCalls();

// Prints "OpenGL error : " and the code's text when an OpenGL error is pending.
void OVCheckOpenGLError();

}  // namespace Orvane
