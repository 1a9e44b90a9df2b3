// nxScene: life cycle, element access, fetching and building through groups.
#include "nxlib/scene/scene.h"

#include <cmath>
#include <cstdio>

#include "nxlib/foundation/console.h"
#include "nxlib/foundation/tri_normal.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/private_globals.h"

namespace {
// Builds, reads and empties a scene's element lists. An addition returns the list's new size, so
// index 1 names entry 0 and 0 is free to mean failure. Additions other than lights first ask
// CurrentChild, and while a group is open they run on that group's scene, whose own count comes
// back. Materials are kept as positions in a global store, which outlives the lists here. Init
// comes first, since it makes the atmosphere list that EndGroup fills from the closing child.
// Cleanup undoes the building and is run by both Init and the destructor.
inline constexpr char kMaxParticlesExceeded[] = "AddParticle: maximum count exceeded!";

// The point through the forward matrix in double precision, rounded to single precision; the
// projective division (1/w rounded to single) only when w is not exactly 1.
nxFVector TransformPointSingle(const nxTransform<double>& t, const nxPoint& p) {
  const double x = p.x, y = p.y, z = p.z;
  const auto& m = t.m.m;
  const float xp = static_cast<float>(m[0][0] * x + m[0][1] * y + m[0][2] * z + m[0][3]);
  const float yp = static_cast<float>(m[1][0] * x + m[1][1] * y + m[1][2] * z + m[1][3]);
  const float zp = static_cast<float>(m[2][0] * x + m[2][1] * y + m[2][2] * z + m[2][3]);
  const double w = m[3][0] * x + m[3][1] * y + m[3][2] * z + m[3][3];
  if (w == 1.0) return {xp, yp, zp};
  // Multiplying by a rounded reciprocal can differ in the last bit from dividing each coordinate.
  // With w = 2, inv is 0.5 and (2, 4, 6) becomes (1, 2, 3).
  const float inv = static_cast<float>(1.0 / w);
  return {xp * inv, yp * inv, zp * inv};
}

// Untransformed points keep their stored values; transformed ones pass through single precision
// even though the result type is nxVector.
nxVector PointVec(const nxTransform<double>& t, const nxPoint& p, bool transformed) {
  if (!transformed) return {p.x, p.y, p.z};
  return static_cast<nxVector>(TransformPointSingle(t, p));
}

// Walks the index list: stops at the first 0 or after count elements; count when complete.
template <typename Out, typename Fetch>
int FetchEach(const uint32_t* indices, Out* out, int count, Fetch fetch) {
  if (count < 1) return 0;
  // Clearing everything first gives the entries behind an early stop a defined value. With indices
  // {4, 7, 0} and count 3, out[0] and out[1] are filled, out[2] stays cleared and the result is 0,
  // so a 0 result does not mean that out is untouched.
  for (int i = 0; i < count; ++i) out[i] = Out();
  for (int i = 0; i < count; ++i) {
    if (indices[i] == 0) return 0;
    out[i] = fetch(indices[i]);
  }
  return count;
}
}  // namespace

nxScene::nxScene() : groupAffectors_(std::make_unique<nxSceneGroupAffector>()) {}

nxScene::~nxScene() {
  // Cleanup reads render_, a plain pointer, so the render must still exist here unless
  // SetRender(nullptr) was called before.
  Cleanup();
  groupAffectors_.reset();
  progenitorCache_.reset();
}

bool nxScene::Init() {
  // Starting from an emptied scene lets Init be called again on one already in use. Cleanup leaves
  // the transform and the switches alone, so they are set back here.
  Cleanup();
  transform_ = nxTransform<double>();
  allowsTriSubdivision_ = true;
  allowsOpacityShaders_ = true;
  allowedInRendersThatSubdivide_ = true;
  castsShadows_ = true;
  visibleInReflections_ = true;
  sortingBias_ = 0.0;
  SetVisibilityMode(kNxSceneVisible);
  primaryRenderMethod_ = nxSceneRenderMethod::kDefault;
  *groupAffectors_ = nxSceneGroupAffector();

  // A stand-in figure for the skeleton preview: a wavy chain of 100 joints.
  skeleton_ = std::make_unique<nxSkeleton::Skeleton>();
  int handles[100];
  for (int j = 0; j < 100; ++j) {
    const nxSkeleton::SkJoint joint = {{0.0f, static_cast<float>(0.1 * j), 0.0f,
                                        static_cast<float>(std::sin(0.2 * j)), 0.0f, 0.0f}};
    // Bones name their joints by the handles AddJoint returns, so these are kept instead of
    // assuming they equal j. Joint 5, for example, gets 0.5 as its second value and sin(1.0),
    // about 0.84, as its fourth; 100 joints need 99 bones.
    handles[j] = skeleton_->AddJoint(joint);
  }
  for (int j = 0; j < 99; ++j) {
    skeleton_->AddBone(
        {static_cast<unsigned long>(handles[j]), static_cast<unsigned long>(handles[j + 1])});
  }
  atmosList_ = std::make_unique<nxAtmosList>();
  return true;
}

bool nxScene::AtmosShade(nxRenderState& state) {
  // The list exists only between Init and Cleanup; without one nothing is shaded and the result is
  // still true.
  if (atmosList_) atmosList_->Shade(state.ShadingInterface());
  return true;
}

bool nxScene::Cleanup() {
  // Only the scene a render renders holds the render's embree scene; cleaning up another scene
  // (a child, or one merely pointing at the render) must leave the render's scene alone.
  if (render_ && render_->Scene() == this) {
    render_->ReleaseEmbreeScene();
    render_->SetScene(nullptr);
  }
  // Only this scene's references go; the entries in the global material store stay, as other
  // scenes may use them.
  materials_.clear();
  points_.clear();
  texVerts_.clear();
  normals_.clear();
  FreeParticles();
  overrideSurfaceShader_ = nullptr;
  particleInflator_ = nullptr;
  tris_.clear();
  lights_.clear();
  atmospheres_.clear();
  for (nxGeomGroup& group : groups_) {
    // Scenes attached through AddScene have ownsScene false and keep their contents; only the
    // group's reference to them is dropped.
    if (group.ownsScene && group.scene) group.scene->Cleanup();
  }
  groups_.clear();
  currentGroup_ = 0;
  backgroundMaterial_ = 0;
  sorted_ = false;
  sortedElements_.reset();
  numSortedElements_ = 0;
  preppedForRender_ = false;
  incomplete_ = false;
  FreeAccelerators();
  totalTrisAtPrep_ = 0;
  totalParticlesAtPrep_ = 0;
  renderTriCache_.reset();
  skeleton_.reset();
  atmosList_.reset();
  return true;
}

void nxScene::FreeAccelerators() {
  // A client that is also its accelerator is freed once, as the accelerator.
  auto same = [](nxAcceleratorClient* client, nxAccelerator* accelerator) {
    // dynamic_cast to void* yields the address of the complete object. Two base pointers into one
    // object can hold different addresses, so comparing them directly could miss the match and the
    // object would be deleted twice.
    return client && accelerator && dynamic_cast<void*>(client) == dynamic_cast<void*>(accelerator);
  };
  // release() gives up ownership without deleting, which leaves the accelerator pointer as the
  // sole owner.
  if (same(triAcceleratorClient_.get(), legacyTriAccelerator_.get()))
    triAcceleratorClient_.release();
  if (same(particleAcceleratorClient_.get(), particleAccelerator_.get()))
    particleAcceleratorClient_.release();
  triAcceleratorClient_.reset();
  particleAcceleratorClient_.reset();
  legacyTriAccelerator_.reset();
  particleAccelerator_.reset();
}

void nxScene::FreeParticles() {
  particleBlocks_.reset();
  numParticles_ = 0;
}

nxMaterial* nxScene::GetPMaterial(uint32_t i) const {
  return &nxGetPrivateGlobals().GetPersistentMaterial(materials_[i - 1]).material;
}

void nxScene::ReplaceMaterial(uint32_t i, const nxMaterial& material) {
  nxPersistentMaterial& entry = nxGetPrivateGlobals().GetPersistentMaterial(materials_[i - 1]);
  // The old mask is read while the temporary is built, before the assignment overwrites the entry.
  // Index i must be at least 1.
  entry = nxPersistentMaterial(material, entry.rayMask);
}

nxScene::RenderTriCache* nxScene::GetPRenderTriCache(bool create) {
  // With create false the result is null until some caller has asked for creation; the cache then
  // lasts until Cleanup.
  if (!renderTriCache_ && create) renderTriCache_ = std::make_unique<RenderTriCache>();
  return renderTriCache_.get();
}

// --- Fetching

int nxScene::GetPointVecs(const uint32_t* indices, nxVector* out, int count,
                          bool transformed) const {
  return FetchEach(indices, out, count,
                   [&](uint32_t i) { return PointVec(transform_, points_[i - 1], transformed); });
}

int nxScene::GetPointVecs(const uint32_t* indices, nxFVector* out, int count,
                          bool transformed) const {
  return FetchEach(indices, out, count, [&](uint32_t i) {
    return nxFVector(PointVec(transform_, points_[i - 1], transformed));
  });
}

int nxScene::GetHistoricPointVecs(const uint32_t* indices, PAndPHistory* out, int count,
                                  bool transformed) const {
  return FetchEach(indices, out, count, [&](uint32_t i) {
    // This method is const, so it gets the GetPPointHistory overload that falls back to the
    // current point; the non-const one does no such check. Both positions go through the present
    // transform, so the pair differs only by the movement of the point itself.
    return PAndPHistory{PointVec(transform_, points_[i - 1], transformed),
                        PointVec(transform_, *GetPPointHistory(i), transformed)};
  });
}

int nxScene::GetTexVecs(const uint32_t* indices, nxVector* out, int count) const {
  return FetchEach(indices, out, count, [&](uint32_t i) {
    const nxTexVert& t = texVerts_[i - 1];
    return nxVector(t.u, t.v, t.w);
  });
}

int nxScene::GetNormals(const uint32_t* indices, nxVector* out, int count, bool transformed) const {
  return FetchEach(indices, out, count, [&](uint32_t i) {
    const nxNormal& n = normals_[i - 1];
    if (!transformed) return nxVector(n.x, n.y, n.z);
    // Normals move by the transpose of the inverse's 3 x 3 part.
    const auto& q = transform_.mInv.m;
    const double x = n.x, y = n.y, z = n.z;
    // Reading q column by column applies the transpose, which keeps normals perpendicular under
    // uneven scaling. If x is scaled by 2, q[0][0] is 0.5, so (1, 1, 0) becomes (0.5, 1, 0) and,
    // at unit length, about (0.447, 0.894, 0).
    const float xp = static_cast<float>(q[0][0] * x + q[1][0] * y + q[2][0] * z);
    const float yp = static_cast<float>(q[0][1] * x + q[1][1] * y + q[2][1] * z);
    const float zp = static_cast<float>(q[0][2] * x + q[1][2] * y + q[2][2] * z);
    const float l = std::sqrt(xp * xp + yp * yp + zp * zp);
    // Lengths up to 1e-6 use a fixed factor, so a zero normal gives zeros and not a division by
    // zero.
    const float f = l > 1e-6f ? 1.0f / l : 1e6f;
    return nxVector(xp * f, yp * f, zp * f);
  });
}

nxVector nxScene::CalcTriNormal(const nxTri* tri, bool transformed) const {
  nxVector p[3];
  // The corners are moved first and the normal is computed from them, so no inverse matrix is
  // needed here.
  GetPointVecs(tri->points, p, 3, transformed);
  return nxTriNormal(p[0], p[1], p[2]);
}

// --- Building

std::shared_ptr<nxScene> nxScene::CurrentChild() const {
  // The shared pointer returned keeps the child alive for the length of the forwarded call.
  if (currentGroup_ == 0) return nullptr;
  return groups_[static_cast<size_t>(currentGroup_ - 1)].scene;
}

uint32_t nxScene::AddPoint(const nxPoint& p) {
  // The child runs the same test, so a group open inside it takes the point in turn. Triangles
  // look their indices up in their own scene, so those added in a group must use indices returned
  // within that group.
  if (auto child = CurrentChild()) return child->AddPoint(p);
  points_.push_back(p);
  return NumPts();
}

uint32_t nxScene::AddTexVert(const nxTexVert& t) {
  if (auto child = CurrentChild()) return child->AddTexVert(t);
  texVerts_.push_back(t);
  return NumTexVerts();
}

uint32_t nxScene::AddNormal(const nxNormal& n) {
  if (auto child = CurrentChild()) return child->AddNormal(n);
  normals_.push_back(n);
  return NumNormals();
}

uint32_t nxScene::AddTri(const nxTri& t) {
  if (auto child = CurrentChild()) return child->AddTri(t);
  tris_.push_back(t);
  return NumTris();
}

int nxScene::AllocParticleList() {
  // Replacing the table frees the old blocks with their particles. The new slots start null, and
  // AddParticle allocates each block when it first needs it.
  particleBlocks_ = std::make_unique<std::unique_ptr<nxParticle[]>[]>(kParticleBlockSlots);
  // The table is new and empty: a count kept from the old one would read blocks that are gone.
  numParticles_ = 0;
  return 1;
}

uint32_t nxScene::AddParticle(const nxParticle& p) {
  if (auto child = CurrentChild()) return child->AddParticle(p);
  if (!particleBlocks_) AllocParticleList();
  if (numParticles_ >= kMaxParticles) {
    nxOutError(kMaxParticlesExceeded);
    return 0;
  }
  const int32_t k = ++numParticles_;
  // The 1-based index is used directly, so entry 0 of block 0 stays unused. Particle 32767 is the
  // last in block 0 and 32768 the first in block 1. The maximum, 1 << 30, falls in block 32768,
  // which is why the table has 32769 slots.
  std::unique_ptr<nxParticle[]>& block = particleBlocks_[k / kParticlesPerBlock];
  if (!block) {
    block = std::make_unique<nxParticle[]>(kParticlesPerBlock);
    for (int i = 0; i < kParticlesPerBlock; ++i) {
      block[i].instance = 0;
      block[i].lastRayStamp = -1;
    }
  }
  block[k % kParticlesPerBlock] = p;
  return static_cast<uint32_t>(k);
}

uint32_t nxScene::AddLight(const nxLight& l) {
  lights_.push_back(l);
  return NumLights();
}

uint32_t nxScene::AddAtmosphere(nxShader* shader) {
  if (!shader) return 0;
  if (auto child = CurrentChild()) return child->AddAtmosphere(shader);
  atmospheres_.push_back(shader);
  return NumAtmospheres();
}

uint32_t nxScene::AddMaterial(const nxMaterial& material) { return AddMaterial(material, -1); }

uint32_t nxScene::AddMaterial(const nxMaterial& material, int rayMask) {
  if (auto child = CurrentChild()) {
    const nxGeomGroup& group = groups_[static_cast<size_t>(currentGroup_ - 1)];
    // The mask depends on the group and its scene, so the caller's rayMask is dropped here.
    // EndGroup writes it again for all the child's materials.
    return child->AddMaterial(material, static_cast<int>(group.EmbreeRayMask(*child)));
  }
  const unsigned long index =
      nxGetPrivateGlobals().AddPersistentMaterial(nxPersistentMaterial(material, rayMask));
  materials_.push_back(index);
  return NumMaterials();
}

void nxScene::AssignOverrideSurfaceShader(nxShader* shader) {
  if (auto child = CurrentChild()) return child->AssignOverrideSurfaceShader(shader);
  overrideSurfaceShader_ = shader;
}

void nxScene::AssignParticleInflator(nxParticleInflator* inflator) {
  if (auto child = CurrentChild()) return child->AssignParticleInflator(inflator);
  particleInflator_ = inflator;
}

// --- Groups

int32_t nxScene::BeginGroup(const nxString& name) {
  // Growing the vector can move the groups, so pointers from GetPGroup must not be kept across
  // this call.
  groups_.emplace_back();
  // This replaces any open group without the work EndGroup does, so the previous group must be
  // closed first.
  currentGroup_ = static_cast<int32_t>(groups_.size());
  nxGeomGroup& group = groups_.back();
  group.name = name;
  group.CreateOwnedScene();
  group.scene->Init();
  // The group takes its own copy, so later changes to the scene's affectors reach only groups
  // opened afterwards.
  group.affectors = std::make_unique<nxSceneGroupAffector>(*groupAffectors_);
  return currentGroup_;
}

void nxScene::EndGroup() {
  // With no group open this does nothing, so a second call is harmless.
  if (currentGroup_ == 0) return;
  nxGeomGroup& group = groups_[static_cast<size_t>(currentGroup_ - 1)];
  const std::shared_ptr<nxScene> child = group.scene;
  if (child) {
    const nxSceneGroupAffector affector =
        group.affectors ? *group.affectors : nxSceneGroupAffector();
    // A scene that was never initialised has no list to take the atmospheres.
    if (atmosList_) {
      for (nxShader* shader : child->atmospheres_) atmosList_->AddShaderChain(shader, affector);
    }
    // The mask is computed at closing time, when the child's settings are final for this group.
    // For scenes attached by AddScene, whose materials were added elsewhere, this is where the
    // group's mask reaches them.
    const int32_t mask = static_cast<int32_t>(group.EmbreeRayMask(*child));
    for (uint32_t m = 1; m <= child->NumMaterials(); ++m) {
      nxGetPrivateGlobals().GetPersistentMaterial(child->materials_[m - 1]).rayMask = mask;
    }
  }
  currentGroup_ = 0;
}

int nxScene::AddScene(const std::shared_ptr<nxScene>& child, const nxString& name) {
  groups_.emplace_back();
  currentGroup_ = static_cast<int32_t>(groups_.size());
  nxGeomGroup& group = groups_.back();
  group.name = name;
  group.scene = child;
  char line[128];
  // The count includes the reference the group has just taken.
  std::snprintf(line, sizeof line, "nxScene %p adding scene %p count = %ld",
                static_cast<void*>(this), static_cast<void*>(child.get()),
                static_cast<long>(child.use_count()));
  nxPrintDebugMessage(line);
  group.ownsScene = false;
  group.affectors = std::make_unique<nxSceneGroupAffector>(*groupAffectors_);
  // Closing at once passes on the child's atmospheres and ray mask just as for a built group, and
  // leaves no group open, so later additions go to this scene.
  EndGroup();
  return 1;
}

void nxScene::BeginGroupAffectors(nxSceneVisibilityMode mode, bool visibleInReflections,
                                  bool castsShadows) {
  *groupAffectors_ = {mode, visibleInReflections, castsShadows};
}

// This restores the defaults, not the values before BeginGroupAffectors, so such pairs do not
// nest.
void nxScene::EndGroupAffectors() { *groupAffectors_ = nxSceneGroupAffector(); }

// --- List maintenance

namespace {
// Keeps the first n elements in an array of exactly that size.
template <typename T>
void TrimList(std::vector<T>& list, int n) {
  // A negative n, or one not below the size, leaves the list alone; 0 empties it. Copying and
  // swapping gives the spare memory back, which resize would keep.
  if (n < 0 || static_cast<size_t>(n) >= list.size()) return;
  std::vector<T>(list.begin(), list.begin() + n).swap(list);
}
}  // namespace

// Triangles keep their indices, so n must not be lower than the highest point index still in use.
void nxScene::TrimPointList(int n) { TrimList(points_, n); }
void nxScene::TrimNormalList(int n) { TrimList(normals_, n); }
void nxScene::TrimTexVertList(int n) { TrimList(texVerts_, n); }
void nxScene::TrimTriList(int n) { TrimList(tris_, n); }

void nxScene::ClearNormals(bool keepTriNormalIndices) {
  // With no normals stored, the triangles' indices stay as they are, whatever the flag says.
  if (normals_.empty()) return;
  normals_.clear();
  if (keepTriNormalIndices) return;
  // Index 0 means none, so no triangle is left pointing into the emptied list. Keeping the indices
  // only makes sense if the list is refilled in the same order.
  for (nxTri& t : tris_) t.normals[0] = t.normals[1] = t.normals[2] = 0;
}
