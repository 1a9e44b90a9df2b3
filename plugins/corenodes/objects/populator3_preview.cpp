// Populator3 in the 3D preview: handle and area, instance boxes, the nearest instances as
// geometry, the others as crossed billboards or points, and the GL renderers per context.
#include "plugins/corenodes/objects/populator3_preview.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "plugins/corenodes/objects/populator3.h"
#include "plugins/corenodes/surfaces/preview_gl.h"

namespace {

// Bounding-box drawing stops after about this many vertices.
constexpr int64_t kBoxVertexBudget = 99999999;
// Line budget of the level-of-detail renderers of near instances.
constexpr unsigned long kNearLineBudget = 100000000;

// Sets the current GL colour for everything drawn next, so callers use it once before a batch and
// not per instance.
void SetInstanceColour(bool highlighted, const nxManRgb& colour) {
  const Populator3GlColour c = Populator3InstanceColour(highlighted, colour.r, colour.g, colour.b);
  PreviewGl::Colour(c.r, c.g, c.b, c.a);
}

// The GL colour persists between draws, so the drawing methods end here with half-transparent
// white instead of leaking the instance colour.
void LeaveColour() { PreviewGl::Colour(1.0f, 1.0f, 1.0f, 0.5f); }

// The four corners at min.z come first, going round the rectangle, then the same four at max.z.
std::vector<nxVector> Corners(const nxBoundingBox& b) {
  return {{b.min.x, b.min.y, b.min.z}, {b.max.x, b.min.y, b.min.z}, {b.max.x, b.max.y, b.min.z},
          {b.min.x, b.max.y, b.min.z}, {b.min.x, b.min.y, b.max.z}, {b.max.x, b.min.y, b.max.z},
          {b.max.x, b.max.y, b.max.z}, {b.min.x, b.max.y, b.max.z}};
}

}  // namespace

// --- Decisions without GL

Populator3ApparentSize Populator3MeasureInstance(const nxBoundingBox& box, const nxVector& eye) {
  // The size is the box volume over one plus the cubed distance from the eye to the box centre. A
  // unit cube at distance 10 gives 1 / 1001, about 0.001. A box that is flat in one axis has no
  // volume and so measures 0 at any distance.
  const float d = static_cast<float>((box.Centre() - eye).Length());
  const nxVector e = box.max - box.min;
  // The added 1 keeps the divisor at 1 or more for an eye exactly at the box centre.
  double divisor = 1.0 + static_cast<double>(d) * d * d;
  // Written as a negated comparison so that a NaN divisor also lands here and is replaced by the
  // small positive value.
  if (!(std::fabs(divisor) > 1e-12)) divisor = divisor < 0.0 ? -1e-12 : 1e-12;
  return {d, std::fabs(e.x * e.y * e.z) / divisor};
}

// True for sizes below 0.00000012. For a unit cube that begins at a distance of about 203.
bool Populator3BoxAsCorners(const Populator3ApparentSize& measure) {
  return std::floor(measure.size * 100000000.0) < 12.0;
}

// Highlighting wins over the given colour and yields opaque yellow. Otherwise each channel is
// raised to 1 / 2.2, which leaves 0 and 1 alone and lifts 0.5 to about 0.73.
Populator3GlColour Populator3InstanceColour(bool highlighted, float r, float g, float b) {
  if (highlighted) return {1.0f, 1.0f, 0.0f, 1.0f};
  const float gamma = 0.45454544f;
  return {std::pow(r, gamma), std::pow(g, gamma), std::pow(b, gamma), 1.0f};
}

// Sorts instance indices into the three ways of drawing them. Inside the near distance an instance
// that is not visible is dropped from all lists. Beyond it visibility is not tested, so whoever
// draws the billboards has to do that. The points limit is a size of 0.0000002, which a unit cube
// passes at a distance of about 171.
Populator3PreviewClasses Populator3ClassifyInstances(
    int32_t count, const nxVector& eye, const std::function<nxBoundingBox(int32_t)>& box,
    const std::function<bool(const nxBoundingBox&)>& visible) {
  Populator3PreviewClasses classes;
  std::vector<std::pair<float, int32_t>> near;
  for (int32_t k = 0; k < count; ++k) {
    const nxBoundingBox b = box(k);
    const Populator3ApparentSize m = Populator3MeasureInstance(b, eye);
    if (m.distance < kPopulator3NearDistance) {
      if (visible(b)) near.emplace_back(m.distance, k);
    } else if (std::floor(m.size * 150000000.0) < 30.0) {
      classes.points.push_back(k);
    } else {
      classes.billboards.push_back(k);
    }
  }
  // Pairs compare by distance and then by index, so instances at equal distance keep a stable
  // order from frame to frame.
  std::sort(near.begin(), near.end());
  for (size_t i = 0; i < near.size(); ++i) {
    if (i < kPopulator3MaxNear) {
      classes.nearInstances.push_back(near[i].second);
    } else {
      // Near instances over the limit are the farthest of the near ones. They become billboards
      // whatever their size, and follow the far ones in the list.
      classes.billboards.push_back(near[i].second);
    }
  }
  return classes;
}

// Returns true if the billboard image must be rendered again, and stores the fresh state in the
// same step. A second call with an equal state then returns false, so a caller that gets true has
// to render.
bool Populator3BillboardsNeedUpdate(std::map<int, apGLBillboardUpdateState>& states, int context,
                                    const apGLBillboardUpdateState& fresh) {
  auto it = states.find(context);
  if (it == states.end()) {
    states.emplace(context, fresh);
    return true;
  }
  // An entry that is present but not initialised is replaced even if it would compare equal.
  if (!it->second.IsInitialised() || fresh != it->second) {
    it->second = fresh;
    return true;
  }
  return false;
}

// A highlight change skips the wait, so the billboards follow a selection without the usual delay.
bool Populator3BillboardCheckDue(const nxSystemTime& now, const nxSystemTime& lastCheck,
                                 int delayMilliseconds, bool highlightChanged) {
  return lastCheck.DeltaTime(now) >= delayMilliseconds || highlightChanged;
}

// --- Handle, area and colours

nxBoundingBox Populator3::BoundingBoxL() {
  // The area lies flat in the XZ plane, so the y of the size becomes the z extent. A size of 200
  // by 100 gives x from -100 to 100, z from -50 to 50 and no height. Centre and rotation are not
  // applied here.
  const double a = areaSize_.x, b = areaSize_.y;
  return nxBoundingBox(nxVector(-a / 2, 0, -b / 2), nxVector(a / 2, 0, b / 2));
}

// The delta is added to the current centre and the sum is passed on as the parameter's new
// absolute value.
void Populator3::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  SetParam("area_centre", areaCentre_ + delta, changer, true);
}

void Populator3::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  SetParam("area_rotation", areaRotation_ + delta, changer, true);
}

// The entry stays in the map and is only invalidated. A context without an entry needs nothing,
// because a missing state already counts as out of date.
void Populator3::DisplayModeChanged(const unsigned int& context) {
  auto it = billboardStates_.find(static_cast<int>(context));
  if (it != billboardStates_.end()) it->second.Invalidate();
}

bool Populator3::ShouldUsePreviewColourForRender(int displayMode) {
  return !displayOptions_.ShouldShowTextured(displayMode);
}

// --- Per-index drawing

bool Populator3::DrawWireframeAtIndex(const nxView& view, const unsigned long& index,
                                      const unsigned int& context) {
  return RendererManager().DrawMeshLinesRendererAtIndex(context, index, view, 0) != 0;
}

bool Populator3::DrawSmoothShadedAtIndex(const nxView& view, const unsigned long& index,
                                         const unsigned int& context) {
  return RendererManager().DrawMeshLinesRendererAtIndex(context, index, view, 1) != 0;
}

// The index is ignored, as a context has a single textured renderer, built from the first
// variation.
bool Populator3::DrawTextured(const nxView& view, const unsigned long&,
                              const unsigned int& context) {
  return RendererManager().DrawTexturedRenderer(context, view) != 0;
}

// --- Billboard bookkeeping

bool Populator3::BillboardsNeedUpdate(const unsigned int& context) {
  // Collects the object's present state and lets the free function compare and store it. Asking
  // therefore uses up the change.
  apGLBillboardUpdateState fresh;
  fresh.Setup(this);
  return Populator3BillboardsNeedUpdate(billboardStates_, static_cast<int>(context), fresh);
}

void Populator3::ClearBillboardUpdateStateForContext(const unsigned int& context) {
  billboardStates_.erase(static_cast<int>(context));
}

// A context with no stored state reports no change. Its first billboard is brought about by the
// rewound check time in InitGLRenderersForNewContext.
bool Populator3::BillboardHighlightStateChanged(const unsigned int& context) {
  auto it = billboardStates_.find(static_cast<int>(context));
  if (it == billboardStates_.end()) return false;
  return it->second.Highlighted() != IsHighlighted();
}

// Picks the scene the billboard image is made from: the first group of the variation used by
// particle 0. U receives the transform that fits a unit shape to that group's box within an
// instance. A null result means there is nothing to render, for example with no particles or a
// variation out of range.
std::shared_ptr<nxScene> Populator3::BillboardScene(nxTransform<float>& U) const {
  U = nxTransform<float>();
  const PopulatorParticle3* first = ParticleData(0);
  if (!first || first->variation < 0 ||
      static_cast<size_t>(first->variation) >= instanceScenes_.size())
    return nullptr;
  const std::shared_ptr<nxScene>& scene = instanceScenes_[static_cast<size_t>(first->variation)];
  // Groups are counted from 1, so one group is enough for GetPGroup(1).
  if (!scene || scene->NumGroups() < 1) return nullptr;
  std::shared_ptr<nxScene> G = scene->GetPGroup(1)->scene;
  if (!G) return nullptr;
  const nxBoundingBox& Bg = G->BoundingBoxR();
  const nxVector c = Bg.Centre(), e = Bg.max - Bg.min;
  // Reads from right to left: scale to the box extents, move to the box centre, then apply the
  // group's and the scene's transform. For a box from 0 to 4 in x, the scale is 4 and the shift 2,
  // so x = 0.5 lands on 4.
  U = nxFTransformFromDouble(scene->GetTransform()) * nxFTransformFromDouble(G->GetTransform()) *
      nxTranslate(nxFVector(c)) *
      nxScale(static_cast<float>(e.x), static_cast<float>(e.y), static_cast<float>(e.z));
  return G;
}

// Renders the billboard image only if a check is due and the state has changed, and returns
// whether it did so.
bool Populator3::RefreshBillboardsIfDue(const unsigned int& context, unsigned int billboardId,
                                        const std::shared_ptr<nxScene>& G, bool filled,
                                        bool textured) {
  const nxSystemTime now = clock_();
  if (!Populator3BillboardCheckDue(now, lastBillboardCheck_, ms_billboardUpdateDelay,
                                   BillboardHighlightStateChanged(context)))
    return false;
  bool rendered = false;
  // Has to come after the due test. It stores the new state, so calling it without rendering
  // afterwards would lose the update.
  if (BillboardsNeedUpdate(context)) {
    nxBoundingBox box = G->BoundingBoxR();
    PreviewGl::PushMatrix();
    RendererManager().RenderBillboardData(context, billboardId, G, box, nxMatrix4x4<double>(),
                                          filled ? 1 : 0, textured ? 1 : 0);
    PreviewGl::PopMatrix();
    rendered = true;
  }
  // Recorded even if nothing was rendered, so that the state comparison is held back by the delay
  // too.
  lastBillboardCheck_ = now;
  return rendered;
}

// --- Per-context drawing

void Populator3::DrawBoundingBoxImmediate(const nxBoundingBox& box) {
  std::vector<nxVector> corners = Corners(box);
  PreviewGl::PlainPoints(corners);
}

bool Populator3::DrawBoundingBox(const nxView& view, const unsigned int& context) {
  // The attributes saved here are restored by the destructor of the local struct, which covers
  // every return below, including the one for a disabled object.
  PreviewGl::PushEnableAttrib();
  PreviewGl::SetCapability(PreviewGl::kDepthTest, true);
  struct Restore {
    ~Restore() { PreviewGl::PopAttrib(); }
  } restore;
  if (!IsEnabled()) return false;
  // The base class drawing runs without the depth test, so geometry in front does not hide it. The
  // instance boxes below are depth tested again.
  PreviewGl::SetCapability(PreviewGl::kDepthTest, false);
  apPreviewHandler::DrawBoundingBox(view, context);
  PreviewGl::SetCapability(PreviewGl::kDepthTest, true);
  if (!displayOptions_.ShouldShowBoundingBox(GetCurrentPreviewObjectDisplayMode(context)))
    return true;
  SetInstanceColour(IsHighlighted(), GetPreviewColour());
  int64_t n = 0;
  for (int32_t k = 0; k < instanceCount_; ++k) {
    // Tested before each instance but the first, so one instance is always attempted and the total
    // can pass the budget by the last one drawn.
    if (k > 0 && n > kBoxVertexBudget) break;
    const PopulatorParticle3* record = ParticleData(k);
    if (!record) break;
    // The leading colons choose the free function that takes a record over the member that takes
    // an index.
    const nxBoundingBox B = ::ParticleBoundingBox(*record);
    // Boxes that are tiny on screen are drawn as eight corner points, which saves a matrix change
    // and a renderer call.
    if (Populator3BoxAsCorners(Populator3MeasureInstance(B, view.position))) {
      DrawBoundingBoxImmediate(B);
      n += 8;
    } else {
      PreviewGl::PushMatrix();
      PreviewGl::MultMirrored(record->matrix);
      // A negative variation falls back to the first one, and the conversion to unsigned cannot
      // wrap.
      const unsigned long variation = static_cast<unsigned long>(std::max(record->variation, 0));
      n += 2 * RendererManager().DrawBoundingBoxRendererAtIndex(context, variation, view);
      PreviewGl::PopMatrix();
    }
  }
  LeaveColour();
  return true;
}

bool Populator3::DrawWireframe(const nxView& view, const unsigned int& context) {
  return DrawInstances(view, context, DrawKind::kWireframe);
}

bool Populator3::DrawSmoothShaded(const nxView& view, const unsigned int& context) {
  return DrawInstances(view, context, DrawKind::kSmoothShaded);
}

bool Populator3::DrawTextured(const nxView& view, const unsigned int& context) {
  return DrawInstances(view, context, DrawKind::kTextured);
}

// Shared body of the three drawing modes: near instances as geometry, then billboards, then
// points. False is returned only for a disabled object. A display mode that does not show this
// kind counts as handled and returns true.
bool Populator3::DrawInstances(const nxView& view, const unsigned int& context, DrawKind kind) {
  if (!IsEnabled()) return false;
  const int mode = GetCurrentPreviewObjectDisplayMode(context);
  const bool shown = kind == DrawKind::kWireframe ? displayOptions_.ShouldShowWireframe(mode)
                     : kind == DrawKind::kSmoothShaded
                         ? displayOptions_.ShouldShowSmoothShaded(mode)
                         : displayOptions_.ShouldShowTextured(mode);
  if (!shown) return true;
  auto setColour = [&] {
    // White leaves the texture's own colours untinted. A highlighted object takes the yellow in
    // textured mode as well.
    if (kind == DrawKind::kTextured && !IsHighlighted()) {
      PreviewGl::Colour(1.0f, 1.0f, 1.0f, 1.0f);
    } else {
      SetInstanceColour(IsHighlighted(), GetPreviewColour());
    }
  };
  setColour();

  auto boxOf = [this](int32_t k) { return ParticleBoundingBox(static_cast<int64_t>(k)); };
  auto sees = [&view](const nxBoundingBox& b) { return view.BoxVisibility(b) != 0; };
  const Populator3PreviewClasses classes =
      Populator3ClassifyInstances(instanceCount_, view.position, boxOf, sees);

  for (int32_t k : classes.nearInstances) {
    const PopulatorParticle3* record = ParticleData(k);
    if (!record) continue;
    PreviewGl::PushMatrix();
    PreviewGl::MultMirrored(record->matrix);
    const size_t v = static_cast<size_t>(std::max(record->variation, 0));
    if (kind == DrawKind::kTextured) {
      RendererManager().DrawTexturedRenderer(context, view);
    } else if (v < lodRenderers_.size() && lodRenderers_[v]) {
      lodRenderers_[v]->Draw(this, context, view, kind == DrawKind::kSmoothShaded ? 1 : 0,
                             kNearLineBudget);
    }
    PreviewGl::PopMatrix();
  }

  // Wireframe has its own billboard image, while smooth shaded and textured drawing share the
  // other.
  const unsigned int billboardId =
      kind == DrawKind::kWireframe ? wireframeBillboardId_ : shadedBillboardId_;
  nxTransform<float> U;
  std::shared_ptr<nxScene> G = BillboardScene(U);
  // Done before the texture is fetched below, so a refreshed image is used in the same frame.
  if (G)
    RefreshBillboardsIfDue(context, billboardId, G, kind != DrawKind::kWireframe,
                           kind == DrawKind::kTextured);

  PreviewGl::SetCapability(PreviewGl::kLighting, false);
  PreviewGl::SetCapability(PreviewGl::kAlphaTest, true);
  // Fragments with an alpha of 0.7 or less are discarded, which cuts out the empty parts of the
  // image without sorting the billboards by depth.
  PreviewGl::AlphaGreater(0.7f);
  std::shared_ptr<apGL3CrossBillboardRenderer> billboards =
      RendererManager().GetBillboardRenderer(context);
  const unsigned int texture = RendererManager().GetBillboardTexID(context, billboardId);
  // Zero is never a valid GL texture name, so there is no image to draw yet.
  if (billboards && texture != 0) {
    PreviewGl::PushMatrix();
    billboards->SetupForRender(texture);
    for (int32_t k : classes.billboards) {
      const PopulatorParticle3* record = ParticleData(k);
      // The classification did not test far instances for visibility, so it happens here.
      if (!record || !sees(::ParticleBoundingBox(*record))) continue;
      const size_t v = static_cast<size_t>(std::max(record->variation, 0));
      if (v >= instanceScenes_.size() || !instanceScenes_[v] || instanceScenes_[v]->NumGroups() < 1)
        continue;
      nxMatrix4x4<float> m;
      // The record holds its matrix as 16 values in rows: row 1, column 3 is entry 7.
      for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = record->matrix[4 * r + c];
      // Only the forward matrix is drawn with; the inverse is not needed.
      nxTransform<float> transform(nxMatrix4x4<float>::Mul(m, U.m), nxMatrix4x4<float>());
      billboards->Draw(view, transform);
    }
    billboards->CleanupAfterRender();
    PreviewGl::PopMatrix();
  }
  PreviewGl::SetCapability(PreviewGl::kAlphaTest, false);

  if (!classes.points.empty()) {
    // Set again so that the points do not depend on the colour left by the renderers above.
    setColour();
    std::vector<nxVector> centres;
    centres.reserve(classes.points.size());
    for (int32_t k : classes.points) {
      const nxFVector c(ParticleBoundingBox(static_cast<int64_t>(k)).Centre());
      centres.emplace_back(c.x, c.y, c.z);
    }
    // All points go out in one call, which is why the centres are collected first.
    PreviewGl::PlainPoints(centres);
  }
  PreviewGl::SetCapability(PreviewGl::kLighting, true);
  LeaveColour();
  return true;
}

// --- GL renderers of a context

void Populator3::InitGLRenderersForNewContext(const unsigned int& context) {
  // Both instanceScenes_ and lodRenderers_ must hold at least variationCount_ entries before this
  // runs, as the loops index them unchecked. The box renderers are added in variation order,
  // because DrawBoundingBox looks them up by variation.
  std::vector<std::shared_ptr<apGLBoundingBoxRenderer>> boxes;
  for (int32_t i = 0; i < variationCount_; ++i) {
    auto renderer = std::make_shared<apGLBoundingBoxRenderer>();
    renderer->Init(instanceScenes_[static_cast<size_t>(i)]);
    boxes.push_back(std::move(renderer));
  }
  RendererManager().AddBoundingBoxRenderer(std::move(boxes), context);
  for (int32_t i = 0; i < variationCount_; ++i) {
    if (lodRenderers_[static_cast<size_t>(i)])
      lodRenderers_[static_cast<size_t>(i)]->Init(this, context,
                                                  instanceScenes_[static_cast<size_t>(i)]);
  }
  RendererManager().CreateBillboardData(context, shadedBillboardId_);
  RendererManager().CreateBillboardData(context, wireframeBillboardId_);
  lastBillboardCheck_ = clock_();
  // Moving the last check back a minute makes the first one due at once for any delay up to that
  // length. Clearing the state below then makes that check render.
  lastBillboardCheck_.AddTime(-1, nxTimebaseMinutes);
  ClearBillboardUpdateStateForContext(context);
  RendererManager().AddBillboardRenderer(context);

  auto textured = std::make_shared<apGLTexturedRenderer>(this);
  // Without a usable first group no textured renderer is registered for the context.
  if (!instanceScenes_.empty() && instanceScenes_[0] && instanceScenes_[0]->NumGroups() >= 1) {
    std::shared_ptr<nxScene> group = instanceScenes_[0]->GetPGroup(1)->scene;
    if (group) {
      textured->Init(group, 1);
      RendererManager().AddTexturedRenderer(textured, context);
    }
  }
}

void Populator3::RemoveWireframeRendererForContext(const unsigned int& context) {
  RendererManager().RemoveMeshLinesRenderer(context);
  // Each level-of-detail renderer has lines registered under an id derived from the context, so
  // these are removed besides the context's own.
  for (int32_t i = 0; i < variationCount_; ++i) {
    const auto& lod = lodRenderers_[static_cast<size_t>(i)];
    if (lod) RendererManager().RemoveMeshLinesRenderer(lod->GenerateContextID(context));
  }
}
