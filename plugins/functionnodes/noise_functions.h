// The noise functions: seeded gradient noise in three and four dimensions and five readings of
// cellular noise, at the position of the main input.
#pragma once

#include <cstdint>
#include <memory>

#include "nxlib/foundation/noise.h"
#include "nxlib/scene/function.h"
#include "plugins/functionnodes/function_node.h"

// Every noise node divides the main input's position by its scale input (a zero component by the
// guarded reciprocal, so it maps by 1e12) and takes floor(seed + 0.5) as its seed. Absent scale,
// seed and time inputs take 1, 0 and 0 instead of passing the main input through.

// The nearest integer of v, halves rounded up; saturated to the 32-bit range, 0 for not a number.
int32_t NoiseSeed(float v);

// One initialised noise instance per render thread, so threads never share a last-cell cache and
// need no lock. Made with offsets off and seed 0; a slot is initialised with the offsets of the
// seed asked for on its thread's first call and whenever that seed changes.
template <class Instance>
class NoiseSlots {
 public:
  NoiseSlots();
  // The calling thread's instance, ready for seed. A thread index beyond the slots reports an
  // error and aborts, in every build.
  Instance* ForThread(int thread, int32_t seed);

 private:
  // A cache line each: every evaluation writes the instance's cell cache.
  struct alignas(64) Slot {
    Instance instance;
    int32_t seed = 0;  // the seed of the instance's last initialisation
    unsigned char initialised = 0;
  };
  int count_;
  std::unique_ptr<Slot[]> slots_;
};

// Noise3 of the prepared position plus the seed's offsets.
class Perlin3Scalar : public nxFloatFunction {
 public:
  Perlin3Scalar();
  float FloatValue(nxShadingInterface& si) override;

  nxShaderLink scale;
  nxShaderLink seed;

 private:
  NoiseSlots<nxNoiseInst3> slots_;
};

// Noise4 of the prepared position plus the seed's offsets, and of the time input, which is
// neither scaled nor offset.
class Perlin4Scalar : public nxFloatFunction {
 public:
  Perlin4Scalar();
  float FloatValue(nxShadingInterface& si) override;

  nxShaderLink time;
  nxShaderLink scale;
  nxShaderLink seed;

 private:
  NoiseSlots<nxNoiseInst4> slots_;
};

// The cellular readings at q, the prepared position plus the seed's offsets. They hold no state
// besides their links.
#define FUNCTIONNODES_VORONOI_CLASS(Class, Base, Kind, Value) \
  class Class : public Base {                                 \
   public:                                                    \
    Class();                                                  \
    Kind Value(nxShadingInterface& si) override;              \
    nxShaderLink scale;                                       \
    nxShaderLink seed;                                        \
  };                                                          \
  FUNCTIONNODES_DECLARE_FACTORY(Class)

// The cell values blended smoothly between neighbouring cells, falloff rate 64.
FUNCTIONNODES_VORONOI_CLASS(SmoothVoronoi3CellColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_VORONOI_CLASS(SmoothVoronoi3CellScalar, nxFloatFunction, float, FloatValue);
// The value of the nearest feature point's cell.
FUNCTIONNODES_VORONOI_CLASS(Voronoi3CellColour, nxFColFunction, nxFCol, FColValue);
FUNCTIONNODES_VORONOI_CLASS(Voronoi3CellScalar, nxFloatFunction, float, FloatValue);
// |B| - |A|: never negative, 0 where the two nearest feature points are equidistant.
FUNCTIONNODES_VORONOI_CLASS(Voronoi3DiffScalar, nxFloatFunction, float, FloatValue);
// A = q - the nearest feature point and B = q - the second nearest, in the space of q.
FUNCTIONNODES_VORONOI_CLASS(Voronoi3AVector, nxVectorFunction, nxVector, VectorValue);
FUNCTIONNODES_VORONOI_CLASS(Voronoi3BVector, nxVectorFunction, nxVector, VectorValue);

#undef FUNCTIONNODES_VORONOI_CLASS

FUNCTIONNODES_DECLARE_FACTORY(Perlin3Scalar);
FUNCTIONNODES_DECLARE_FACTORY(Perlin4Scalar);
