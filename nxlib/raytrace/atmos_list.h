// nxAtmosList, the atmosphere shaders of a scene or of one atmosphere shader, and the per-thread
// volumetric integrator nxAtomicIntegrator with its samples.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "nxlib/accel/fast_qsort.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/nodes/destruction_notifier.h"
#include "nxlib/scene/scene_group_affector.h"

class nxAtmosShader;
class nxShader;
class nxAtmosList;
class nxRenderState;
class nxShadingInterface;
class nxRenderingInterface;

struct nxAtmosSample {
  nxAtmosShader* shader = nullptr;
  nxVector position;
  uint64_t shaderWord1 = 0;
  uint64_t shaderWord2 = 0;
  int32_t shaderIndex = 0;
  nxFCol direct;
  nxFCol indirect;
  nxFCol opacity;
  nxFCol alpha;
  nxFCol transmittance{1.0f, 1.0f, 1.0f};
  int32_t kind = 0;  // 1: a cloud sample
  bool holdout = false;
};

// One per thread slot and ray recursion depth; used without locks by its thread.
class nxAtomicIntegrator {
 public:
  static constexpr int kMaxSamples = 16384;
  // The sample arrays start with this many places and double up to kMaxSamples: a frame keeps
  // an integrator for every thread and ray depth, and each holds what its longest ray needed.
  static constexpr int kFirstSamples = 256;

  explicit nxAtomicIntegrator(nxAtmosList& list);
  ~nxAtomicIntegrator();
  nxAtomicIntegrator(const nxAtomicIntegrator&) = delete;
  nxAtomicIntegrator& operator=(const nxAtomicIntegrator&) = delete;

  // Null when the ray has all the samples it may have. Inline: a ray adds one per step.
  nxAtmosSample* AddSample(nxAtmosShader* shader, const nxVector& position) {
    if (sampleCount_ >= sampleCapacity_ && !MakeRoom()) return nullptr;
    nxAtmosSample& sample = samples_[sampleCount_++];
    sample.shader = shader;
    sample.position = position;
    sample.holdout = currentMode_ != 2;
    return &sample;
  }
  void Shade(nxRenderState& state);
  // The samples the arrays hold places for.
  int SampleCapacity() const { return sampleCapacity_; }

 private:
  friend class nxAtmosList;
  void ResizeShaderData();
  void GrowSamples();
  // Grows the arrays for one more sample; false, with one warning, when they are full.
  bool MakeRoom();

  nxAtmosList* list_;
  std::unique_ptr<void*[]> shaderData_;
  int32_t shaderDataCount_ = 0;
  std::unique_ptr<nxAtmosSample[]> samples_;
  std::unique_ptr<nxTaggedSortElmt[]> sortKeys_;
  int32_t sampleCount_ = 0;
  int32_t sampleCapacity_ = 0;
  int32_t currentMode_ = 2;
  bool currentReflections_ = true;
  bool currentShadows_ = true;
  bool warnOverflow_ = true;
  bool warnUnsorted_ = true;
};

class nxAtmosList : public nxDependant {
 public:
  static constexpr int kDepths = 16;

  nxAtmosList();
  ~nxAtmosList() override;
  nxAtmosList(const nxAtmosList&) = delete;
  nxAtmosList& operator=(const nxAtmosList&) = delete;

  void OnDestructionNotifierPreDestroy(const nxDestructionNotifier* notifier) override;

  bool Add(nxAtmosShader* shader, const nxSceneGroupAffector& affector);
  // Adds every atmosphere shader of shader's main-input chain.
  bool AddShaderChain(nxShader* shader, const nxSceneGroupAffector& affector);
  void CallOnAddToRender(nxRenderingInterface& ri);
  // Integrates the render state's Eye-to-P segment; false for a depth or thread beyond the table.
  bool Shade(nxShadingInterface& si);

  int NumShaders() const { return static_cast<int>(shaders_.size()); }
  nxAtmosShader* Shader(int i) const { return shaders_[static_cast<size_t>(i)]; }
  const nxSceneGroupAffector& Affector(int i) const { return affectors_[static_cast<size_t>(i)]; }

 private:
  std::vector<nxAtmosShader*> shaders_;
  std::vector<nxSceneGroupAffector> affectors_;
  std::unique_ptr<std::unique_ptr<nxAtomicIntegrator>[]> integrators_;
  int32_t threadCount_;
  int32_t integratorSlots_;
};
