// The noise functions' values.
#include "plugins/functionnodes/noise_functions.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "nxlib/foundation/voronoi.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface.h"

int32_t NoiseSeed(float v) {
  // The sum is taken in double because float would round it: 0.49999997f + 0.5f becomes 1 and
  // would floor to 1, while the double sum stays below 1 and gives 0. Halves go up, so 2.5 gives 3
  // and -0.5 gives 0.
  const double n = std::floor(static_cast<double>(v) + 0.5);
  // NaN must be caught first: it fails both range tests below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(n)) return 0;
  // Infinities end in these two range tests as well, so the final cast only sees values that fit.
  if (n >= static_cast<double>(std::numeric_limits<int32_t>::max()))
    return std::numeric_limits<int32_t>::max();
  if (n <= static_cast<double>(std::numeric_limits<int32_t>::min()))
    return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(n);
}

template <class Instance>
NoiseSlots<Instance>::NoiseSlots()
    : count_(nxMaxThreads()), slots_(new Slot[static_cast<size_t>(count_)]) {
  // The initialised flag stays 0 here, so this call does not count as seeding and ForThread
  // initialises again on first use.
  for (int i = 0; i < count_; ++i) slots_[i].instance.Init(false, 0);
}

template <class Instance>
Instance* NoiseSlots<Instance>::ForThread(int thread, int32_t seed) {
  if (thread < 0 || thread >= count_) {
    // The tables were sized for fewer threads than the render runs: stop in every build rather
    // than write past the table or answer a value the point does not determine.
    nxOutError("A noise function was evaluated on a thread beyond its per-thread slots");
    std::abort();
  }
  Slot& slot = slots_[thread];
  // The flag is needed for seed 0: a new slot's seed is already 0, so comparing seeds alone would
  // leave the offsets off.
  if (!slot.initialised || slot.seed != seed) {
    slot.instance.Init(true, seed);
    slot.seed = seed;
    slot.initialised = 1;
  }
  // The table keeps ownership, and a later call on this thread with another seed changes the same
  // instance, so use the result at once.
  return &slot.instance;
}

// The members are defined in this source file, so a further instance type needs its own line here
// to link elsewhere.
template class NoiseSlots<nxNoiseInst3>;
template class NoiseSlots<nxNoiseInst4>;

namespace {

// The seed's offsets are not yet in p; the noise instance or CellValue adds them afterwards.
struct NoisePoint {
  nxVector p;  // divided by the scale
  double t;    // the time input, 0 when absent
  int32_t seed;
};

// No main input: zero. Disabled: the main input's value of kind T. Else reads the position, the
// time (when the node has one), the scale and the seed in that order and evaluates.
template <class T, class Eval>
T NoiseValue(const nxShader& node, const nxShaderLink* time, const nxShaderLink& scale,
             const nxShaderLink& seed, nxShadingInterface& si, Eval eval) {
  nxShader* main = node.InputShader();
  if (!main) return T();
  if (!node.IsEnabled()) return ValueOf<T>(*main, si);
  // The position is read as a vector whatever T is; only the disabled path reads the main input as
  // T.
  NoisePoint point{main->VectorValue(si), 0.0, 0};
  // A null time means the node has no such input, while an empty link means it is not connected;
  // both leave t at 0.
  if (time)
    if (nxShader* t = LinkedShader(*time)) point.t = t->FloatValue(si);
  if (nxShader* s = LinkedShader(scale)) {
    // The position is multiplied by the reciprocal, not divided: a scale of 2 gives the factor 0.5
    // and a scale of 0 gives 1e12.
    const nxVector inverse = GuardedReciprocals(s->VectorValue(si));
    point.p = PerComponent(point.p, inverse, [](double p, double f) { return p * f; });
  }
  if (nxShader* n = LinkedShader(seed)) point.seed = NoiseSeed(n->FloatValue(si));
  return eval(point);
}

// The cellular noise's point q.
template <class T, class Eval>
T CellValue(const nxShader& node, const nxShaderLink& scale, const nxShaderLink& seed,
            nxShadingInterface& si, Eval eval) {
  return NoiseValue<T>(node, nullptr, scale, seed, si, [&eval](const NoisePoint& point) {
    // The offsets are added after scaling, so the scale does not affect them, and they apply for
    // seed 0 too.
    const nxVector q = point.p + nxNoff3(point.seed);
    const double p[3] = {q.x, q.y, q.z};
    return eval(p);
  });
}

template <class Kind>
struct Cell {
  Kind value;
  nxVector a, b;
};

template <class Kind>
Cell<Kind> Nearest(const double q[3]) {
  Cell<Kind> cell;
  nxVoronoi3<Kind>(cell.value, cell.a, cell.b, q);
  return cell;
}

template <class Kind>
Kind Smooth(const double q[3]) {
  Kind value;
  // The kernel requires these two outputs, but only the blended value is used.
  double distance = 0.0;
  nxVector offset;
  nxOldSmoothVoronoi3<Kind>(value, distance, offset, q, 64.0);
  return value;
}

float Difference(const double q[3]) {
  const Cell<double> cell = Nearest<double>(q);
  // The lengths are subtracted before narrowing, so float rounding happens once, on the
  // difference.
  return static_cast<float>(VectorLength(cell.b) - VectorLength(cell.a));
}

void DeclareNoiseLinks(nxBase& node, nxShaderLink& scale, nxShaderLink& seed) {
  DeclareOwnLinks(node, {{&scale, "scale"}, {&seed, "seed"}});
}

}  // namespace

Perlin3Scalar::Perlin3Scalar() { DeclareNoiseLinks(*this, scale, seed); }

float Perlin3Scalar::FloatValue(nxShadingInterface& si) {
  return NoiseValue<float>(*this, nullptr, scale, seed, si, [&](const NoisePoint& point) {
    // The point goes in without offsets because the instance was initialised with those of the
    // seed; adding them here would apply them twice.
    return static_cast<float>(slots_.ForThread(si.Thread(), point.seed)->Noise(point.p, 0.0));
  });
}

Perlin4Scalar::Perlin4Scalar() {
  DeclareOwnLinks(*this, {{&time, "time"}, {&scale, "scale"}, {&seed, "seed"}});
}

float Perlin4Scalar::FloatValue(nxShadingInterface& si) {
  return NoiseValue<float>(*this, &time, scale, seed, si, [&](const NoisePoint& point) {
    return static_cast<float>(slots_.ForThread(si.Thread(), point.seed)->Noise(point.p, point.t));
  });
}

// The expression is variadic so that it may contain commas, and it must call its point q, the name
// of the lambda's parameter.
#define VORONOI(Class, Kind, Value, ...)                                                           \
  Class::Class() { DeclareNoiseLinks(*this, scale, seed); }                                        \
  Kind Class::Value(nxShadingInterface& si) {                                                      \
    return CellValue<Kind>(*this, scale, seed, si, [](const double q[3]) { return __VA_ARGS__; }); \
  }                                                                                                \
  FUNCTIONNODES_DEFINE_FACTORY(Class)

VORONOI(Voronoi3CellScalar, float, FloatValue, static_cast<float>(Nearest<double>(q).value))
VORONOI(Voronoi3CellColour, nxFCol, FColValue, Nearest<nxFCol>(q).value)
VORONOI(SmoothVoronoi3CellScalar, float, FloatValue, Smooth<float>(q))
VORONOI(SmoothVoronoi3CellColour, nxFCol, FColValue, Smooth<nxFCol>(q))
VORONOI(Voronoi3DiffScalar, float, FloatValue, Difference(q))
VORONOI(Voronoi3AVector, nxVector, VectorValue, Nearest<double>(q).a)
VORONOI(Voronoi3BVector, nxVector, VectorValue, Nearest<double>(q).b)

#undef VORONOI

FUNCTIONNODES_DEFINE_FACTORY(Perlin3Scalar)
FUNCTIONNODES_DEFINE_FACTORY(Perlin4Scalar)
