// The painted shader: parameters, painting, undo and clearing, the paint query and shading.
#include "lvlib/preview/painted_shader.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "lvlib/undo/paint_shader_undo_object.h"
#include "nxlib/foundation/console.h"
#include "nxlib/nodes/gui_action.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/report.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "orvane/undo/undo_manager.h"

namespace {

nxGuiHint G(int value) { return static_cast<nxGuiHint>(value); }

// Projections flatten a point in paint space before the paint is looked up. PlanY drops the
// height, so (3, 50, 4) and (3, 0, 4) become the same point and get the same paint.
nxVector Keep(const nxVector& p) { return p; }
nxVector PlanY(const nxVector& p) { return nxVector(p.x, 0.0, p.z); }
nxVector SideX(const nxVector& p) { return nxVector(0.0, p.y, p.z); }
nxVector SideZ(const nxVector& p) { return nxVector(p.x, p.y, 0.0); }

double SquaredDistance(const nxVector& a, const nxVector& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

// The weight of a record at t (distance over radius), rounded to single precision.
float Weight(double t, const PaintBlobData& d) {
  // The product is capped at 1 before flow scales it, so a sharpness above 1 gives a flat core
  // with a ramp at the rim. With sharpness 2 and flow 0.25, t = 0.5 and below weigh 0.25, t = 0.75
  // weighs 0.5 * 0.25 = 0.125, and the rim at t = 1 weighs 0.
  return static_cast<float>(std::min(1.0, (1.0 - t) * d.sharpness) * d.flow);
}

// Each channel moves towards the record by w; single precision throughout.
void Blend(float& r, float& g, float& b, float& a, const PaintBlobData& d, float w) {
  // Alpha moves by the same w as the colour, so a result that starts from zero stays
  // premultiplied. Two touches of an alpha 1 record at w = 0.25 take alpha from 0 to 0.25 and then
  // 0.4375. An erasing record holds zeros and so pulls all four back towards nothing.
  a = a + (d.alpha - a) * w;
  b = b + (d.blue - b) * w;
  g = g + (d.green - g) * w;
  r = r + (d.red - r) * w;
}

// These must match the names of the two brush parameters declared in the constructor, which passes
// the list twice to tie them into one radio group.
const std::vector<nxString> kBrushKinds = {"use_absolute_brush", "use_view-relative_brush"};

}  // namespace

// ---------------------------------------------------------------- clear button

void PaintedShader_ClearButton::OnClick() {
  auto* shader = dynamic_cast<PaintedShader*>(Node());
  if (!shader) {
    nxWarning(kNotPainted);
    return;
  }
  shader->ClearPaint();
  // Clearing changes no parameter, so the change handler is called directly here, naming
  // "coordinates" as the changed one. In PaintedShader that recomputes the paint transform from
  // the unchanged translate.
  int index = 0;
  shader->FindParam(index, "coordinates");
  shader->OnParamChanged(index, nxWhoUserIndirect);
}

// ---------------------------------------------------------------- changes against reads

PaintedShader::ChangeScope::ChangeScope(PaintedShader& shader) : shader_(shader) {
  // Only the outermost scope raises the flag and waits; a nested one just counts.
  if (shader_.changeDepth_++ != 0) return;
  // The flag goes up before the read flags are checked, while a reader raises its own flag before
  // it checks this one. With these sequentially consistent atomics at least one side sees the
  // other; swapping the order on either side would let a read overlap a change.
  shader_.changing_.store(1);
  // The main thread's own slot is waited for as well. A change started from inside a main thread
  // read, or a GetPaintAt call made while a scope is open, would therefore wait for itself for
  // ever.
  const uint32_t slots = MainThreadSlot() + 1;
  for (uint32_t i = 0; i < slots; ++i)
    while (shader_.readFlags_[i].inRead.load() != 0) std::this_thread::yield();
}

PaintedShader::ChangeScope::~ChangeScope() {
  if (--shader_.changeDepth_ == 0) shader_.changing_.store(0);
}

// The constructor sizes both per-slot arrays from this value, and ChangeScope and ClearPaint ask
// for it again when they walk them. It must not grow during the shader's life.
uint32_t PaintedShader::MainThreadSlot() { return static_cast<uint32_t>(nxMaxThreads()); }

// ---------------------------------------------------------------- construction

PaintedShader::PaintedShader() {
  // First, so that any change made while the parameters are declared finds its flags.
  const uint32_t slots = MainThreadSlot() + 1;
  gatherLists_.reset(new GatherList[slots]);
  readFlags_.reset(new ReadFlag[slots]);

  // The menu values are indices into projections_, so they must agree with SetUpProjections.
  projectionMenu_.SetMenuItemTextAndValue(0, "3D", 0);
  projectionMenu_.SetMenuItemTextAndValue(1, "Plan Y", 1);
  projectionMenu_.SetMenuItemTextAndValue(2, "Side X", 2);
  projectionMenu_.SetMenuItemTextAndValue(3, "Side Z", 3);
  coordinatesMenu_.SetMenuItemTextAndValue(0, "Final position", 0);
  coordinatesMenu_.SetMenuItemTextAndValue(1, "Position in terrain/texture", 1);
  brushSizeHint_.SetParam("max_value", 10000.0, nxWhoSystem, true);
  brushSizeHint_.SetParam("focus_power", 4.0, nxWhoSystem, true);

  GuiTab("Brush", "brush_tab");
  Gui(G(27));
  Gui(G(23));
  Param(absoluteBrush, "use_absolute_brush", 1);
  Gui(G(0));
  Param(brushSize, "brush_size_in_metres", 1000.0, &brushSizeHint_);
  Gui(G(1));
  // The two brush kinds start as opposites, as the radio group needs. The size steps test
  // absoluteBrush alone.
  Param(viewRelativeBrush, "use_view-relative_brush", 0);
  Gui(G(0));
  Param(viewRelativeSize, "view-relative_brush_size", 0.1);
  Gui(G(1));
  Gui(G(24));
  Gui(G(28));
  Gui(G(27));
  Param(falloff, "brush_falloff", 1.0);
  Gui(G(6));
  Param(flow, "flow", 0.25);
  Param(colour, "colour", nxManRgb(1.0f, 1.0f, 1.0f, 100));
  Gui(G(28));
  Gui(G(16));
  GuiTab("Transform", "transform_tab");
  Gui(G(27));
  Param(projection, "projection", 1, &projectionMenu_);
  Param(coordinates, "coordinates", 0, &coordinatesMenu_);
  Gui(G(6));
  Param(translate, "translate", nxVector());
  Gui(G(28));
  Gui(G(16));
  Gui(G(12));
  PushButton(clearButton_, "clear_button");
  Gui(G(8));
  AddGuiAction(kBrushKinds, kBrushKinds, kNxGuiActionRadioGroup);

  // All the callbacks are filled in before the node is registered, since registering hands them
  // over. They capture this, so they hold only while the shader lives.
  callbacks_.value = 0;
  callbacks_.pointer = nullptr;
  callbacks_.notify = [this](LV2PaintManagerNotification n) { OnPaintManagerNotification(n); };
  callbacks_.position = [](const nxVector&) {};
  callbacks_.query = [this](LV2PaintManagerQueryType type, void* answer) {
    return OnPaintManagerQuery(type, answer);
  };
  nxPaintManagerRegisterNode(this, callbacks_);
  ResetPending();
  // This also fills the projection table through SetUpProjections. Without it SelectedProjection
  // would return a null function pointer.
  ClearPaint();
}

PaintedShader::~PaintedShader() = default;

void PaintedShader::StateNotice() {
  // A node without a parent has nobody to tell. The painting methods call this before they open
  // their ChangeScope, so the notice goes out while the old paint is still in place.
  if (nxBase* parent = Parent()) parent->PreChildStateChange(this, nxString(""));
}

void PaintedShader::SetUpProjections() {
  // All 16 entries get a function first, so the values 4 to 15, which the menu does not offer,
  // leave the point as it is instead of calling through null.
  projections_.fill(&Keep);
  projections_[1] = &PlanY;
  projections_[2] = &SideX;
  projections_[3] = &SideZ;
}

apPaintProjection PaintedShader::SelectedProjection() const {
  return projections_[static_cast<size_t>(std::clamp(projection, 0, 15))];
}

nxVector PaintedShader::ToPaintSpace(const nxVector& p) const {
  // Blobs are stored in this space and looked up in it, so a new translate moves paint that is
  // already there. With translate (10, 0, 0), a world point at x = 12 lands at x = 2.
  const auto& m = paintTransform_.mInv.m;
  const double x = m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3];
  const double y = m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3];
  const double z = m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3];
  const double w = m[3][0] * p.x + m[3][1] * p.y + m[3][2] * p.z + m[3][3];
  // A pure translation leaves w at 1, so the usual case skips the three divisions.
  if (w == 1.0) return nxVector(x, y, z);
  return nxVector(x / w, y / w, z / w);
}

void PaintedShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  // Render threads read the transform in ToPaintSpace, so it is replaced inside a scope. It is
  // rebuilt whichever parameter changed.
  ChangeScope change(*this);
  paintTransform_ = nxTranslate(translate);
}

// ---------------------------------------------------------------- brush records

double PaintedShader::SharpnessFromFalloff(double f) {
  // Sharpness is one over the falloff, kept between 1 and 1e12: 0.5 gives 2, 0.25 gives 4, and
  // anything above 1 counts as 1. Zero, negative and tiny values give 1e12, a hard edge with full
  // weight almost to the rim, and never divide by zero.
  if (f > 1.0) return 1.0;
  if (f < 0.0) return 1e12;
  if (std::fabs(f) > 1e-12) return 1.0 / f;
  return 1e12;
}

PaintBlobData PaintedShader::CurrentBrushRecord() const {
  PaintBlobData r;
  r.sharpness = static_cast<float>(SharpnessFromFalloff(falloff));
  r.flow = static_cast<float>(flow);
  // Erasing ignores the colour parameter. An all-zero target makes Blend fade colour and coverage
  // together, at the same flow and falloff as painting.
  if (paintMode_) {
    r.red = colour.r;
    r.green = colour.g;
    r.blue = colour.b;
    r.alpha = 1.0f;
  } else {
    r.red = r.green = r.blue = r.alpha = 0.0f;
  }
  return r;
}

// ---------------------------------------------------------------- painting

void PaintedShader::BeginStroke() {
  StateNotice();
  ChangeScope change(*this);
  // A stroke is known by the index of its first record. That record is pushed even when it equals
  // the last one, so two strokes never share a tag and RemoveLastStroke can cut by tag alone.
  const auto index = static_cast<uint32_t>(blobData_.size());
  blobData_.push_back(CurrentBrushRecord());
  strokeIndices_.push_back(index);
  tree_.BeginStroke(index);
  nxPrintDebugMessage("PaintedShader::BeginStroke()");
}

void PaintedShader::AddBlob(const nxVector& position, double radius) {
  StateNotice();
  ChangeScope change(*this);
  nxTaggedSphere blob;
  blob.centre = ToPaintSpace(position);
  blob.radius = radius;
  const PaintBlobData record = CurrentBrushRecord();
  // Without a record to point at, tag 0 would index an empty vector in GetPaintAt, so one is added
  // after the warning.
  if (blobData_.empty()) {
    nxWarning(kBeginStrokeNotCalled);
    blobData_.push_back(record);
    blob.tag = 0;
  } else if (blobData_.back() == record) {
    // Blobs painted with unchanged settings share one record. If flow changes after the second
    // blob of a first stroke, its blobs carry tags 0, 0, 1.
    blob.tag = static_cast<uint32_t>(blobData_.size() - 1);
  } else {
    blobData_.push_back(record);
    // Records are only appended while painting, so a higher tag means later paint. GetPaintAt
    // relies on this when it sorts.
    blob.tag = static_cast<uint32_t>(blobData_.size() - 1);
  }
  tree_.InsertItem(blob);
}

void PaintedShader::EndStroke() {
  StateNotice();
  ChangeScope change(*this);
  nxPrintDebugMessage("PaintedShader::EndStroke()");
  tree_.EndStroke();
}

void PaintedShader::AddStrokeUndo() {
  auto entry = std::make_shared<LV2PaintShaderUndoObject>();
  entry->Set(this, LV2PaintShaderUndoObject::kPaintStroke);
  // With no undo manager the entry is simply dropped when this returns.
  if (Orvane::OVUndoManager* manager = Orvane::OVUndoManager::Instance()) manager->AddUndo(entry);
}

void PaintedShader::RemoveLastStroke() {
  if (strokeIndices_.empty()) return;
  StateNotice();
  ChangeScope change(*this);
  // Blobs go before their records, so no blob is left with a tag past the end. With strokes
  // starting at 0 and 2, k is 2: records 0 and 1 stay, and the blobs tagged 2 or more go.
  const uint32_t k = strokeIndices_.back();
  strokeIndices_.pop_back();
  tree_.RemoveItemsWithTagsGE(k);
  // After reading a project, k can lie beyond the records. The resize then grows the vector, and
  // the fill value makes the added records all ones.
  blobData_.resize(k, PaintBlobData{1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f});
}

void PaintedShader::ClearPaint() {
  StateNotice();
  ChangeScope change(*this);
  tree_.Clear();
  blobData_.clear();
  strokeIndices_.clear();
  // Writing to other threads' lists is allowed here because the scope has waited for their reads
  // to end. The <= takes in the main thread's slot.
  for (uint32_t i = 0; i <= MainThreadSlot(); ++i) gatherLists_[i].blobs.clear();
  SetUpProjections();
}

void PaintedShader::IncreaseBrushSize() {
  if (absoluteBrush)
    SetParam("brush_size_in_metres", brushSize + 10.0, nxWhoUserIndirect, true);
  else
    SetParam("view-relative_brush_size", viewRelativeSize + 0.05, nxWhoUserIndirect, true);
}

void PaintedShader::DecreaseBrushSize() {
  // Shrinking stops at zero, so a size of 5 metres steps to 0 and not to -5.
  if (absoluteBrush)
    SetParam("brush_size_in_metres", std::max(0.0, brushSize - 10.0), nxWhoUserIndirect, true);
  else
    SetParam("view-relative_brush_size", std::max(0.0, viewRelativeSize - 0.05), nxWhoUserIndirect,
             true);
}

void PaintedShader::OnPaintManagerNotification(LV2PaintManagerNotification notification) {
  switch (notification) {
    case kPaintModePaint:
      // The mode is copied into a record when a blob is added, so switching affects later blobs
      // and leaves earlier ones alone.
      paintMode_ = true;
      break;
    case kPaintModeErase:
      paintMode_ = false;
      break;
    case kPaintModeToggle:
      paintMode_ = !paintMode_;
      break;
    case kPaintStrokeBegin:
      BeginStroke();
      break;
    case kPaintStrokeEnd:
      // The stroke is closed before its undo entry is added, so the entry stands for a finished
      // stroke.
      EndStroke();
      AddStrokeUndo();
      break;
    case kPaintBrushGrow:
      IncreaseBrushSize();
      break;
    case kPaintBrushShrink:
      DecreaseBrushSize();
      break;
    default:
      break;
  }
}

bool PaintedShader::OnPaintManagerQuery(LV2PaintManagerQueryType type, void* answer) {
  if (type != kPaintQueryPaintMode) return false;
  // The caller's buffer receives a single byte. A null answer still returns true, which tells the
  // caller that the query is understood.
  if (answer) *static_cast<unsigned char*>(answer) = paintMode_ ? 1 : 0;
  return true;
}

// ---------------------------------------------------------------- reading the paint

nxF4Col PaintedShader::GetPaintAt(const nxVector& position, uint32_t thread) {
  // The thread number picks both the flag and the scratch list, so two calls running at once must
  // not pass the same one, and it must not exceed MainThreadSlot().
  std::atomic<int>& inRead = readFlags_[thread].inRead;
  for (;;) {
    inRead.store(1);
    if (changing_.load() == 0) break;
    // The flag has to come down before waiting. The change waits for it to clear, so keeping it up
    // would leave both sides stuck.
    inRead.store(0);
    while (changing_.load() != 0) std::this_thread::yield();
  }
  const apPaintProjection project = SelectedProjection();
  const nxVector p = project(ToPaintSpace(position));
  std::vector<nxTaggedSphere>& list = gatherLists_[thread].blobs;
  // Clearing keeps the capacity, so after the first few lookups a slot seldom allocates.
  list.clear();
  if (list.capacity() < 100) list.reserve(100);
  PaintedShader_GatheringFunctor gather(&list, this);
  tree_.LoopContainingPoint(gather, p, project);
  // Blending depends on order: white at full weight and then erased leaves nothing, while the
  // reverse leaves white. Sorting by tag restores the painting order. Blobs with equal tags share
  // one target, so their order among themselves matters only for rounding.
  std::sort(list.begin(), list.end(),
            [](const nxTaggedSphere& a, const nxTaggedSphere& b) { return a.tag < b.tag; });
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
  for (const nxTaggedSphere& blob : list) {
    const double t = std::sqrt(SquaredDistance(p, blob.centre) / (blob.radius * blob.radius));
    // The tag is not checked, so every blob in the tree must have a record. AddBlob,
    // RemoveLastStroke and ExitedXMLCustomData each keep to that.
    const PaintBlobData& d = blobData_[blob.tag];
    Blend(r, g, b, a, d, Weight(t, d));
  }
  // The flag stays up until the last use of the tree and the records; from here on only local
  // values are needed.
  inRead.store(0);
  return nxF4Col(r, g, b, a);
}

void PaintedShader::BlendBrushIntoColour(float c[4], const nxVector& point,
                                         const nxVector& brushCentre, double radius) const {
  // With no record yet the colour stays as it came. This takes no read flag, so it must not run
  // alongside a change.
  if (blobData_.empty()) return;
  const PaintBlobData& d = blobData_.back();
  // Neither point goes through ToPaintSpace: the paint transform is a translation, which leaves
  // the distance between them the same.
  const apPaintProjection project = SelectedProjection();
  const double t =
      std::sqrt(SquaredDistance(project(point), project(brushCentre)) / (radius * radius));
  Blend(c[0], c[1], c[2], c[3], d, Weight(t, d));
}

bool PaintedShader::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  return true;
}

bool PaintedShader::Shade(nxShadingInterface& si) {
  // The input shades first because the paint is laid over its result. With this shader disabled,
  // that result stands unchanged.
  if (nxShader* input = InputShader()) input->Shade(si);
  if (!IsEnabled()) return true;
  // A call asking for the BSDF alone looks the paint up too, so the BSDF is weighted by it.
  if (!si.doCd() && !si.doCo()) return true;
  // The value 2 is honoured here although the menu offers just 0 and 1; any other value uses P.
  const nxVector& position = coordinates == 1 ? si.Pt() : (coordinates == 2 ? si.Pg() : si.P());
  const nxF4Col c = GetPaintAt(position, static_cast<uint32_t>(si.Thread()));
  const nxFCol painted = nxManRgb(c.r, c.g, c.b, 100).ToRender();
  // The paint is premultiplied, so it is added as it is and only the input is scaled. At coverage
  // 0.25 the result is the paint plus 0.75 of the input.
  const float keep = 1.0f - c.a;
  if (si.doCd()) si.Cutil() = painted + si.Cutil() * keep;
  // The BSDF gets the same keep and paint values as the colour, so the two agree on how much of
  // the input shows through.
  if (si.doCo() && si.RenderState()->bsdf)
    si.BlendShadingToLambert(nxFCol(keep, keep, keep), nxFCol(1.0f, 1.0f, 1.0f), painted);
  return true;
}
