// apGLMeshLinesLodRenderer: construction and the running renderer number.
#include "lvlib/preview/gl_mesh_lines_lod_renderer.h"

#include <atomic>

namespace {
std::atomic<uint32_t> gRunningNumber{0};
}  // namespace

apGLMeshLinesLodRenderer::apGLMeshLinesLodRenderer() : number_(++gRunningNumber) {}

apGLMeshLinesLodRenderer::~apGLMeshLinesLodRenderer() = default;
