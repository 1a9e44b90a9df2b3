// Populator4: generation of the instances, the instance matrix and box, and one cell's
// recomputation for editing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/planet_lookup.h"
#include "lvlib/app/project.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_placement.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_thread_manager.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/accel/object_sampler.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/scene.h"
#include "nxlib/scene/shader.h"

namespace {

namespace text {
constexpr char kCreating[] = "Populator: Creating Instances";
constexpr char kSettingUp[] = "Populator: Setting up instances";
constexpr char kDone[] = "Populator: Done";
constexpr char kSpacingTooSmall[] =
    " has an object spacing that is 0 or smaller. Population will not take place.";
constexpr char kGridTooLarge[] =
    " has an object spacing that is too small for its area. Population will not take place.";
constexpr char kThreadsRefused[] =
    " could not start its placement threads. Population will not take place.";
constexpr char kAllocationFailed[] =
    "Populator: Unable to allocate scene data for unique variations!";
constexpr char kObjectsCreated[] = " objects ";
constexpr char kCreatedBy[] = "created by Populator ";
}  // namespace text

constexpr double kDegreesToRadians = 0.017453292519943278;
// The main thread's longest pause between two polls of the placement run.
constexpr auto kPollPause = std::chrono::milliseconds(75);

void ReportError(Populator4* node, const nxString& message) {
  nxErrorWarningData record;
  record.node = node;
  nxError(message, &record);
}

// The populations whose variation scenes this thread is making, outermost first. A link made
// while its target was still missing escapes the cycle test of the links, and a maker that makes
// another node's objects is no link at all, so the makers themselves are watched.
thread_local std::vector<const Populator4*> tMakingScenes;

// Keeps the stack balanced on every way out of MakeVariationScenes. Copying is disabled because a
// second destructor would pop another population's entry.
class MakingScenes {
 public:
  explicit MakingScenes(const Populator4* node) { tMakingScenes.push_back(node); }
  ~MakingScenes() { tMakingScenes.pop_back(); }
  MakingScenes(const MakingScenes&) = delete;
  MakingScenes& operator=(const MakingScenes&) = delete;
};

}  // namespace

bool Populator4::RefusesMakerLoop() const {
  if (std::find(tMakingScenes.begin(), tMakingScenes.end(), this) == tMakingScenes.end())
    return false;
  // Say A is making scenes, its maker leads to B, and B's maker leads back to A. The stack is A, B
  // when A is asked, so B is the one closing the loop, and the report names B's "object_maker"
  // link.
  const Populator4* closing = tMakingScenes.back();
  int index = 0;
  if (closing->FindParam(index, "object_maker")) {
    const nxBase* found = closing->NodeByPath(closing->settings_.objectMaker.LinkString());
    closing->ReportCircularLink(found ? found : this, index);
  }
  return true;
}

std::optional<Populator4Grid> Populator4::GridHoldingIdentifiers() {
  const Populator4Grid grid = Grid();
  if (grid.HoldsIdentifiers()) return grid;
  // The error is reported here, so a caller that gets nullopt only has to stop.
  ReportError(this, Name() + text::kGridTooLarge);
  return std::nullopt;
}

// Ends the wait loop in PopulateIfNecessary, which listens for the manager's message with this
// method.
void Populator4::HandlePopulationCreated() { placementRunning_ = false; }

void Populator4::MakeAnchors(Anchors& anchors) {
  if (settings_.sitOnTerrain) {
    nxBase* planet = settings_.planet.LinkedNode(true);
    if (planet && planet->IsTrue("is_planet")) {
      // This sphere is a temporary object standing in for the planet, with its centre and radius
      // copied over. ReleaseAnchors has to destroy it; the terrain shader below is only borrowed
      // from its node.
      anchors.sphere = nxCreateObject(nxString("sphere_geometry_shader"), this, 0);
      if (anchors.sphere) {
        nxVector centre;
        double radius = 0.0;
        planet->GetParam("centre", centre, nullptr);
        planet->GetParam("radius", radius, nullptr);
        anchors.sphere->SetParam("centre", centre, this, false);
        anchors.sphere->SetParam("radius", radius, this, false);
      }
    }
    anchors.terrain = dynamic_cast<nxShader*>(settings_.terrainShader.LinkedNode(true));
  }
  if (settings_.sitOnObject) {
    auto* maker = dynamic_cast<nxSceneMaker*>(settings_.objectToSitOn.LinkedNode(true));
    anchors.sampler = std::make_unique<nxObjectSampler>(maker);
  }
}

// Call this only when nothing samples through thread data filled from these anchors any more,
// since that data holds plain pointers to the sphere and the sampler. A second call does nothing
// further.
void Populator4::ReleaseAnchors(Anchors& anchors) {
  if (anchors.sphere) nxDestroyObject(anchors.sphere);
  anchors.sphere = nullptr;
  anchors.sampler.reset();
}

// Copies the settings and borrows the anchors' pointers, so `anchors` must outlive the use of
// `data`. The clipping view, density shader and manager are not set here; PopulateIfNecessary adds
// them for a full run.
void Populator4::FillThreadData(Populator4GlobalThreadData& data, const Anchors& anchors) const {
  const Populator4Settings& s = settings_;
  const Populator4Grid grid = Grid();
  data.node = this;
  data.seed = static_cast<uint32_t>(s.seed);
  data.planetShader = dynamic_cast<nxShader*>(anchors.sphere);
  data.terrainShader = anchors.terrain;
  data.objectSampler = anchors.sampler.get();
  data.spacingA = s.objectSpacing.x;
  data.spacingB = s.objectSpacing.y;
  // A pair entered the wrong way round still gives a valid range: minimum 2 and maximum 0.5 become
  // 0.5 to 2. The rotations are treated alike.
  data.scaleMin = std::min(s.minimumScale, s.maximumScale);
  data.scaleMax = std::max(s.minimumScale, s.maximumScale);
  data.rotationMin = std::min(s.minimumYRotation, s.maximumYRotation);
  data.rotationMax = std::max(s.minimumYRotation, s.maximumYRotation);
  data.minLeanSlope = s.slopeOfMinLean;
  // The setting is in degrees, while std::cos takes radians: a slope of 60 gives a cosine of 0.5.
  data.minLeanCosine = std::cos(s.slopeOfMinLean * kDegreesToRadians);
  data.fullLeanSlope = s.slopeOfFullLean;
  data.areaInverse = areaTransform_.Inverse();
  data.columnsPerTile = grid.tilesA;
  data.rowsPerTile = grid.tilesB;
}

// Replaces the variation scenes with freshly made ones. Without a usable maker there is still one
// scene, left empty, so a successful run never leaves variations_ empty.
bool Populator4::MakeVariationScenes() {
  nxSceneMaker* maker = nullptr;
  if (nxBase* node = NodeByPath(settings_.objectMaker.LinkString()))
    if (node->IsTrue("is_scene_maker")) maker = dynamic_cast<nxSceneMaker*>(node);
  int count = 1;
  // A maker reporting zero or fewer variations still gets one scene.
  if (maker && maker->SupportsVariations()) count = std::max(1, maker->NumVariations());
  SetParam("unique_variations", count, this, false);

  // A failure from here on has released the scenes, so no instance may name them any more.
  auto failScenes = [&]() {
    variations_.clear();
    previewHandler_->ReleaseLodRenderers();
    variationCount_ = 0;
    // The instances carry variation numbers, so they have to go together with the scenes they
    // refer to.
    ReleaseInstanceStore();
    UpdateNumInstancesInfo();
    return false;
  };
  try {
    // Emptied first, so that resize leaves only null entries and no scene of an earlier run is
    // kept.
    variations_.clear();
    variations_.resize(static_cast<size_t>(count));
    previewHandler_->ResetLodRenderers(count);
  } catch (const std::bad_alloc&) {
    nxError(text::kAllocationFailed);
    return failScenes();
  }
  variationCount_ = count;

  // Covers the whole loop, so a maker that leads back to this node while a scene is being made can
  // be caught by RefusesMakerLoop.
  const MakingScenes making(this);
  for (int v = 0; v < count; ++v) {
    auto scene = std::make_shared<nxScene>();
    // Stored before it is filled, so failScenes releases a half-made scene along with the others.
    variations_[static_cast<size_t>(v)] = scene;
    if (!scene->Init()) return failScenes();
    if (maker) {
      maker->SetCurrentVariation(v);
      const bool made = maker->Make(*scene, nxSceneMaker::kContextPopulationVariation);
      // Put back before the result is tested, so that the maker is left at variation 0 after a
      // failure too.
      maker->SetCurrentVariation(0);
      if (!made) {
        // A variation the system refused threads for leaves this population incomplete too.
        if (scene->Incomplete()) placementRefused_ = true;
        return failScenes();
      }
      scene->PrepForRender();
      // Built here, on the main thread, so that render workers only ever read it.
      scene->BuildLegacyTriAccelerator();
    }
    scene->SortElements(nxVector(0, 1, 0), true);
    LV2SendMessageToCore(this, kPreviewObjectsChangedMessage, this);
  }
  return true;
}

// Runs on the calling thread and waits for the placement workers. The order is: checks, anchors,
// variation scenes, placement, copying into the store, stored edits. True means there was nothing
// to do or the run reached its end, even if it was stopped early; after a false return
// needsPopulation_ is not cleared.
bool Populator4::PopulateIfNecessary() {
  // Ended before the preview update is asked for, so the redraw it causes sees a settled node.
  std::optional<Populator4RedrawLocker> locker;
  locker.emplace(this);
  placementRefused_ = false;
  Populator4Settings& s = settings_;

  // The clipping view follows the project's active camera.
  const nxView* clipView = nullptr;
  // Done before the early return below, so the clipping camera link is kept up to date even when
  // no population is needed. The parameter is set only when the camera differs from the linked
  // one.
  if (s.clipToCamera) {
    if (auto* project = dynamic_cast<apProject*>(Root())) {
      nxBase* camera = project->PActiveCameraNode();
      if (camera != s.clippingCamera.LinkedNode(true))
        SetParam("clipping_camera", camera ? camera->Name() : nxString(), this);
      if (auto* viewObject = dynamic_cast<apViewObject*>(camera)) clipView = viewObject->View();
    }
  }

  if (s.useInstanceCache || !needsPopulation_) return true;

  // Tested before the grid is built from the spacing.
  if (s.objectSpacing.x <= 0.0 || s.objectSpacing.y <= 0.0) {
    ReportError(this, Name() + text::kSpacingTooSmall);
    return false;
  }
  const std::optional<Populator4Grid> held = GridHoldingIdentifiers();
  if (!held) return false;
  const Populator4Grid grid = *held;

  progressId_ = 0;
  const bool carryOn = ReportProgress(progressId_, nxString(text::kCreating), 0.0f, -1.0f);
  auto endProgress = [this]() { ReportProgress(progressId_, nxString(), 1.0f, -1.0f); };

  if (s.useDensityShader) {
    nxBase* node = NodeByPath(s.densityShader.LinkString());
    auto* shader = node && node->IsTrue("is_shader") ? dynamic_cast<nxShader*>(node) : nullptr;
    if (!shader) {
      // Only the progress has to be closed here, because the anchors have not been made yet.
      endProgress();
      return false;
    }
    densityShader_ = shader;
  }

  // The shaders placement samples look the planet up once for the whole run.
  const apPlanetLookupOnce planetOnce(this);
  Anchors anchors;
  MakeAnchors(anchors);

  if (!MakeVariationScenes()) {
    endProgress();
    ReleaseAnchors(anchors);
    return false;
  }

  // Happens only once the scenes exist; the failure path of MakeVariationScenes releases the store
  // by itself.
  ReleaseInstanceStore();
  NewBlockTable();

  auto data = std::make_shared<Populator4GlobalThreadData>();
  FillThreadData(*data, anchors);
  data->clipView = clipView;
  data->densityShader = s.useDensityShader ? densityShader_ : nullptr;
  const uint32_t tiles = grid.CellsPerTile();
  {
    // The inner block ends the manager before ReleaseAnchors runs on the normal path, so the
    // anchors outlive the workers' use of them.
    Populator4ThreadManager manager(this);
    data->manager = &manager;
    ListenTo(&manager, kPopulationCreatedMessage,
             Orvane::OVMessageRouter<Populator4>(this, &Populator4::HandlePopulationCreated));
    // Set before the start. If the finishing message came during StartPopulating, setting the flag
    // afterwards would undo HandlePopulationCreated and the loop below would never end.
    placementRunning_ = true;
    if (starterForTests_) manager.SetWorkerStarter(starterForTests_);
    if (clockForTests_) manager.SetClock(clockForTests_);
    if (!manager.StartPopulating(static_cast<int>(tiles), static_cast<unsigned>(grid.tilesA),
                                 static_cast<unsigned>(grid.tilesB), data, progressId_)) {
      // Nobody will send the finishing message now, so the flag is cleared by hand. The store was
      // already released, which is why the displayed instance count is refreshed too.
      placementRunning_ = false;
      placementRefused_ = true;
      StopListeningTo(&manager);
      ReportError(this, Name() + text::kThreadsRefused);
      UpdateNumInstancesInfo();
      endProgress();
      ReleaseAnchors(anchors);
      return false;
    }
    // Fewer workers than wanted is a warning and the run goes on; only a failed start gives up.
    if (static_cast<int>(manager.NumWorkers()) < manager.WantedWorkers()) {
      const std::string started = std::to_string(manager.NumWorkers());
      nxWarning(Name() + ": only " + started.c_str() + " of " +
                std::to_string(manager.WantedWorkers()).c_str() +
                " placement threads could be started (" + manager.RefusedBecause().c_str() +
                "); placing on " + started.c_str());
    }
    // The pause ends early with the run's last tile, so a quick placement is not held to it.
    while (placementRunning_) {
      // Waiting comes first and polling second, so tiles finished during the pause are handled
      // straight away.
      manager.WaitForTiles(kPollPause);
      manager.Poll();
    }
    StopListeningTo(&manager);

    ReportProgress(progressId_, nxString(text::kSettingUp), 0.0f, -1.0f);
    // A stop asked for when creation began takes no tile at all.
    bool more = carryOn;
    int32_t slot = 0;
    // At most one record a cell, and the cells fit the slots.
    uint64_t placed = 0;
    // The counts are summed before any tile is cleared, so SlotForWriting gets the same final
    // total on every call.
    for (uint32_t t = 0; t < tiles; ++t) placed += manager.TileInstanceCount(t);
    const auto end = static_cast<int32_t>(placed);
    // Tiles are taken in index order whichever worker finished first, so slots do not depend on
    // thread timing. A stop between tiles keeps the whole tiles already copied.
    for (uint32_t t = 0; t < tiles && more; ++t) {
      tileBoxes_.push_back(manager.TileBoundingBox(t));
      for (const Populator4Instance& record : manager.TileInstances(t)) {
        *SlotForWriting(slot, end) = record;
        idToSlot_.emplace(record.id, slot);
        ++slot;
      }
      // The records have been copied, so the tile's own memory can go before the next tile is
      // added to the store.
      manager.ClearTileInstances(t);
      // Updated before the progress report, so the count covers the tiles stored so far when
      // outside code runs.
      instanceCount_ = slot;
      if (t % 2 == 1) {
        float divisor = static_cast<float>(tiles);
        if (std::fabs(divisor) <= 1e-6f) divisor = divisor >= 0.0f ? 1e-6f : -1e-6f;
        // Reported after every second tile: with 8 tiles, t = 3 gives 2 / 8 = 0.25 and the last, t
        // = 7, gives 0.75. The final 1.0 comes with the "Done" message.
        const float fraction = static_cast<float>(t - 1) / divisor;
        more = ReportProgress(progressId_, nxString(text::kSettingUp), fraction, -1.0f);
      }
    }
    instanceCount_ = slot;
  }

  IndexPendingInstanceIds();
  // The store now holds newly generated records, so edits applied in an earlier run have to be
  // applied again.
  modificationsPending_ = true;
  ApplyInstanceModifications();

  nxString number;
  number.SetInt(instanceCount_, "%d");
  nxOutMsg(number + text::kObjectsCreated + text::kCreatedBy + "\"" + Name() + "\"");
  ReportProgress(progressId_, nxString(text::kDone), 1.0f, -1.0f);
  ReleaseAnchors(anchors);
  UpdateNumInstancesInfo();
  // With repopulation on every frame the request stays set, so the next call populates again.
  if (!s.repopulateEveryFrame) needsPopulation_ = false;
  previewHandler_->ResetBillboards();
  locker.reset();
  nxRequest3DPreviewUpdate();
  return true;
}

// Recomputes the cell behind one id from the current settings, without touching the instance
// store. The anchors are made and released on every call, and the clipping view and density shader
// are left unset.
bool Populator4::ComputeInstance(uint32_t id, nxVector& position, nxVector& rotationDegrees,
                                 nxVector& scale, nxVector& up) {
  Anchors anchors;
  MakeAnchors(anchors);
  Populator4GlobalThreadData data;
  FillThreadData(data, anchors);
  const Populator4Grid::CellPosition cell = Grid().TileAndCellOfId(id);
  {
    nxRenderState state(nullptr, nullptr);
    // Ids start at 1, so with seed 100 id 1 uses 100 and id 5 uses 104. The sum is unsigned and
    // wraps round at 32 bits.
    const uint32_t seed = static_cast<uint32_t>(settings_.seed) + id - 1u;
    const Populator4CellSample sample =
        Populator4SampleCell(data, seed, cell.cellA, cell.cellB, state, true);
    position = sample.position;
    rotationDegrees = nxVector(0.0, sample.rotationYDegrees, 0.0);
    scale = nxVector(sample.scale, sample.scale, sample.scale);
    up = sample.up;
  }
  ReleaseAnchors(anchors);
  return true;
}

// For a point the steps act from right to left: scale, rotation about z, x and y, tilt onto the
// normal, then translation. Rotations are in degrees, and those about x and z are taken with the
// opposite sign.
void Populator4::BuildInstanceMatrix(const nxFVector& p, const nxFVector& s, const nxFVector& r,
                                     const nxFVector& n, float out[16]) {
  const nxTransform<float> rotY = nxRotateY(r.y), rotX = nxRotateX(-r.x), rotZ = nxRotateZ(-r.z);
  nxTransform<float> m;
  if (std::fabs(n.x) + std::fabs(n.z) <= 0.000001f) {
    // Upright, or a normal pointing straight down: the rotations alone.
    m = rotY * rotX * rotZ;
  } else {
    // A basis whose second column is the normal; its columns stay unnormalised.
    nxFVector c0, c2;
    // Building on the larger of the two horizontal components keeps the first perpendicular from
    // vanishing. In both cases c0 x n = c2, so the basis stays right-handed: n = (0.6, 0.8, 0)
    // gives c0 = (0.8, -0.6, 0) and c2 = (0, 0, 1).
    if (std::fabs(n.x) > std::fabs(n.z)) {
      c0 = nxFVector(n.y, -n.x, 0.0f);
      c2 = nxFVector(-n.x * n.z, -n.y * n.z, n.x * n.x + n.y * n.y);
    } else {
      c2 = nxFVector(0.0f, -n.z, n.y);
      c0 = nxFVector(n.y * n.y + n.z * n.z, -n.x * n.y, -n.x * n.z);
    }
    const nxTransform<float> a(nxMatrix4x4<float>(c0.x, n.x, c2.x, 0.0f, c0.y, n.y, c2.y, 0.0f,
                                                  c0.z, n.z, c2.z, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f));
    m = a * rotY * rotX * rotZ;
  }
  const nxTransform<float> t = nxTranslate(p) * m * nxScale(s.x, s.y, s.z);
  // Written row by row, which puts the translation at 3, 7 and 11, where CalcInstanceBoundingBox
  // reads it.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out[i * 4 + j] = t.m.m[i][j];
}

bool Populator4::IsInsideArea(const nxVector& position,
                              const nxTransform<double>& inverseArea) const {
  // In the area's own space the test is a plain rectangle centred on the origin; height is
  // ignored.
  const nxVector q = inverseArea.Point(position);
  // The edge is inside within the rounding the area's transform and a drop onto an object leave
  // in a cell centre (a drop along the area's up lands 1e-14 aside): else a cell on the edge is
  // kept or lost by its last bit.
  const double slack =
      1e-12 * std::max({std::fabs(settings_.areaLengthA), std::fabs(settings_.areaLengthB), 1.0});
  // Lengths of 10 and 4 give a slack of 1e-11, so x may reach 5 + 1e-11 and z 2 + 1e-11. The floor
  // of 1.0 keeps the slack from vanishing for tiny areas.
  const double a = settings_.areaLengthA * 0.5 + slack, b = settings_.areaLengthB * 0.5 + slack;
  return -a <= q.x && q.x <= a && -b <= q.z && q.z <= b;
}

// The instance's matrix and variation must be set first. The box encloses the eight transformed
// corners of the scene's box, so for a rotated object it can be larger than the object needs.
void Populator4::CalcInstanceBoundingBox(Populator4Instance& instance) const {
  nxBoundingBox local;
  if (!variations_.empty()) {
    // An out-of-range variation falls back to the nearest scene: with three scenes, -1 uses 0 and
    // 7 uses 2.
    const size_t v = static_cast<size_t>(
        std::clamp<int32_t>(instance.variation, 0, static_cast<int32_t>(variations_.size()) - 1));
    if (variations_[v]) local = variations_[v]->BoundingBoxT();
  }
  const float* m = instance.matrix;
  for (int corner = 0; corner < 8; ++corner) {
    // The bits of `corner` choose the sides: 5 is binary 101, meaning maximum x, minimum y and
    // maximum z.
    const float x = static_cast<float>((corner & 1) ? local.max.x : local.min.x);
    const float y = static_cast<float>((corner & 2) ? local.max.y : local.min.y);
    const float z = static_cast<float>((corner & 4) ? local.max.z : local.min.z);
    const float q[3] = {m[0] * x + m[1] * y + m[2] * z + m[3],
                        m[4] * x + m[5] * y + m[6] * z + m[7],
                        m[8] * x + m[9] * y + m[10] * z + m[11]};
    for (int k = 0; k < 3; ++k) {
      // Corner 0 overwrites the old box, so values from an earlier calculation cannot widen the
      // new one.
      instance.boxMin[k] = corner == 0 ? q[k] : std::min(instance.boxMin[k], q[k]);
      instance.boxMax[k] = corner == 0 ? q[k] : std::max(instance.boxMax[k], q[k]);
    }
  }
}
