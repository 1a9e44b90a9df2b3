// apGLMeshLinesLodRenderer: building the levels and choosing one under the budget.
#include "lvlib/preview/mesh_lines_lod_renderer.h"

#include <new>

#include "lvlib/view3d/preview_handler.h"
#include "nxlib/scene/scene.h"

// Builds versions of a scene's lines that thin out by powers of four and draws the finest one
// whose estimate is under a line budget. Steps sets the line total and the list of steps, each
// Init makes one level per step, and each Draw hands the total and level count to ChooseLevel.
// Init has to come first: without levels Draw returns 0. The line total is that of the last Init,
// in whichever form.
uint16_t apGLMeshLinesLodRenderer::ms_runningID = 1;

apGLMeshLinesLodRenderer::apGLMeshLinesLodRenderer() : id_(ms_runningID++) {}

apGLMeshLinesLodRenderer::~apGLMeshLinesLodRenderer() = default;

unsigned int apGLMeshLinesLodRenderer::GenerateContextID(const unsigned int& context) const {
  // Id 1 leaves the context as it is; id 3 with context 2 gives 131074. Id 0 wraps below zero in
  // unsigned arithmetic, so context 2 becomes 4294901762.
  return context + (static_cast<unsigned int>(id_) - 1u) * 65536u;
}

std::vector<uint64_t> apGLMeshLinesLodRenderer::Steps(const std::shared_ptr<nxScene>& scene) {
  coarsestStep_ = 0;
  // The 64-bit factor widens the product, and a null scene counts as having no lines.
  lineTotal_ = scene ? 3ull * scene->TotalNumTrisAtPrep() : 0;
  std::vector<uint64_t> steps;
  if (lineTotal_ == 0) return steps;
  uint64_t step = 1;
  do {
    steps.push_back(step);
    coarsestStep_ = step;
    step *= 4;
  } while (lineTotal_ >= step);
  return steps;
}

void apGLMeshLinesLodRenderer::Init(apPreviewHandler* handler, const unsigned int& context,
                                    std::shared_ptr<nxScene> scene) {
  const unsigned int derived = GenerateContextID(context);
  // Old levels go first, even if the new scene yields none, and the count stays 0 until new ones
  // are registered.
  if (handler) handler->RemoveWireframeRendererForContext(derived);
  registeredLevels_ = 0;
  std::vector<std::shared_ptr<apGLMeshLinesRenderer>> levels;
  for (uint64_t step : Steps(scene)) {
    auto level = std::make_shared<apGLMeshLinesRenderer>();
    level->Init(scene, static_cast<unsigned long>(step));
    levels.push_back(std::move(level));
  }
  if (levels.empty() || !handler) return;
  // The count is taken before the vector is moved away.
  registeredLevels_ = levels.size();
  handler->AddMeshLinesRenderer(std::move(levels), derived);
}

void apGLMeshLinesLodRenderer::Init(std::shared_ptr<nxScene> scene) {
  ownLevels_.clear();
  for (uint64_t step : Steps(scene)) {
    std::unique_ptr<apGLMeshLinesRendererImpList> level(new (std::nothrow)
                                                            apGLMeshLinesRendererImpList);
    if (!level) continue;
    level->Init(scene, static_cast<unsigned long>(step));
    ownLevels_.push_back(std::move(level));
  }
}

uint64_t apGLMeshLinesLodRenderer::ChooseLevel(uint64_t lineTotal, uint64_t n, uint64_t budget) {
  for (uint64_t k = n; k-- > 0;) {
    // 4^k as a shift; k stays below 32 for any 64-bit line total.
    const uint64_t estimate = k < 32 ? lineTotal >> (2 * k) : 0;
    // Walks from the coarsest level to finer ones and returns the level just before the first that
    // is too big. Equality is too big: for 3000 lines and a budget of 750, the estimate 750 is
    // refused and level 2, with 187, is chosen.
    if (estimate >= budget) return k + 1;
  }
  return 0;
}

int apGLMeshLinesLodRenderer::Draw(apPreviewHandler* handler, const unsigned int& context,
                                   const nxView& view, unsigned char shaded, unsigned long budget) {
  if (!handler || registeredLevels_ == 0) return 0;
  const uint64_t level = ChooseLevel(lineTotal_, registeredLevels_, budget);
  // A level equal to the count means even the coarsest is over budget, so nothing is drawn.
  if (level >= registeredLevels_) return 0;
  const unsigned long index = static_cast<unsigned long>(level);
  // The context must be the one given to Init, or the derived id won't match the registered
  // levels.
  const unsigned int derived = GenerateContextID(context);
  return shaded ? handler->DrawSmoothShadedAtIndex(view, index, derived)
                : handler->DrawWireframeAtIndex(view, index, derived);
}

int apGLMeshLinesLodRenderer::Draw(const nxView& view, unsigned char shaded, unsigned long budget) {
  if (ownLevels_.empty()) return 0;
  const uint64_t level = ChooseLevel(lineTotal_, ownLevels_.size(), budget);
  if (level >= ownLevels_.size()) return 0;
  return ownLevels_[level]->Draw(view, shaded);
}
