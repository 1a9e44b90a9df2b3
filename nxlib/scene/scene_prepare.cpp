// nxScene: preparation for render, element sorting, the legacy triangle accelerators and
// pre-splitting of large triangles.
#include <algorithm>
#include <cmath>
#include <memory>

#include "nxlib/accel/bih.h"
#include "nxlib/accel/particle_octree.h"
#include "nxlib/accel/tri_octree.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/render/render.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/material.h"
#include "nxlib/scene/render_tri.h"
#include "nxlib/scene/scene.h"

namespace {
// Readies a scene tree for rendering and derives from it the data a renderer walks. PrepForRender
// prepares child scenes first, folds their bounds, counts and switches into the parent, then
// creates the accelerator clients. BuildLegacyTriAccelerator builds from the triangle client and
// so has to come after it, while SortElements and PreSplitTris do not check for preparation.
// SortElements stores raw pointers to the scenes' triangles and particles, and PreSplitTris adds
// points and triangles to the child scenes, which can move that storage.
inline constexpr char kLegacyBeforePrep[] =
    "BuildLegacyTriAccelerator() called before PrepForRender()";
inline constexpr char kPreSplitNoPoints[] = "nxScene::PreSplitTris: Unable to create new points";
inline constexpr char kPreSplitNoTris[] = "nxScene::PreSplitTris: Unable to create new tris";

// The box, or b itself while there is none yet.
void Merge(nxBoundingBox& box, bool& hasBox, const nxBoundingBox& b) {
  if (hasBox) {
    box.Widen(b);
  } else {
    // The first box is copied, not widened into, so the starting value of box never counts as part
    // of the bounds.
    box = b;
    hasBox = true;
  }
}

// The axis is not normalised, so its length scales the key. Corners with z of 0, 3 and 0 along (0,
// 0, 1) give 1.
double CentroidKey(const nxVector p[3], const nxVector& axis) {
  const nxVector c((p[0].x + p[1].x + p[2].x) * 0.3333333333333333,
                   (p[0].y + p[1].y + p[2].y) * 0.3333333333333333,
                   (p[0].z + p[1].z + p[2].z) * 0.3333333333333333);
  return c.Dot(axis);
}

// Minus twice the area, so that the largest come first.
double AreaKey(const nxVector p[3]) { return -(p[1] - p[0]).Cross(p[2] - p[0]).Length(); }

// Uses the stored position as it is, with no scene transform applied, unlike the triangle keys.
double ParticleKey(const nxParticle& particle, const nxVector& axis) {
  return particle.position[0] * axis.x + particle.position[1] * axis.y +
         particle.position[2] * axis.z;
}
}  // namespace

void nxScene::PrepForRender() {
  if (preppedForRender_) return;
  // Set before the work starts, so a call that comes back to this scene during its own preparation
  // returns at once.
  preppedForRender_ = true;

  if (atmosList_ && render_ && render_->RenderState())
    atmosList_->CallOnAddToRender(render_->RenderState()->RenderingInterface());

  boundingBox_ = nxBoundingBox();
  totalTrisAtPrep_ = 0;
  totalParticlesAtPrep_ = 0;
  bool hasBox = false;
  bool childCastsShadows = false, childInReflections = false, childVisible = false;
  nxSceneRenderMethod::Method lastMethod = nxSceneRenderMethod::kDefault;

  for (const nxGeomGroup& group : groups_) {
    // The share keeps the child alive while it is prepared.
    const std::shared_ptr<nxScene> child = group.scene;
    if (!child) continue;
    // A child shared by several groups is prepared once.
    if (!child->IsPreppedForRender()) child->PrepForRender();
    childCastsShadows |= child->CastsShadows();
    childInReflections |= child->IsVisibleInReflections();
    childVisible |= child->IsVisibleOrHoldout();
    // The last child wins; the methods of earlier children are dropped.
    lastMethod = child->PrimaryRenderMethod();
    Merge(boundingBox_, hasBox, child->BoundingBoxT());
    // Added per group, so a child shared by two groups counts twice.
    totalTrisAtPrep_ += child->TotalNumTrisAtPrep();
    totalParticlesAtPrep_ += child->TotalNumParticlesAtPrep();
  }

  // A scene of groups only follows its children, but only ever switches off.
  if (NumTris() == 0 && NumParticles() == 0) {
    // A scene with no children and no elements gets here with all three flags false, and ends up
    // invisible, without shadows or reflections.
    if (!childCastsShadows) castsShadows_ = false;
    if (!childInReflections) visibleInReflections_ = false;
    if (!childVisible) SetVisibilityMode(kNxSceneInvisible);
    primaryRenderMethod_ = lastMethod;
  }

  auto triClient = std::make_unique<nxTriOctree>(this);
  const int numTris = static_cast<int>(NumTris());
  // Item boxes come from the client because they can exceed the triangle, as with the margin for
  // displacement.
  for (int i = 0; i < numTris; ++i) Merge(boundingBox_, hasBox, triClient->ItemBoundingBox(i));
  triAcceleratorClient_ = std::move(triClient);

  // A hierarchy from the replaced client would no longer match the items.
  legacyTriAccelerator_.reset();
  // Rebuilding releases the previous embree scene and token first.
  if (render_ && render_->Scene() == this) render_->BuildEmbreeScene(*this);

  auto particleClient = std::make_unique<nxParticleOctree>(this);
  const int numParticles = static_cast<int>(NumParticles());
  for (int i = 0; i < numParticles; ++i)
    Merge(boundingBox_, hasBox, particleClient->ItemBoundingBox(i));
  particleAcceleratorClient_ = std::move(particleClient);

  particleAccelerator_.reset();
  totalTrisAtPrep_ += NumTris();
  totalParticlesAtPrep_ += NumParticles();
}

// Rebuilds the sorted array from scratch, lowest key first. With byArea only the triangle keys
// change; particles are still keyed by position. Sort again after adding elements, since the
// entries point into the scenes' storage.
void nxScene::SortElements(const nxVector& axis, bool byArea) {
  sortedElements_.reset();
  numSortedElements_ = 0;

  // The rasteriser processes default-method objects unless the render ray traces them.
  const bool defaultsTakePart = !render_ || render_->SortsDefaultMethodObjects();
  if (!IsVisibleOrHoldout() || !(allowsTriSubdivision_ || defaultsTakePart)) {
    // Keeps the layout of a normal result, a non-null array with entry 0 reserved, but with a
    // count of 0.
    sortedElements_ = std::make_unique<nxTriSortElmt[]>(1);
    sorted_ = true;
    return;
  }

  // Decides both the count and the fill, so the two agree and the array cannot be overrun. Forced
  // displacement gets a visible child in even when default-method objects stay out.
  auto takesPart = [&](const nxGeomGroup& group) {
    const nxScene* child = group.scene.get();
    if (!child || !child->IsVisibleOrHoldoutInRasteriser() || !group.MayBeVisibleOrHoldout())
      return false;
    const nxSceneRenderMethod::Method m = child->PrimaryRenderMethod();
    if (m == nxSceneRenderMethod::kForceDisplacement) return true;
    return m != nxSceneRenderMethod::kForceRayTrace &&
           (defaultsTakePart || child->AllowsTriSubdivision());
  };

  size_t count = tris_.size() + static_cast<size_t>(numParticles_);
  for (const nxGeomGroup& group : groups_)
    if (takesPart(group)) count += group.scene->NumTris() + group.scene->NumParticles();

  // Entry 0 holds no element.
  std::unique_ptr<nxTriSortElmt[]> elements = std::make_unique<nxTriSortElmt[]>(count + 1);
  size_t k = 1;
  auto addTris = [&](nxGeomGroup* group, nxScene& scene, double bias) {
    for (uint32_t i = 1; i <= scene.NumTris(); ++i) {
      nxTri* tri = scene.GetPTri(i);
      nxVector p[3];
      // The flag asks for transformed points, which puts triangles of differently placed children
      // on one scale.
      scene.GetPointVecs(tri->points, p, 3, true);
      const double key = byArea ? AreaKey(p) : CentroidKey(p, axis);
      // Both biases lower the key and so move an element forward: centroid 6, child bias 2 and
      // scene bias 0.5 give 3.5.
      elements[k++] = {group, &scene, tri, nullptr, key - bias - sortingBias_};
    }
  };
  auto addParticles = [&](nxGeomGroup* group, nxScene& scene, double bias) {
    for (uint32_t i = 1; i <= scene.NumParticles(); ++i) {
      nxParticle* particle = scene.GetPParticle(i);
      elements[k++] = {group, &scene, nullptr, particle,
                       ParticleKey(*particle, axis) - bias - sortingBias_};
    }
  };
  // Own elements pass a bias of 0, since sortingBias_ is already taken off inside the lambdas.
  addTris(nullptr, *this, 0.0);
  addParticles(nullptr, *this, 0.0);
  for (nxGeomGroup& group : groups_)
    if (takesPart(group)) addTris(&group, *group.scene, group.scene->SortingBias());
  for (nxGeomGroup& group : groups_)
    if (takesPart(group)) addParticles(&group, *group.scene, group.scene->SortingBias());

  // Starts at entry 1 so that the reserved entry stays in front.
  nxFastQSort<nxTriSortElmt>().Sort(elements.get() + 1, static_cast<int>(count));
  sortedElements_ = std::move(elements);
  numSortedElements_ = static_cast<int32_t>(count);
  sorted_ = true;
}

void nxScene::BuildLegacyTriAccelerator() {
  // Children are visited before the early return, so a child still lacking its hierarchy gets one
  // even if this scene has its own.
  for (const nxGeomGroup& group : groups_) {
    const std::shared_ptr<nxScene> child = group.scene;
    if (child) child->BuildLegacyTriAccelerator();
  }
  if (legacyTriAccelerator_) return;
  if (!triAcceleratorClient_) {
    nxError(kLegacyBeforePrep);
    return;
  }
  auto bih = std::make_unique<nxBIH>();
  bih->Build(*triAcceleratorClient_);
  legacyTriAccelerator_ = std::move(bih);
}

// Splits triangles of the group scenes, not those of this scene itself. Returns 0 without a render
// or when an element cannot be added, else 1; splits made before a failure stay.
int nxScene::PreSplitTris(nxView& view, nxRenderState& state) {
  const nxRender* render = state.context ? state.context->render : nullptr;
  if (!render) return 0;
  for (nxGeomGroup& group : groups_) {
    const std::shared_ptr<nxScene> child = group.scene;
    if (!child) continue;
    // The count grows as splits add triangles, which are walked in turn.
    for (uint32_t i = 1; i <= child->NumTris(); ++i) {
      // One half stays at index i and is measured again, the other is appended and reached later.
      for (;;) {
        nxTri* tri = child->GetPTri(i);
        nxRenderTri rt{};
        rt.material = static_cast<int32_t>(child->GetPersistentMaterialIndex(tri->material));
        rt.group = &group;
        rt.source = tri;
        child->GetPointVecs(tri->points, rt.undisplacedPositions, 3, true);
        const nxVector faceNormal = child->CalcTriNormal(tri, true);
        for (int k = 0; k < 3; ++k) {
          rt.positions[k] = rt.positionCopies[k] = rt.undisplacedPositions[k];
          rt.displacedTexPositions[k] = rt.texPositions[k] = rt.undisplacedPositions[k];
          rt.geometricNormals[k] = rt.smoothNormals[k] = rt.texNormals[k] = faceNormal;
        }
        rt.DisplaceVertices(state);
        view.WPos2SPos(rt.positions, rt.viewPositions, rt.screenPositions, 3);
        nxVector lo = rt.screenPositions[0], hi = rt.screenPositions[0];
        for (const nxVector& s : rt.screenPositions) {
          lo = nxVector(std::min(lo.x, s.x), std::min(lo.y, s.y), std::min(lo.z, s.z));
          hi = nxVector(std::max(hi.x, s.x), std::max(hi.y, s.y), std::max(hi.z, s.z));
        }
        const nxMaterial* m = rt.GetMaterial();
        int edge[2] = {-1, 0};
        nxViewTriangle vt = rt.ViewTriangle();
        const double measure =
            view.TriVisibility(vt, lo, hi, m ? m->displacementTolerance : 0.0, 0, 0.5,
                               state.rayDetail, state.triVisibilityDetail, render->DetailJitter(),
                               &render->Subdiv().splitFlags, false, edge, render->JitterTable());
        // The negated comparison also stops on a NaN measure. A first edge entry still at -1 means
        // that no edge was picked.
        if (!(measure > 1.0) || edge[0] < 0) break;
        const int a = edge[0], b = edge[1];
        rt.SplitEdge(state, view, a, b, 0.0, 0.5, m);

        // Back into the child's object space, in single precision like every stored point.
        const nxMatrix4x4<double>& inv = child->GetTransform().mInv;
        const nxVector& g = state.Pg;
        double q[4];
        for (int r = 0; r < 4; ++r)
          q[r] = inv.m[r][0] * g.x + inv.m[r][1] * g.y + inv.m[r][2] * g.z + inv.m[r][3];
        // Only a projective transform makes w differ from 1: with w = 0.5 an x of 4 becomes 8.
        if (q[3] != 1.0) q[0] /= q[3], q[1] /= q[3], q[2] /= q[3];
        const nxPoint middle = {static_cast<float>(q[0]), static_cast<float>(q[1]),
                                static_cast<float>(q[2])};
        // Far from the origin the stored points are coarse: a middle that does not fall
        // strictly between the ends of the edge in each coordinate in which they differ leaves
        // the triangle no smaller, and splitting would go on without end. Such a triangle is as
        // finely split as its points can be stored.
        const nxPoint& pa = *child->GetPPoint(tri->points[a]);
        const nxPoint& pb = *child->GetPPoint(tri->points[b]);
        const auto between = [](float m, float u, float v) {
          // Equal ends pass untested, as nothing lies strictly between them. Between 3000000 and
          // 3000000.25 no float exists, so that edge stops the splitting.
          return u == v || (m > std::min(u, v) && m < std::max(u, v));
        };
        if (!between(middle.x, pa.x, pb.x) || !between(middle.y, pa.y, pb.y) ||
            !between(middle.z, pa.z, pb.z))
          break;
        const uint32_t before = child->NumPts();
        const uint32_t point = child->AddPoint(middle);
        if (point != before + 1) {
          nxError(kPreSplitNoPoints);
          return 0;
        }
        // Both halves keep the winding. With a = 0, b = 1 and middle M, corners (0, 1, 2) become
        // (0, M, 2) in the copy and (M, 1, 2) at index i. The old triangle changes last, so it is
        // still whole if AddTri fails.
        nxTri copy = *tri;
        copy.points[b] = point;
        const uint32_t tris = child->NumTris();
        if (child->AddTri(copy) != tris + 1) {
          nxError(kPreSplitNoTris);
          return 0;
        }
        // The array may have moved.
        child->GetPTri(i)->points[a] = point;
      }
    }
  }
  return 1;
}
