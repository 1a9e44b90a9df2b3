// nxThreadShadingSlot: the per-thread shading data that the render core shares without locks.
#pragma once

#include <memory>

#include "nxlib/foundation/ray.h"
#include "nxlib/raytrace/bsdf_medium.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/material.h"

class nxParticipatingMediumShader;
class nxTranslucentShaderForSssExit;

// A fixed-capacity stack whose storage never moves: render states keep pointers to entries.
template <class T>
class nxStack {
 public:
  explicit nxStack(int capacity);
  int Capacity() const { return capacity_; }
  int Count() const { return count_; }
  // False when the stack is full or has no storage.
  bool CanPush() const { return count_ < capacity_; }
  // The entry at the top after growing by one; only when CanPush.
  T& Push() { return entries_[count_++]; }
  void Pop() {
    if (count_ > 0) --count_;
  }
  T& operator[](int i) { return entries_[i]; }

 private:
  std::unique_ptr<T[]> entries_;
  int capacity_ = 0;
  int count_ = 0;
};

// One per thread slot; used by exactly one render thread at a time, so nothing is locked. On
// cache lines of its own: the slots sit side by side and every shading point writes its own.
class alignas(64) nxThreadShadingSlot {
 public:
  static constexpr int kBsdfStackCapacity = 128;

  nxThreadShadingSlot();
  ~nxThreadShadingSlot();
  nxThreadShadingSlot(const nxThreadShadingSlot&) = delete;
  nxThreadShadingSlot& operator=(const nxThreadShadingSlot&) = delete;

  // Stored into the slot's medium shader before a scattering point is shaded with
  // scatteringMaterial; nothing restores them.
  void SetParticipatingMedium(int mode, const nxFCol& colourA, const nxFCol& colourB);
  nxParticipatingMediumShader& MediumShader() { return *mediumShader_; }

  // Set by a caller right before one colour trace that it will scale by an absorption which is
  // exactly zero from `distance` on: a ray that ends (on a hit or not) at least that far from
  // `from` is not shaded and gives black. The trace keeps it from the traces its shading starts;
  // the caller clears it after the trace. A negative distance: every colour is wanted.
  struct ColourReach {
    nxVector from;
    double distance = -1.0;
  };
  ColourReach colourReach;
  nxIntersection currentHit;                  // the hit being shaded; shaders read it
  nxMaterial* mediumOwnerMaterial = nullptr;  // the path is inside this material's medium
  nxBsdfMedium medium;
  nxMaterial exitMaterial;        // shades where a scattered path leaves its medium
  nxMaterial scatteringMaterial;  // shades scattering points inside a medium
  float previewStepFactor = 1.0f;
  float wavelengths[3] = {500.0f, 500.0f, 500.0f};  // nanometres
  nxStack<nxBsdf> bsdfStack;

 private:
  std::unique_ptr<nxTranslucentShaderForSssExit> exitShader_;
  std::unique_ptr<nxParticipatingMediumShader> mediumShader_;
};
