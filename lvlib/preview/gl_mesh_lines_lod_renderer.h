// apGLMeshLinesLodRenderer: the levels of detail of one preview scene drawn as mesh lines.
#pragma once

#include <cstdint>

// Each renderer takes the next running number; its derived GL context ids keep the contexts of
// several renderers of one node apart.
class apGLMeshLinesLodRenderer {
 public:
  apGLMeshLinesLodRenderer();
  ~apGLMeshLinesLodRenderer();
  apGLMeshLinesLodRenderer(const apGLMeshLinesLodRenderer&) = delete;
  apGLMeshLinesLodRenderer& operator=(const apGLMeshLinesLodRenderer&) = delete;

  // context + (running number x 65,536) - 65,536.
  unsigned int GenerateContextID(const unsigned int& context) const {
    return context + number_ * 65536u - 65536u;
  }
  uint32_t Number() const { return number_; }

 private:
  uint32_t number_ = 0;
};
