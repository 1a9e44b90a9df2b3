// Populator3's population: the variations, the jittered grid stood on planet and terrain, lean,
// camera clipping, density thinning and the instance records.
#include <cmath>
#include <cstdio>
#include <limits>
#include <new>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"
#include "plugins/corenodes/objects/populator3.h"
#include "plugins/corenodes/objects/populator3_cell_draws.h"

namespace {

// Fills a populator's instance records and reports whether the result is complete.
// PopulateIfNecessary checks the inputs, resolves the shaders and the planet and prepares one
// scene per variation; Place then walks the grid, takes the random draws of each cell, displaces
// its point and writes a record through CalcTransformMatrix and CalcBounds. The scenes must exist
// before Place runs, because CalcBounds looks one up by the record's variation. Place advances the
// kept count in its caller's variable, and that count becomes instanceCount_, the limit for later
// reads.
constexpr double kDegToRad = 0.017453292519943278;
constexpr double kRadToDeg = 57.29577951308238;
// The single-precision 1.0001: above every draw, so every instance is kept.
constexpr float kKeepAll = 1.0001f;
// The kept count ends in the 32-bit instanceCount_ and is printed with %d, so a grid may hold at
// most 2147483647 cells.
constexpr int64_t kMaxCells = std::numeric_limits<int32_t>::max();

// Maps a 32-bit draw onto 0 to 1 with both ends included: 4294967295 gives exactly 1.0, which the
// formulas using it have to allow for.
double U(uint64_t r) { return static_cast<double>(r) / 4294967295.0; }

// Holds the divisor at a magnitude of at least 1e-12 and keeps its sign: 1e-13 becomes 1e-12,
// -1e-13 becomes -1e-12 and 0 becomes 1e-12.
double GuardedDivisor(double y) {
  if (std::fabs(y) > 1e-12) return y;
  return y >= 0.0 ? 1e-12 : -1e-12;
}

// ceil(sqrt(size / spacing)), at least 1 (a negative or not-a-number root counts as below 1).
double GridSide(double size, double spacing) {
  // This is the number of tiles along a side and also of cells along a tile, so the side has its
  // square: 1000 / 30 = 33.3 has the root 5.77, which gives 6 and so 36 cells.
  const double n = std::ceil(std::sqrt(size / GuardedDivisor(spacing)));
  return n >= 1.0 ? n : 1.0;
}

// The node's own destruction of the sphere shader on every way out of a run.
struct SphereShaderHolder {
  nxBase* node = nullptr;
  ~SphereShaderHolder() { Release(); }
  void Release() {
    if (node) nxDestroyObject(node);
    // Clearing the pointer lets the destructor follow an explicit Release without destroying the
    // node twice.
    node = nullptr;
  }
};

}  // namespace

// An index from instanceCount_ up gets a default box, because the slot after the last kept record
// may still hold the data of a dropped cell.
nxBoundingBox Populator3::ParticleBoundingBox(int64_t k) const {
  const PopulatorParticle3* record = k < instanceCount_ ? ParticleData(k) : nullptr;
  return record ? ::ParticleBoundingBox(*record) : nxBoundingBox();
}

// Builds a row-major matrix whose columns are the scaled X, Y and Z axes and the position, with u
// as Y. X and Z come from cross products, so the axes are perpendicular but not normalised: u =
// (0.6, 0.64, 0.48) gives X the length sqrt(0.36 + 0.4096) = 0.877 times s.
void Populator3::CalcTransformMatrix(PopulatorParticle3& record, const nxFVector& p, float s,
                                     float rotation, const nxFVector& u) {
  const float ux = u.x, uy = u.y, uz = u.z;
  float X[3], Y[3], Z[3];
  if (std::fabs(ux) + std::fabs(uz) <= 1e-6f) {
    X[0] = s, X[1] = 0.0f, X[2] = 0.0f;
    Y[0] = 0.0f, Y[1] = s, Y[2] = 0.0f;
    Z[0] = 0.0f, Z[1] = 0.0f, Z[2] = s;
  } else {
    Y[0] = ux * s, Y[1] = uy * s, Y[2] = uz * s;
    // The larger horizontal component picks the frame, so that no axis collapses. For u = (0, 0,
    // 1) this first form would make X zero, while the second gives X = (1, 0, 0) and Z = (0, -1,
    // 0). The scale enters after the products, once per entry, and so is not squared.
    if (std::fabs(ux) > std::fabs(uz)) {
      X[0] = uy * s, X[1] = -ux * s, X[2] = 0.0f;
      Z[0] = -ux * uz * s, Z[1] = -uy * uz * s, Z[2] = (ux * ux + uy * uy) * s;
    } else {
      X[0] = (uy * uy + uz * uz) * s, X[1] = -ux * uy * s, X[2] = -ux * uz * s;
      Z[0] = 0.0f, Z[1] = -uz * s, Z[2] = uy * s;
    }
  }
  const nxMatrix4x4<float> frame(X[0], Y[0], Z[0], p.x,  //
                                 X[1], Y[1], Z[1], p.y,  //
                                 X[2], Y[2], Z[2], p.z,  //
                                 0.0f, 0.0f, 0.0f, 1.0f);
  // The turn stands on the right, so it acts on the instance's own coordinates first and spins it
  // about its leaning up axis, not about the world's y axis.
  const nxMatrix4x4<float> m = nxMatrix4x4<float>::Mul(frame, nxRotateY(rotation).m);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) record.matrix[4 * r + c] = m.m[r][c];
}

void Populator3::CalcBounds(PopulatorParticle3& record) const {
  // The record's variation and matrix must be set before this call: the box is that variation's
  // scene box moved by that matrix.
  const nxBoundingBox local =
      instanceScenes_[static_cast<size_t>(record.variation)]->BoundingBoxT();
  // The corners only go forward, so the record's matrix is widened without inverting it.
  nxMatrix4x4<double> m;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m.m[r][c] = record.matrix[4 * r + c];
  const nxBoundingBox box = nxTransform<double>(m, m).BoundingBox(local);
  record.boundsMin[0] = static_cast<float>(box.min.x);
  record.boundsMin[1] = static_cast<float>(box.min.y);
  record.boundsMin[2] = static_cast<float>(box.min.z);
  record.boundsMax[0] = static_cast<float>(box.max.x);
  record.boundsMax[1] = static_cast<float>(box.max.y);
  record.boundsMax[2] = static_cast<float>(box.max.z);
}

void Populator3::ReleaseVariations() {
  instanceScenes_.clear();
  lodRenderers_.clear();
  variationCount_ = 0;
  // The records name scenes that are gone: no instance may be read until a population succeeds.
  instanceCount_ = 0;
}

// Returns true for a population that is valid or was rebuilt. Failures up to the density shader
// leave the earlier scenes and instances in place; after ReleaseVariations a failure leaves none,
// except that running out of record memory keeps what was placed. needsPopulate_ stays true on a
// failure, so the next call tries again.
bool Populator3::PopulateIfNecessary() {
  // 1. The clipping camera follows the project's active camera, even for a valid population.
  nxView* clipView = nullptr;
  if (clipToCamera_ && Root() != this) {
    if (auto* project = dynamic_cast<apProject*>(Root())) {
      nxBase* camera = project->PActiveCameraNode();
      if (camera) {
        if (auto* viewObject = dynamic_cast<apViewObject*>(camera)) clipView = viewObject->View();
        // The link is written just when it differs from the active camera. A changed link makes a
        // valid population rebuild, so this has to happen before needsPopulate_ is tested.
        if (Resolve(clippingCamera_) != camera) SetParam("clipping_camera", camera->Name(), this);
      } else if (Resolve(clippingCamera_)) {
        SetParam("clipping_camera", nxString(), this);
      }
    }
  }
  // 2.
  if (!needsPopulate_) return true;

  // 3. Spacing, and a grid whose cells the 32-bit record numbers can count.
  nxErrorWarningData errorData;
  errorData.node = this;
  if (objectSpacingXZ_.x <= 0.0 || objectSpacingXZ_.y <= 0.0) {
    nxError(Name() + " has an object spacing that is 0 or smaller. Population will not take place.",
            &errorData);
    return false;
  }
  const double na = GridSide(areaSize_.x, objectSpacingXZ_.x);
  const double nb = GridSide(areaSize_.y, objectSpacingXZ_.y);
  // Formed in double because the product can pass the range of int64_t, in which Place computes it
  // after this check. With na = nb = 10 it is 100 * 100 = 10000.
  const double cells = (na * nb) * (na * nb);
  if (!(cells <= static_cast<double>(kMaxCells))) {
    nxError(Name() +
                " has an object spacing that is too small for its area. Population will not "
                "take place.",
            &errorData);
    return false;
  }

  // 4.
  unsigned int progress = 0;
  // A false answer does not end the run: the variations are still prepared and Place returns at
  // once, which leaves a valid population without instances.
  const bool goOn = ReportProgress(progress, "Populator: Creating Instances", 0.0f, -1.0f);
  auto finalProgress = [&] { ReportProgress(progress, nxString(), 1.0f, -1.0f); };

  // 5. Density shader.
  if (useDensityShader_) {
    // Resolved before the old scenes are released, so a missing shader does not cost the earlier
    // instances.
    nxBase* node = Resolve(densityShader_);
    densityShaderNode_ =
        node && node->IsTrue("is_shader") ? dynamic_cast<nxShader*>(node) : nullptr;
    if (!densityShaderNode_) {
      finalProgress();
      return false;
    }
  }

  // 6. Planet and terrain.
  SphereShaderHolder sphere;
  nxShader* terrain = nullptr;
  if (sitOnTerrain_) {
    nxBase* planet = Resolve(planet_);
    if (planet && planet->IsTrue("is_planet")) {
      // The planet's curvature comes from a temporary sphere shader that is given the planet's
      // centre and radius. Without a planet the pointer stays null and Place skips that step.
      sphere.node = nxCreateObject(nxString("sphere_geometry_shader"), this, 0);
      if (sphere.node) {
        nxVector centre;
        double radius = 0.0;
        planet->GetParam("centre", centre, nullptr);
        planet->GetParam("radius", radius, nullptr);
        sphere.node->SetParam("centre", centre, this, true);
        sphere.node->SetParam("radius", radius, this, true);
      }
    }
    terrain = dynamic_cast<nxShader*>(Resolve(terrainShader_));
  }
  nxShader* sphereShader = dynamic_cast<nxShader*>(sphere.node);

  // 7. Variations.
  nxSceneMaker* maker = nullptr;
  if (objectMaker_.LinkString().Length() != 0) {
    nxBase* node = NodeByPath(objectMaker_.LinkString());
    if (node && node->IsTrue("is_scene_maker")) maker = dynamic_cast<nxSceneMaker*>(node);
  }
  int variations = 1;
  // A maker that counts 0 or fewer variations still gets one scene, so the variation index 0 stays
  // valid.
  if (maker && maker->SupportsVariations()) variations = std::max(1, maker->NumVariations());
  SetParam("unique_variations", variations, this, true);

  // 8 and 9.
  ReleaseVariations();
  try {
    instanceScenes_.resize(static_cast<size_t>(variations));
    lodRenderers_.resize(static_cast<size_t>(variations));
    for (auto& renderer : lodRenderers_) renderer = std::make_unique<apGLMeshLinesLodRenderer>();
    variationCount_ = variations;
  } catch (const std::bad_alloc&) {
    nxError("Populator: Unable to allocate scene data for unique variations!");
    finalProgress();
    sphere.Release();
    ReleaseVariations();
    return false;
  }

  // 10. One prepared scene per variation, its triangles largest first for the level of detail.
  auto fail = [&] {
    finalProgress();
    sphere.Release();
    ReleaseVariations();
    return false;
  };
  for (int j = 0; j < variations; ++j) {
    auto scene = std::make_shared<nxScene>();
    instanceScenes_[static_cast<size_t>(j)] = scene;
    if (!scene->Init()) return fail();
    // Without a maker the scene stays empty and unprepared, but it is still sorted and counted,
    // and instances of it are placed.
    if (maker) {
      maker->SetCurrentVariation(j);
      const bool made = maker->Make(*scene, kContextPopulationVariation);
      // Reset before the result is looked at, so the maker is back on variation 0 after a failed
      // Make too.
      maker->SetCurrentVariation(0);
      if (!made) return fail();
      scene->PrepForRender();
    }
    scene->SortElements(nxVector(0, 1, 0), true);
    LV2SendMessageToCore(this, kPreviewObjectsChangedMessage, static_cast<nxBase*>(this));
  }

  // 11.
  instanceBlocks_.Reset();
  if (!instanceBlocks_.HasTable()) {
    nxError("Populator: Unable to allocate scene data for unique variations!");
    return fail();
  }

  // 12.
  int64_t kept = 0;
  const bool placed = Place(progress, !goOn, sphereShader, terrain, clipView, kept);
  char count[32];
  std::snprintf(count, sizeof(count), "%d", static_cast<int>(kept));
  if (placed) {
    nxOutMsg(nxString(count) + " objects " + "created by Populator \"" + Name() + "\"");
    ReportProgress(progress, "Populator: Done", 1.0f, -1.0f);
  } else {
    // Out of memory for the records: the instances placed so far stay for the preview, but the
    // population is not complete, so it stays invalid and the caller is told it failed.
    nxError(Name() + " ran out of memory for its instance records after " + count +
                " objects. The population is incomplete.",
            &errorData);
    finalProgress();
  }
  sphere.Release();
  // ReleaseVariations left this at 0; setting it after Place makes the new records readable once
  // their scenes and matrices are in place.
  instanceCount_ = static_cast<int32_t>(kept);
  needsPopulate_ = !placed || repopulateEveryFrame_ != 0;
  billboardStates_.clear();
  lastBillboardCheck_.AddTime(-1, nxTimebaseMinutes);
  nxRequest3DPreviewUpdate();
  return placed;
}

// Returns false for one reason, a record that could not be allocated; a stop returns true with the
// instances kept so far. Spacing and cell limit must have been checked before, since the grid is
// counted here in integers.
bool Populator3::Place(unsigned int& progress, bool stopped, nxShader* sphere, nxShader* terrain,
                       nxView* clipView, int64_t& kept) {
  kept = 0;
  if (stopped) return true;
  const nx2Vector s = objectSpacingXZ_, A = areaSize_, R = randomness_;
  const int64_t na = static_cast<int64_t>(GridSide(A.x, s.x));
  const int64_t nb = static_cast<int64_t>(GridSide(A.y, s.y));
  const int64_t total = (na * nb) * (na * nb);
  const double scaleLo = std::min(minimumScale_, maximumScale_);
  const double scaleHi = std::max(minimumScale_, maximumScale_);
  const double rotLo = std::min(minimumYRotation_, maximumYRotation_);
  const double rotHi = std::max(minimumYRotation_, maximumYRotation_);
  const double cosMinLean = std::cos(slopeOfMinLean_ * kDegToRad);
  const bool sampleBefore = sampleBeforeTransform_ != 0;

  nxRenderState state(nullptr, nullptr);
  nxShadingInterface& si = state.ShadingInterface();
  int64_t n = 0;
  // Cells are visited tile by tile: with na = 10, ta = 1 and i = 0 give a = 10. The number n
  // follows this order and is added to the seed, so another loop order would give the cells other
  // draws.
  for (int64_t tb = 0; tb < nb; ++tb) {
    for (int64_t ta = 0; ta < na; ++ta) {
      char text[64];
      std::snprintf(text, sizeof(text), "%d", static_cast<int>(kept));
      const float fraction = static_cast<float>(n) / static_cast<float>(total);
      // A stop is accepted between tiles; a tile once begun is finished.
      if (!ReportProgress(progress,
                          nxString("Populator: Creating Instances, ") + text + " so far...",
                          fraction, -1.0f))
        return true;
      for (int64_t k = 0; k < nb; ++k) {
        const int64_t b = tb * nb + k;
        for (int64_t i = 0; i < na; ++i, ++n) {
          const int64_t a = ta * na + i;
          // Every cell draws from a generator of its own, so no cell depends on another.
          // The same draws as an nxMersenneTwister seeded with seed + n (32-bit sum).
          Populator3CellDraws mt(static_cast<uint32_t>(seed_) + static_cast<uint32_t>(n));
          const uint64_t r1 = mt.Next(), r2 = mt.Next(), r3 = mt.Next();
          const double x = (a * s.x - 0.5 * A.x) + (U(r3) - 0.5) * s.x * R.x;
          const double z = (b * s.y - 0.5 * A.y) + (U(r2) - 0.5) * s.y * R.y;
          const nxVector local(x, 0.0, z);
          const nxVector sample = sampleBefore ? local : areaTransform_.Point(local);
          // Set anew for each cell, because the displacement below works on this same shading
          // point.
          si.P() = si.Pg() = si.Ph() = si.Pt() = sample;
          si.N() = si.Ng() = si.Nt() = nxVector(0, 1, 0);
          if (sphere) sphere->Displace(si);
          if (terrain) terrain->Displace(si);
          // Draws 4 to 6 are passed over so that the next three calls give draws 7 to 9.
          mt.Next(), mt.Next(), mt.Next();

          nxVector up(0, 1, 0);
          const double d = si.Ng().Dot(si.N());
          if (leanToTerrainNormal_ && leanEffect_ != 0.0 && !(d > cosMinLean)) {
            const double D = slopeOfFullLean_ - slopeOfMinLean_;
            // A full slope at or below the minimum would make the divisor zero or negative, so the
            // lean is then complete at once.
            const double f =
                D <= 0.0 ? 1.0 : std::min(1.0, (std::acos(d) * kRadToDeg - slopeOfMinLean_) / D);
            const double w = f * leanEffect_;
            const nxVector& N = si.N();
            // Blends straight up with the normal by the weight w. A slope of 60 between 45 and 90
            // with an effect of 0.5 gives f = 1/3 and w = 1/6, so N = (0.866, 0.5, 0) yields v =
            // (0.144, 0.917, 0).
            const nxVector v(w * N.x, (1.0 - w) + w * N.y, w * N.z);
            const double length = v.Length();
            up = length > 1e-12 ? v * (1.0 / length) : v * 1e12;
          }
          const uint64_t r7 = mt.Next(), r8 = mt.Next(), r9 = mt.Next();
          // Taking 0.01 off keeps the highest draw in range: for 3 variations 2.99 * 1.0 has the
          // floor 2, not 3.
          const int32_t variation =
              static_cast<int32_t>(std::floor((variationCount_ - 0.01) * U(r9)));

          // The slot is numbered by kept, not by n. A cell dropped by the camera or the density
          // leaves kept as it is, so the next cell overwrites its record and the kept ones stay
          // contiguous.
          PopulatorParticle3* record = instanceBlocks_.Allocate(kept);
          if (!record) return false;
          record->scale = static_cast<float>(U(r1) * (scaleHi - scaleLo) + scaleLo);
          record->variation = variation;
          const nxVector position = sampleBefore ? areaTransform_.Point(si.P()) : si.P();
          const float angle = static_cast<float>((U(r7) * (rotHi - rotLo) + rotLo) * kDegToRad);
          CalcTransformMatrix(
              *record,
              nxFVector(static_cast<float>(position.x), static_cast<float>(position.y),
                        static_cast<float>(position.z)),
              record->scale, angle,
              nxFVector(static_cast<float>(up.x), static_cast<float>(up.y),
                        static_cast<float>(up.z)));
          CalcBounds(*record);
          if (clipView && clipView->BoxVisibility(::ParticleBoundingBox(*record)) == 0) continue;

          float value = kKeepAll;
          if (useDensityShader_) {
            const nxFCol c = state.CallShaderCd(densityShaderNode_, true, nullptr, nullptr);
            value = invertDensityShader_
                        ? 0.7152f * (1.0f - c.g) + 0.2125f * (1.0f - c.r) + 0.0724f * (1.0f - c.b)
                        : 0.7152f * c.g + 0.2125f * c.r + 0.0724f * c.b;
          }
          // The comparison is strict: a density of 0 keeps nothing, not even for a draw of 0,
          // while white weighs about 1.0001 and passes a draw of 1.0.
          if (value > U(r8)) ++kept;
        }
      }
    }
  }
  return true;
}
