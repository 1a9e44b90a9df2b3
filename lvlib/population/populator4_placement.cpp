// The per-cell placement rule of a population.
#include "lvlib/population/populator4_placement.h"

#include <algorithm>
#include <cmath>

#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_thread_manager.h"
#include "nxlib/accel/object_sampler.h"
#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/shader.h"

namespace {

constexpr double kDegreesToRadians = 0.017453292519943278;
constexpr double kRadiansToDegrees = 57.29577951308238;

// Scales v to length 1 without dividing by zero. A vector no longer than 1e-12 is multiplied by
// 1e12 instead, so zero stays zero and the result may be shorter than 1.
nxVector GuardedUnit(const nxVector& v) {
  const double length = v.Length();
  return v * (length > 1e-12 ? 1.0 / length : 1e12);
}

// Sets every position and normal of the state together, so no shader sees a value left from an
// earlier use of it.
void SetShadingPoint(nxRenderState& state, const nxVector& p, const nxVector& n) {
  state.P = state.Pg = state.Ph = state.Ptg = state.Pt = p;
  state.N = state.Ng = state.Ni = state.Nt = n;
}

}  // namespace

Populator4CellSample Populator4SampleCell(const Populator4GlobalThreadData& data, uint32_t seed,
                                          uint32_t cellA, uint32_t cellB, nxRenderState& state,
                                          bool recompute) {
  const Populator4& node = *data.node;
  const Populator4Settings& s = node.Settings();
  nxMersenneTwister mt;
  // Seeding anew for each cell makes the result independent of the order in which cells are
  // handled. The order of the draws below is therefore fixed: adding, moving or skipping one
  // changes existing populations.
  mt.sgenrand(seed);
  // Dividing by 2^32 - 1 makes both 0.0 and 1.0 possible results.
  auto draw = [&mt]() { return static_cast<double>(mt.genrand()) / 4294967295.0; };

  Populator4CellSample out;
  const double d1 = draw();  // scale
  const double d2 = draw();  // jitter along b
  const double d3 = draw();  // jitter along a

  // For length 100, spacing 10 and cell 3 the centre is 30 - 50 = -20; with d3 = 0.75 and
  // randomness 1 the jitter adds 2.5, giving -17.5.
  nxVector p(static_cast<double>(cellA) * data.spacingA - 0.5 * s.areaLengthA +
                 (d3 - 0.5) * data.spacingA * s.randomness.x,
             0.0,
             static_cast<double>(cellB) * data.spacingB - 0.5 * s.areaLengthB +
                 (d2 - 0.5) * data.spacingB * s.randomness.y);
  const bool sampleBefore = s.sampleBeforeTransform != 0;
  // The area transform is applied exactly once, either here before sampling or at the end to the
  // sampled point.
  if (!sampleBefore) p = node.AreaTransform().Point(p);
  SetShadingPoint(state, p, nxVector(0.0, 1.0, 0.0));

  if (s.sitOnTerrain) {
    if (data.planetShader) data.planetShader->Displace(state.ShadingInterface());
    if (data.terrainShader) data.terrainShader->Displace(state.ShadingInterface());
  }
  out.canHold = true;
  if (s.sitOnObject) {
    // The area's up direction in world space: (0, 1, 0) through the inverse matrix's transpose.
    const nxMatrix4x4<double>& inv = data.areaInverse.m;
    const nxVector up = GuardedUnit(nxVector(inv.m[1][0], inv.m[1][1], inv.m[1][2]));
    // Replaces normals that the terrain step may have set, so the sampler starts from the area's
    // own up direction.
    state.N = state.Ng = state.Nt = up;
    if (data.objectSampler) out.canHold = data.objectSampler->Displace(state);
    // A cancelled generation places nothing more on the object, whether or not it was hit.
    if (out.canHold && data.manager && data.manager->IsCancelled()) out.canHold = false;
  }
  draw();  // d4 to d6 keep the sequence of older populations
  draw();
  draw();

  const nxVector n = state.N;
  // Cosine falls as slope grows, so a small n.y means steep: with a minimum of 45 degrees the
  // limit is 0.7071, and a 60 degree normal with n.y 0.5 leans.
  if ((out.canHold || recompute) && s.leanToTerrainNormal && s.leanEffect != 0.0 &&
      data.minLeanCosine >= n.y) {
    const double range = data.fullLeanSlope - data.minLeanSlope;
    double t = 1.0;
    // With equal or reversed slope limits t stays 1, a full lean, and the division by zero is
    // avoided.
    if (range > 0.0)
      t = std::min(1.0, (std::acos(n.y) * kRadiansToDegrees - data.minLeanSlope) / range);
    t *= s.leanEffect;
    out.up = GuardedUnit(n * t + nxVector(0.0, 1.0, 0.0) * (1.0 - t));
  }

  const double d7 = draw();
  out.densityDraw = draw();
  const double d9 = draw();
  out.rotationYDegrees = d7 * (data.rotationMax - data.rotationMin) + data.rotationMin;
  out.rotationY = out.rotationYDegrees * kDegreesToRadians;
  // The 0.01 keeps a draw of 1.0 in range: three scenes give floor(2.99) = 2, where a plain 3
  // would be one past the last. Without scenes a nonzero draw gives -1.
  out.variation = static_cast<int32_t>(std::floor(d9 * (node.NumVariationScenes() - 0.01)));
  out.scale = static_cast<float>(d1 * (data.scaleMax - data.scaleMin) + data.scaleMin);
  out.position = sampleBefore ? node.AreaTransform().Point(state.P) : state.P;
  return out;
}

bool Populator4PlaceCell(const Populator4GlobalThreadData& data, uint32_t id, uint32_t seed,
                         uint32_t cellA, uint32_t cellB, nxRenderState& state,
                         Populator4Instance& out) {
  const Populator4CellSample cell = Populator4SampleCell(data, seed, cellA, cellB, state, false);
  if (!cell.canHold) return false;
  const Populator4& node = *data.node;
  const Populator4Settings& s = node.Settings();

  out.id = id;
  out.variation = cell.variation;
  out.scale = cell.scale;
  Populator4::BuildInstanceMatrix(
      nxFVector(cell.position), nxFVector(cell.scale, cell.scale, cell.scale),
      nxFVector(0.0f, static_cast<float>(cell.rotationY), 0.0f), nxFVector(cell.up), out.matrix);
  node.CalcInstanceBoundingBox(out);

  // Tests the position alone, so an instance whose box reaches over the edge is kept.
  if (!node.IsInsideArea(cell.position, data.areaInverse)) return false;
  if (data.clipView) {
    const nxBoundingBox box(nxVector(out.boxMin[0], out.boxMin[1], out.boxMin[2]),
                            nxVector(out.boxMax[0], out.boxMax[1], out.boxMax[2]));
    if (data.clipView->BoxVisibility(box) == 0) return false;
  }
  // Luminance in single precision; without a density shader every cell passes.
  float density = 1.0001f;
  if (data.densityShader) {
    const nxFCol c = state.CallShaderCd(data.densityShader, true, nullptr, nullptr);
    // The weights add up to 1.0001, so white exceeds even a draw of 1.0.
    if (s.invertDensityShader)
      density = 0.2125f * (1.0f - c.r) + 0.7152f * (1.0f - c.g) + 0.0724f * (1.0f - c.b);
    else
      density = 0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b;
  }
  // The strict comparison rejects black even when the draw is 0.
  return density > cell.densityDraw;
}
