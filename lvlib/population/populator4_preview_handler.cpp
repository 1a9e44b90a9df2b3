// Populator4PreviewHandler: area handles and their hand-over to the instance handler, picking and
// clicks, billboard states and the GL drawing of a population.
#include "lvlib/population/populator4_preview_handler.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <string>

#include "lvlib/app/app_utilities.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_instance_preview_handler.h"
#include "lvlib/population/populator4_preview_sort.h"
#include "nxlib/foundation/console.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/geom_group.h"
#include "nxlib/scene/scene.h"

namespace {

// Billboard ids run from 2; each handler takes two.
std::atomic<uint32_t> gBillboardNumber{1};

// Gamma 1/2.2 of the preview colour for lines and shading.
constexpr float kPreviewGamma = 0.45454544f;
// The level-of-detail renderers choose their level under this line budget.
constexpr unsigned long kLodBudget = 100000000;

// The text goes into debug messages only. The 32-byte buffer bounds the output, and snprintf cuts
// off anything longer instead of overrunning it.
nxString AddressText(const void* address) {
  char text[32];
  std::snprintf(text, sizeof text, "%p", address);
  return nxString(text);
}

// Inside a pushed matrix: the z flip, the instance matrix (given to GL column by column, the
// transpose of the stored rows) and the z flip again.
void MultInstanceMatrix(const Populator4Instance& record) {
  // GL reads a matrix column by column, so stored element 3 (row 0, column 3) goes to columns[12],
  // where GL keeps the x translation. Without the swap the translation would land in the bottom
  // row.
  GLfloat columns[16];
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      columns[column * 4 + row] = record.matrix[row * 4 + column];
  // GL applies the last multiplied matrix to a vertex first, so a vertex has its z negated, is
  // moved by the instance matrix and has its z negated back. The current matrix stays changed on
  // return, which is why callers push before and pop after.
  glScalef(1.0f, 1.0f, -1.0f);
  glMultMatrixf(columns);
  glScalef(1.0f, 1.0f, -1.0f);
}

// Takes the sixteen values in their stored row order, with neither the transpose nor the z flips
// of MultInstanceMatrix. The result goes to the billboard renderer, not straight to GL.
nxTransform<float> InstanceMatrix(const Populator4Instance& record) {
  const float* m = record.matrix;
  return nxTransform<float>(nxMatrix4x4<float>(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8],
                                               m[9], m[10], m[11], m[12], m[13], m[14], m[15]));
}

// The box is used as it stands for visibility tests and for points drawn without the instance
// matrix, so it already includes the instance's placement. Do not multiply it by that matrix
// again.
nxBoundingBox BoundsOf(const Populator4Instance& record) {
  return nxBoundingBox(nxVector(record.boxMin[0], record.boxMin[1], record.boxMin[2]),
                       nxVector(record.boxMax[0], record.boxMax[1], record.boxMax[2]));
}

}  // namespace

// The node must not be null, since the methods below use it without a test. The instance handler
// is handed this object while it is still being constructed.
Populator4PreviewHandler::Populator4PreviewHandler(Populator4* node)
    : node_(node),
      instanceHandler_(std::make_unique<Populator4InstancePreviewHandler>(node, this)) {
  // fetch_add returns the value before the addition: the first handler gets base 1 and so ids 2
  // and 3, the next base 3 and ids 4 and 5. Being atomic, it gives two handlers made at the same
  // time different pairs.
  const uint32_t base = gBillboardNumber.fetch_add(2);
  billboardA_ = base + 1;
  billboardB_ = base + 2;
  RendererManager().SetOwningNode(node);
}

// The instance handler was given a pointer to this object, so it is released here, while the
// remaining members still exist.
Populator4PreviewHandler::~Populator4PreviewHandler() {
  billboardStates_.clear();
  instanceHandler_.reset();
  lodRenderers_.clear();
}

// ---------------------------------------------------------------------------------------------
// Handles

bool Populator4PreviewHandler::IsPreviewEnabled() {
  // While editing, the showBoxInPreview setting is ignored, so an enabled population stays
  // reachable even with its box switched off.
  if (editing_) return node_->IsEnabled();
  return node_->Settings().showBoxInPreview != 0 && node_->IsEnabled();
}

nxBoundingBox Populator4PreviewHandler::BoundingBoxL() {
  // The box is flat in y and centred on the local origin. Lengths of 10 and 4 give corners (-5, 0,
  // -2) and (5, 0, 2); the area's position and rotation come from Transform instead.
  const double a = node_->Settings().areaLengthA * 0.5, b = node_->Settings().areaLengthB * 0.5;
  return nxBoundingBox(nxVector(-a, 0, -b), nxVector(a, 0, b));
}

// The area's handle sits at its local origin. Like the other forwarding methods, this one uses
// instanceHandler_ without a null test, so HandlesGoToInstance may be true only while that handler
// exists.
nxVector Populator4PreviewHandler::HandlePositionL() {
  return HandlesGoToInstance() ? instanceHandler_->HandlePositionL() : nxVector(0, 0, 0);
}

// An instance move goes through the instance handler and then refreshes the editing info. An area
// move is stored as a parameter: a centre of (10, 0, 5) and a delta of (2, 0, 0) set area_centre
// to (12, 0, 5).
void Populator4PreviewHandler::MoveHandlePositionT(const nxVector& delta, nxBase* changer) {
  if (HandlesGoToInstance()) {
    instanceHandler_->MoveHandlePositionT(delta, changer);
    node_->UpdateEditingInfo();
    return;
  }
  node_->SetParam("area_centre", node_->Settings().areaCentre + delta, changer, true);
}

int Populator4PreviewHandler::GetRotationAxes() {
  return HandlesGoToInstance() ? instanceHandler_->GetRotationAxes() : kAllAxes;
}

// Follows the same two paths as a position move. For the area, the delta is added to the stored
// rotation component by component, not composed as a rotation.
void Populator4PreviewHandler::MoveHandleRotationT(const nxVector& delta, nxBase* changer) {
  if (HandlesGoToInstance()) {
    instanceHandler_->MoveHandleRotationT(delta, changer);
    node_->UpdateEditingInfo();
    return;
  }
  node_->SetParam("area_rotation", node_->Settings().areaRotation + delta, changer, true);
}

// The area has no scale handle.
int Populator4PreviewHandler::GetScaleAxes() {
  // Zero means no axes. It has to agree with HandleScale, which reports (1, 1, 1) for the area,
  // and with MoveHandleScaleT, which ignores a drag on it.
  return HandlesGoToInstance() ? instanceHandler_->GetScaleAxes() : 0;
}

// Stays the area's transform even while an instance is being edited. Code that needs the transform
// of whatever the handle is moving must call TransformForInteraction.
nxTransform<double> Populator4PreviewHandler::Transform() { return node_->AreaTransform(); }

nxTransform<double> Populator4PreviewHandler::TransformForInteraction() {
  return HandlesGoToInstance() ? instanceHandler_->Transform() : Transform();
}

// Reader and setter use the same test, so a mode is read back from the handler it was written to.
// The area's own mode is left untouched while the handles belong to an instance.
int Populator4PreviewHandler::GetManipMode() const {
  return HandlesGoToInstance() ? instanceHandler_->GetManipMode()
                               : apPreviewHandler::GetManipMode();
}

void Populator4PreviewHandler::SetManipMode(const int& mode) {
  if (HandlesGoToInstance())
    instanceHandler_->SetManipMode(mode);
  else
    apPreviewHandler::SetManipMode(mode);
}

// The ForInteraction variants describe the object the handle acts on. BoundingBoxL itself keeps
// describing the area, so the two must not be swapped in drawing code.
nxBoundingBox Populator4PreviewHandler::BoundingBoxLForInteraction() {
  return HandlesGoToInstance() ? instanceHandler_->BoundingBoxL() : BoundingBoxL();
}

nxBoundingBox Populator4PreviewHandler::BoundingBoxTForInteraction() {
  return HandlesGoToInstance() ? instanceHandler_->BoundingBoxT() : BoundingBoxT();
}

nxVector Populator4PreviewHandler::HandlePositionTForInteraction() {
  return HandlesGoToInstance() ? instanceHandler_->HandlePositionT() : HandlePositionT();
}

nxVector Populator4PreviewHandler::HandleRotation() {
  return HandlesGoToInstance() ? instanceHandler_->HandleRotation()
                               : node_->Settings().areaRotation;
}

nxVector Populator4PreviewHandler::HandleScale() {
  return HandlesGoToInstance() ? instanceHandler_->HandleScale() : nxVector(1, 1, 1);
}

void Populator4PreviewHandler::MoveHandleScaleT(const nxVector& delta, nxBase* changer) {
  if (!HandlesGoToInstance()) return;
  instanceHandler_->MoveHandleScaleT(delta, changer);
  node_->UpdateEditingInfo();
}

// Returns true without drawing while the node is changing, so no instance data is read during the
// change. Outside editing the base class does the whole job.
bool Populator4PreviewHandler::DrawHandle(const nxView& view) {
  if (node_->IsChanging()) return true;
  if (!editing_) return apPreviewHandler::DrawHandle(view);
  DrawBaseHandle(view);
  // The handle is shown at the single selected instance only.
  if (node_->Selection().size() == 1 && instanceHandler_) {
    // Going through false to true means that the instance handler enters DrawHandle freshly
    // selected, whatever state earlier events left it in.
    instanceHandler_->SetIsSelected(false);
    instanceHandler_->SetIsSelected(true);
    instanceHandler_->DrawHandle(view);
  }
  return true;
}

// The hit flags are references and are passed on unchanged, so the caller gets them from whichever
// handler owns the visible handle. The rotation and scale tests below follow the same scheme.
bool Populator4PreviewHandler::IntersectHandle(const nxView& view, const nxRay& ray, bool& x,
                                               bool& y, bool& z) {
  return HandlesGoToInstance() ? instanceHandler_->IntersectHandle(view, ray, x, y, z)
                               : apPreviewHandler::IntersectHandle(view, ray, x, y, z);
}

bool Populator4PreviewHandler::IntersectRotationHandle(const nxView& view, const nxRay& ray,
                                                       bool& x, bool& y, bool& z, bool& grab,
                                                       nxVector& hit) {
  return HandlesGoToInstance()
             ? instanceHandler_->IntersectRotationHandle(view, ray, x, y, z, grab, hit)
             : apPreviewHandler::IntersectRotationHandle(view, ray, x, y, z, grab, hit);
}

bool Populator4PreviewHandler::IntersectScaleHandle(const nxView& view, const nxRay& ray, bool& x,
                                                    bool& y, bool& z) {
  return HandlesGoToInstance() ? instanceHandler_->IntersectScaleHandle(view, ray, x, y, z)
                               : apPreviewHandler::IntersectScaleHandle(view, ray, x, y, z);
}

bool Populator4PreviewHandler::IsSelected() const {
  return HandlesGoToInstance() ? instanceHandler_->IsSelected() : apPreviewHandler::IsSelected();
}

// During instance editing a request to select is ignored here, because instances are selected
// through HandleClickAction. Only a deselection has an effect.
void Populator4PreviewHandler::SetIsSelected(bool selected) {
  if (!HandlesGoToInstance()) {
    apPreviewHandler::SetIsSelected(selected);
    return;
  }
  // The population losing its selection in the preview drops the instance selection.
  if (selected || node_->Selection().empty()) return;
  // With exactly one instance selected, its handler is deselected before the selection is cleared,
  // while the selection still names that instance.
  if (node_->Selection().size() == 1) instanceHandler_->SetIsSelected(false);
  node_->ClearSelection();
}

// Id 0 stands for no instance, which is how HandleClickAction reads it. The redraw request makes
// the change visible.
void Populator4PreviewHandler::ClearCurrentInstance() {
  node_->SetCurrentInstanceId(0);
  nxRequest3DPreviewUpdate();
}

// While editing each highlight setter also drops the current instance, so its outline goes.
#define LV_POP_HIGHLIGHT(Name)                                                         \
  bool Populator4PreviewHandler::Is##Name##Highlighted() const {                       \
    return HandlesGoToInstance() ? instanceHandler_->Is##Name##Highlighted()           \
                                 : apPreviewHandler::Is##Name##Highlighted();          \
  }                                                                                    \
  void Populator4PreviewHandler::SetIs##Name##Highlighted(bool on) {                   \
    if (!HandlesGoToInstance()) return apPreviewHandler::SetIs##Name##Highlighted(on); \
    ClearCurrentInstance();                                                            \
    instanceHandler_->SetIs##Name##Highlighted(on);                                    \
  }
// The empty argument produces IsHighlighted and SetIsHighlighted themselves, while TX, for
// example, produces IsTXHighlighted and SetIsTXHighlighted. A search for one of these full names
// will not find its definition here.
LV_POP_HIGHLIGHT()
LV_POP_HIGHLIGHT(TX)
LV_POP_HIGHLIGHT(TY)
LV_POP_HIGHLIGHT(TZ)
LV_POP_HIGHLIGHT(RX)
LV_POP_HIGHLIGHT(RY)
LV_POP_HIGHLIGHT(RZ)
LV_POP_HIGHLIGHT(RotGrab)
LV_POP_HIGHLIGHT(SX)
LV_POP_HIGHLIGHT(SY)
LV_POP_HIGHLIGHT(SZ)
#undef LV_POP_HIGHLIGHT

bool Populator4PreviewHandler::IsScaleCentreGrabHighlighted() const {
  return HandlesGoToInstance() ? instanceHandler_->IsScaleCentreGrabHighlighted()
                               : apPreviewHandler::IsScaleCentreGrabHighlighted();
}

// Unlike the highlight setters, this does not itself drop the current instance or request a
// redraw.
void Populator4PreviewHandler::RemoveAllHighlighting() {
  if (HandlesGoToInstance())
    instanceHandler_->RemoveAllHighlighting();
  else
    apPreviewHandler::RemoveAllHighlighting();
}

// While editing, the panel needs exactly one selected instance; with none or several there is no
// single transform to show. Outside editing it shows the area's.
bool Populator4PreviewHandler::ShouldShowTransformPanel() {
  return editing_ ? node_->Selection().size() == 1 : true;
}

// This tests editing_ and not HandlesGoToInstance, so it needs its own null check on the instance
// handler and falls back to the origin.
nxVector Populator4PreviewHandler::TransformPanelPositionT() {
  if (!editing_) return HandlePositionT();
  return instanceHandler_ ? instanceHandler_->HandlePositionT() : nxVector(0, 0, 0);
}

// ---------------------------------------------------------------------------------------------
// Picking and clicks

void Populator4PreviewHandler::PickInstance(const nxRay& ray) {
  // The current instance is cleared first, so each early return below, as well as a ray that hits
  // nothing, leaves no instance current.
  node_->SetCurrentInstanceId(0);
  if (!instanceHandler_) return;
  if (instanceHandler_->IsSelected()) {
    // Over a part of the selected instance's handle nothing is picked.
    bool overHandle = false;
    // Only the parts belonging to the active manipulation mode count. A highlighted rotation ring,
    // for instance, does not block picking in translate mode.
    switch (instanceHandler_->GetManipMode()) {
      case kManipTranslate:
        overHandle = instanceHandler_->IsTXHighlighted() || instanceHandler_->IsTYHighlighted() ||
                     instanceHandler_->IsTZHighlighted();
        break;
      case kManipRotate:
        overHandle = instanceHandler_->IsRXHighlighted() || instanceHandler_->IsRYHighlighted() ||
                     instanceHandler_->IsRZHighlighted() ||
                     instanceHandler_->IsRotGrabHighlighted();
        break;
      case kManipScale:
        overHandle = instanceHandler_->IsSXHighlighted() || instanceHandler_->IsSYHighlighted() ||
                     instanceHandler_->IsSZHighlighted() ||
                     instanceHandler_->IsScaleCentreGrabHighlighted();
        break;
      default:
        break;
    }
    if (overHandle) {
      // The current id was cleared above, so a redraw is needed on this path too, to remove the
      // outline of the previous one.
      nxRequest3DPreviewUpdate();
      return;
    }
  }
  // A slot is a position used for lookup, while the id is stored in the record. The selection and
  // the current instance are kept by id, so the hit slot is translated before it is stored; a slot
  // without a record leaves the id at 0.
  const int32_t slot = node_->PickInstanceSlot(ray);
  if (const Populator4Instance* record = node_->InstanceAtSlot(slot)) {
    node_->SetCurrentInstanceId(record->id);
    node_->EnterInstanceSlot(record->id, slot);
  }
  nxRequest3DPreviewUpdate();
}

// The button and modifier combination is turned into an action by the bindings of the 3D preview
// domain, so HandleClickAction never looks at the raw event.
void Populator4PreviewHandler::HandleMouseEvent(Orvane::OVMouseEvent& event, const bool& grabbed) {
  const LV2InputAction action =
      LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2PreviewDomain, event);
  HandleClickAction(action, grabbed);
}

// Works on the current instance that PickInstance left behind, so picking has to run before the
// click arrives. No ray is cast here.
void Populator4PreviewHandler::HandleClickAction(const LV2InputAction& action,
                                                 const bool& grabbed) {
  const uint32_t current = node_->CurrentInstanceId();
  // This is handled before the grabbed test, so adding to the selection works even when the click
  // is reported as grabbed. On empty space it leaves the selection as it is.
  if (action == kAction3DPreviewAddToSelectionClick) {
    if (current == 0) return;
    node_->ToggleInstanceSelected(current);
    node_->BeginInstanceModification(current);
    return;
  }
  // A grabbed click must not touch the selection, otherwise using the handle would deselect the
  // instance it belongs to.
  if (grabbed) return;
  // Clearing first makes a default click replace the selection instead of adding to it. Other
  // actions that get this far also clear it, then stop at the next test.
  if (!node_->Selection().empty()) node_->ClearSelection();
  // A default click on empty space only clears the selection.
  if (action != kAction3DPreviewDefaultClick || current == 0) return;
  node_->SelectInstance(current);
  node_->BeginInstanceModification(current);
}

// Returns 0 for an empty selection, matching the id for no instance. With several selected, it is
// the first in the container's order, not necessarily the first one clicked.
uint32_t Populator4PreviewHandler::FirstSelectedInstanceId() const {
  return node_->Selection().empty() ? 0 : *node_->Selection().begin();
}

size_t Populator4PreviewHandler::SelectedInstanceCount() const { return node_->Selection().size(); }

// Returns -1 for an empty selection, because 0 is a valid slot here, unlike an id of 0.
int32_t Populator4PreviewHandler::FirstSelectedInstanceSlot() const {
  return node_->Selection().empty() ? -1 : node_->SlotOfInstanceId(*node_->Selection().begin());
}

// ---------------------------------------------------------------------------------------------
// Billboard states and renderer bookkeeping

bool Populator4PreviewHandler::UpdateBillboardState(const unsigned int& context) {
  // Without a core the project root is passed as null, and the state is still set up and compared.
  LV2Core* core = LV2Core::Instance();
  return UpdateBillboardState(context, core ? core->GetProject() : nullptr);
}

// Returns true when the billboard of this context has to be rendered again: no state yet, a state
// that is not initialised, or one that differs from the present. The new state is stored before
// returning, so a caller that gets true must render, or the change is lost.
bool Populator4PreviewHandler::UpdateBillboardState(const unsigned int& context,
                                                    nxBase* projectRoot) {
  const int key = static_cast<int>(context);
  auto it = billboardStates_.find(key);
  if (it == billboardStates_.end()) {
    apGLBillboardUpdateState state;
    state.Setup(node_, projectRoot);
    billboardStates_.emplace(key, state);
    return true;
  }
  if (!it->second.IsInitialised()) {
    it->second.Setup(node_, projectRoot);
    return true;
  }
  // A second state is built from the present node and project and compared with the stored one.
  // The stored state is replaced only when they differ.
  apGLBillboardUpdateState fresh;
  fresh.Setup(node_, projectRoot);
  if (fresh != it->second) {
    it->second = fresh;
    return true;
  }
  return false;
}

// A context without a state gives false here. IsHighlighted follows the instance handler when the
// handles belong to an instance, so the comparison does too.
bool Populator4PreviewHandler::BillboardHighlightChanged(const unsigned int& context) const {
  const auto it = billboardStates_.find(static_cast<int>(context));
  return it != billboardStates_.end() && it->second.Highlighted() != IsHighlighted();
}

// Comparing states on every frame is avoided by waiting for the interval. A highlight change skips
// the wait, so the billboard responds to it at once.
bool Populator4PreviewHandler::IsBillboardCheckDue(const unsigned int& context) const {
  return lastBillboardCheck_.DeltaTime(nxSystemTime::GetTheCurrentTime()) >=
             kBillboardCheckInterval ||
         BillboardHighlightChanged(context);
}

// The pointer refers to the entry inside billboardStates_ and is null if there is none. It must
// not be kept across ResetBillboards or InitGLRenderersForNewContext, which remove entries.
const apGLBillboardUpdateState* Populator4PreviewHandler::BillboardState(
    const unsigned int& context) const {
  const auto it = billboardStates_.find(static_cast<int>(context));
  return it == billboardStates_.end() ? nullptr : &it->second;
}

// The entry stays in the map and is only marked invalid; a context that has no entry needs
// nothing, since its first update reports a change anyway.
void Populator4PreviewHandler::DisplayModeChanged(const unsigned int& context) {
  const auto it = billboardStates_.find(static_cast<int>(context));
  if (it != billboardStates_.end()) it->second.Invalidate();
}

// Creates the renderers without binding them to a scene; InitGLRenderersForNewContext does that
// for each context. A count of zero or less leaves the list empty, and DrawDetailedInstance then
// draws no lines or shading.
void Populator4PreviewHandler::ResetLodRenderers(const int& count) {
  lodRenderers_.clear();
  for (int i = 0; i < count; ++i)
    lodRenderers_.push_back(std::make_unique<apGLMeshLinesLodRenderer>());
}

void Populator4PreviewHandler::ReleaseLodRenderers() { lodRenderers_.clear(); }

// With the states gone, the next check reports a change for each context. Moving the last check
// back one minute brings that check forward.
void Populator4PreviewHandler::ResetBillboards() {
  billboardStates_.clear();
  lastBillboardCheck_.AddTime(-1, nxTimebaseMinutes);
}

// The preview colour applies in display modes that do not show textures.
bool Populator4PreviewHandler::ShouldUsePreviewColourForRender(int displayMode) {
  return !node_->DisplayOptions().ShouldShowTextured(displayMode);
}

nxManRgb Populator4PreviewHandler::GetPreviewColour() {
  return node_->DisplayOptions().GetPreviewColour();
}

// Prepares one GL context: bounding boxes, level-of-detail renderers, both billboard slots and, if
// the mode shows textures, a textured renderer. The drawing methods look these up by the same
// context id.
void Populator4PreviewHandler::InitGLRenderersForNewContext(const unsigned int& context) {
  nxPrintDebugMessage(AddressText(this) +
                      " : Populator4PreviewHandler::InitGLRenderersForNewContext");
  const int mode = GetCurrentPreviewObjectDisplayMode(context);
  const auto& scenes = node_->VariationScenes();
  // One box renderer is made per variation scene, in the same order, because
  // DrawInstanceBoundingBoxes picks it by variation index.
  std::vector<std::shared_ptr<apGLBoundingBoxRenderer>> boxes;
  for (const std::shared_ptr<nxScene>& scene : scenes) {
    auto box = std::make_shared<apGLBoundingBoxRenderer>();
    box->Init(scene);
    boxes.push_back(std::move(box));
  }
  RendererManager().AddBoundingBoxRenderer(std::move(boxes), context);
  // If there are more renderers than scenes, the surplus ones take the last scene: 5 renderers and
  // 3 scenes use scenes 0, 1, 2, 2, 2. The empty test also keeps scenes.size() - 1 from wrapping
  // round.
  for (size_t i = 0; i < lodRenderers_.size() && !scenes.empty(); ++i)
    lodRenderers_[i]->Init(this, context, scenes[std::min(i, scenes.size() - 1)]);
  // The first slot serves the shaded and textured modes, the second the wireframe mode. Both are
  // created so that a mode switch finds its slot ready.
  RendererManager().CreateBillboardData(context, billboardA_);
  RendererManager().CreateBillboardData(context, billboardB_);
  lastBillboardCheck_ = nxSystemTime::GetTheCurrentTime();
  lastBillboardCheck_.AddTime(-1, nxTimebaseMinutes);
  // A state left from an earlier use of this context id would compare as unchanged and the new
  // billboard would stay unrendered, so it is erased.
  billboardStates_.erase(static_cast<int>(context));
  RendererManager().AddBillboardRenderer(context);
  if (node_->DisplayOptions().ShouldShowTextured(mode)) {
    auto textured = std::make_shared<apGLTexturedRenderer>(node_);
    std::shared_ptr<nxScene> sub;
    // Only the subscene is wanted here, so the returned transform is ignored. If none is found, no
    // textured renderer is added for this context.
    if (!scenes.empty()) Populator4BillboardBase(scenes.front().get(), &sub);
    if (sub) {
      nxPrintDebugMessage(AddressText(this) +
                          " : Populator4PreviewHandler::InitGLRenderersForNewContext() subscene=" +
                          AddressText(sub.get()));
      textured->Init(sub, 1);
      RendererManager().AddTexturedRenderer(textured, context);
    }
  }
}

// Each level-of-detail renderer has a context id of its own derived from this one, so removing the
// plain id alone would leave their line renderers behind.
void Populator4PreviewHandler::RemoveWireframeRendererForContext(const unsigned int& context) {
  RendererManager().RemoveMeshLinesRenderer(context);
  for (const auto& lod : lodRenderers_)
    RendererManager().RemoveMeshLinesRenderer(lod->GenerateContextID(context));
}

// ---------------------------------------------------------------------------------------------
// Drawing

bool Populator4PreviewHandler::DrawWireframe(const nxView& view, const unsigned int& context) {
  return DrawFrame(view, context, DrawMode::kWireframe);
}

bool Populator4PreviewHandler::DrawSmoothShaded(const nxView& view, const unsigned int& context) {
  return DrawFrame(view, context, DrawMode::kSmoothShaded);
}

bool Populator4PreviewHandler::DrawTextured(const nxView& view, const unsigned int& context) {
  return DrawFrame(view, context, DrawMode::kTextured);
}

// The last argument selects lines (0) or shading (1), the same values DrawDetailedInstance passes
// on.
bool Populator4PreviewHandler::DrawWireframeAtIndex(const nxView& view, const unsigned long& index,
                                                    const unsigned int& context) {
  if (node_->IsChanging()) return true;
  RendererManager().DrawMeshLinesRendererAtIndex(context, index, view, 0);
  return true;
}

bool Populator4PreviewHandler::DrawSmoothShadedAtIndex(const nxView& view,
                                                       const unsigned long& index,
                                                       const unsigned int& context) {
  if (node_->IsChanging()) return true;
  RendererManager().DrawMeshLinesRendererAtIndex(context, index, view, 1);
  return true;
}

// The index is ignored, since the textured renderer is looked up by context alone.
bool Populator4PreviewHandler::DrawTextured(const nxView& view, const unsigned long&,
                                            const unsigned int& context) {
  if (node_->IsChanging()) return true;
  RendererManager().DrawTexturedRenderer(context, view);
  return true;
}

// The three draw methods share this path. It returns false only for a disabled node; a changing
// node or a mode that is not wanted returns true with nothing drawn. Order matters: detailed
// instances first, then billboards, points and marks with lighting off.
bool Populator4PreviewHandler::DrawFrame(const nxView& view, const unsigned int& context,
                                         DrawMode mode) {
  if (!node_->IsEnabled()) return false;
  if (node_->IsChanging()) return true;
  if (mode == DrawMode::kSmoothShaded)
    nxPrintDebugMessage(
        ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>>> Populator4PreviewHandler::DrawSmoothShaded()");
  const int displayMode = GetCurrentPreviewObjectDisplayMode(context);
  const apPreviewDisplayOptions& options = node_->DisplayOptions();
  const bool wanted = mode == DrawMode::kWireframe ? options.ShouldShowWireframe(displayMode)
                      : mode == DrawMode::kSmoothShaded
                          ? options.ShouldShowSmoothShaded(displayMode)
                          : options.ShouldShowTextured(displayMode);
  if (!wanted) return true;

  nxFCol c(1.0f, 1.0f, 1.0f);
  if (mode != DrawMode::kTextured) {
    const nxManRgb preview = node_->DisplayOptions().GetPreviewColour();
    // Raising to 1/2.2 brightens the mid tones: a channel of 0.25 becomes about 0.53 and 0.5 about
    // 0.73, while 0 and 1 stay as they are.
    c = nxFCol(std::pow(preview.r, kPreviewGamma), std::pow(preview.g, kPreviewGamma),
               std::pow(preview.b, kPreviewGamma));
  }
  if (editing_) {
    // While editing, the colour is also set as diffuse material, because lit surfaces take their
    // colour from the material unless colour tracking is on. The yellow highlight is left out
    // then, as it would tint the whole population.
    const GLfloat diffuse[4] = {c.r, c.g, c.b, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
  } else if (IsHighlighted()) {
    c = nxFCol(1.0f, 1.0f, 0.0f);
  }
  glColor4f(c.r, c.g, c.b, 1.0f);

  // Sorts the instances into three lists, drawn as full geometry, billboards or single points. The
  // view position and the visibility test are passed in, so the sorting itself needs no GL.
  const Populator4PreviewLists lists = Populator4SortPreviewInstances(
      *node_, view.position,
      [&view](const nxBoundingBox& box) { return view.BoxVisibility(box) != 0; });
  for (int32_t slot : lists.detailed) DrawDetailedInstance(view, context, mode, slot);

  // Has to come before DrawBillboards, which reads the texture id of the slot filled here.
  UpdateBillboardTexture(context, mode);
  glDisable(GL_LIGHTING);
  glEnable(GL_ALPHA_TEST);
  // Fragments with an alpha of 0.7 or less are discarded, so the empty parts of a billboard
  // neither cover what lies behind nor write depth. The test is switched off again before the
  // points.
  glAlphaFunc(GL_GREATER, 0.7f);
  DrawBillboards(view, context, mode, lists.billboards);
  glDisable(GL_ALPHA_TEST);
  DrawInstancePoints(lists.points, c);
  // The textured mode leaves the marks to DrawBoundingBox, which draws them in every mode.
  if (mode != DrawMode::kTextured) DrawMarkedInstances(view, context);
  // This state is set outright, not restored: callers find lighting on and a half-transparent
  // white colour, whatever they had before.
  glEnable(GL_LIGHTING);
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  return true;
}

void Populator4PreviewHandler::DrawDetailedInstance(const nxView& view, const unsigned int& context,
                                                    DrawMode mode, int32_t slot) {
  const Populator4Instance* record = node_->InstanceAtSlot(slot);
  // A missing record is treated like a variation below zero, and both draw nothing. The early
  // return comes before glPushMatrix, so the matrix stack stays balanced.
  const int32_t variation = record ? Populator4PreviewVariation(*node_, *record) : -1;
  if (variation < 0) return;
  const size_t v = static_cast<size_t>(variation);
  const std::shared_ptr<nxScene> held = node_->VariationScenes()[v];  // kept while drawn
  glPushMatrix();
  MultInstanceMatrix(*record);
  if (mode == DrawMode::kTextured) {
    // Every detailed instance shows the first variation's textured geometry.
    RendererManager().DrawTexturedRenderer(context, view);
  } else if (v < lodRenderers_.size()) {
    // The renderer index is the variation index, so a variation without a renderer of its own is
    // skipped.
    lodRenderers_[v]->Draw(this, context, view, mode == DrawMode::kSmoothShaded ? 1 : 0,
                           kLodBudget);
  }
  glPopMatrix();
}

// Renders the shared billboard into this mode's slot, but only when a check is due and the state
// has changed.
void Populator4PreviewHandler::UpdateBillboardTexture(const unsigned int& context, DrawMode mode) {
  // The billboard of a population always shows the variation of slot 0.
  const Populator4Instance* first = node_->InstanceAtSlot(0);
  const auto& scenes = node_->VariationScenes();
  if (!first || scenes.empty()) return;
  const size_t v = static_cast<size_t>(Populator4PreviewVariation(*node_, *first));
  std::shared_ptr<nxScene> sub;
  Populator4BillboardBase(scenes[v].get(), &sub);
  // Without a subscene the check time is not touched, so the next frame tries again at once.
  if (!sub || !IsBillboardCheckDue(context)) return;
  if (UpdateBillboardState(context)) {
    nxBoundingBox bounds = sub->BoundingBoxR();
    const uint32_t slot = mode == DrawMode::kWireframe ? billboardB_ : billboardA_;
    // The push and pop keep matrix changes made during the rendering from reaching the instances
    // drawn afterwards.
    glPushMatrix();
    RendererManager().RenderBillboardData(context, slot, sub, bounds, nxMatrix4x4<double>(),
                                          mode != DrawMode::kWireframe,
                                          mode == DrawMode::kTextured);
    glPopMatrix();
  }
  // The interval restarts after an unchanged check as well, otherwise the comparison would run on
  // every frame once the first interval had passed.
  lastBillboardCheck_ = nxSystemTime::GetTheCurrentTime();
}

void Populator4PreviewHandler::DrawBillboards(const nxView& view, const unsigned int& context,
                                              DrawMode mode, const std::vector<int32_t>& slots) {
  const std::shared_ptr<apGL3CrossBillboardRenderer> renderer =
      RendererManager().GetBillboardRenderer(context);
  const uint32_t slot = mode == DrawMode::kWireframe ? billboardB_ : billboardA_;
  const unsigned int texture = RendererManager().GetBillboardTexID(context, slot);
  // A texture id of 0 means there is nothing to show yet. Returning here, before the push and
  // SetupForRender, keeps both pairs balanced.
  if (texture == 0 || !renderer) return;
  if (mode == DrawMode::kWireframe) {
    nxString line("Pop ");
    line += node_->Name();
    line += ", tex ID = billboardTexID = ";
    line += nxString(std::to_string(texture).c_str());
    line += " ";
    nxPrintDebugMessage(line);
  }
  const auto& scenes = node_->VariationScenes();
  const Populator4Instance* first = node_->InstanceAtSlot(0);
  // Since the texture shows the variation of slot 0, its base transform is also taken from that
  // variation and used for every billboard. Without scenes it keeps its default value.
  nxTransform<float> base;
  if (first && !scenes.empty())
    base = Populator4BillboardBase(
        scenes[static_cast<size_t>(Populator4PreviewVariation(*node_, *first))].get());
  glPushMatrix();
  renderer->SetupForRender(texture);
  for (int32_t s : slots) {
    const Populator4Instance* record = node_->InstanceAtSlot(s);
    // Visibility is tested again with the instance's own box, and instances whose scene is missing
    // or has no groups are skipped, as there is nothing for a billboard to stand for.
    if (!record || scenes.empty() || view.BoxVisibility(BoundsOf(*record)) == 0) continue;
    const nxScene* scene =
        scenes[static_cast<size_t>(Populator4PreviewVariation(*node_, *record))].get();
    if (!scene || scene->NumGroups() == 0) continue;
    // The shared base is combined with the instance's own matrix, so one texture can be placed at
    // each instance.
    nxTransform<float> t = InstanceMatrix(*record) * base;
    renderer->Draw(view, t);
  }
  renderer->CleanupAfterRender();
  glPopMatrix();
}

void Populator4PreviewHandler::DrawInstancePoints(const std::vector<int32_t>& slots,
                                                  const nxFCol& colour) {
  if (slots.empty()) return;
  glColor4f(colour.r, colour.g, colour.b, 1.0f);
  glBegin(GL_POINTS);
  for (int32_t slot : slots) {
    const Populator4Instance* record = node_->InstanceAtSlot(slot);
    if (!record) continue;
    const nxBoundingBox box = BoundsOf(*record);
    // No instance matrix is active here, so the z flip is done by hand: a box from (0, 0, 2) to
    // (4, 2, 6) has its centre at (2, 1, 4) and is drawn at (2, 1, -4).
    const nxVector c = (box.min + box.max) * 0.5;
    glVertex3d(c.x, c.y, -c.z);
  }
  glEnd();
}

void Populator4PreviewHandler::DrawMarkedInstances(const nxView& view,
                                                   const unsigned int& context) {
  for (const Populator4MarkedInstance& mark : Populator4MarkedInstances(*node_))
    DrawInstanceBox(view, context, mark.slot, mark.colour);
}

// Draws the variation's box through the instance matrix, so it turns and scales with the instance,
// unlike the boxes from BoundsOf. The view and context are not used.
void Populator4PreviewHandler::DrawInstanceBox(const nxView&, const unsigned int&, int32_t slot,
                                               const nxFCol& colour) {
  const Populator4Instance* record = node_->InstanceAtSlot(slot);
  const auto& scenes = node_->VariationScenes();
  if (!record) return;
  // Without a scene the box keeps its default value, and the edges are built from that.
  nxBoundingBox raw;
  if (!scenes.empty()) {
    const nxScene* scene =
        scenes[static_cast<size_t>(Populator4PreviewVariation(*node_, *record))].get();
    if (scene) raw = scene->BoundingBoxR();
  }
  const Populator4BoxEdges edges = Populator4InstanceBoxEdges(raw);
  glPushMatrix();
  MultInstanceMatrix(*record);
  glColor4f(colour.r, colour.g, colour.b, 1.0f);
  // The loop is closed by GL itself, while GL_LINES takes vertices in pairs, so edges.lines must
  // hold an even number of points.
  glBegin(GL_LINE_LOOP);
  for (const nxVector& v : edges.loop) glVertex3d(v.x, v.y, v.z);
  glEnd();
  glBegin(GL_LINES);
  for (const nxVector& v : edges.lines) glVertex3d(v.x, v.y, v.z);
  glEnd();
  glPopMatrix();
}

bool Populator4PreviewHandler::DrawBoundingBox(const nxView& view, const unsigned int& context) {
  if (node_->IsChanging()) return true;
  // Saves the enable flags so that the depth test switching here and in DrawInstanceBoundingBoxes
  // is undone by the pop. The current colour is not among them, so it is set by hand at the end.
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_DEPTH_TEST);
  DrawInstanceBoundingBoxes(view, context);
  // The editing marks show in every display mode, enabled or not.
  for (const Populator4MarkedInstance& mark : Populator4BoxModeMarks(*node_))
    DrawInstanceBox(view, context, mark.slot, mark.colour);
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
  glPopAttrib();
  return true;
}

void Populator4PreviewHandler::DrawInstanceBoundingBoxes(const nxView& view,
                                                         const unsigned int& context) {
  if (!node_->IsEnabled()) return;
  // The area's box is drawn without the depth test, so geometry in front cannot hide it. It
  // appears before the display mode is checked, hence also in modes without instance boxes.
  glDisable(GL_DEPTH_TEST);
  apPreviewHandler::DrawBoundingBox(view, context);
  glEnable(GL_DEPTH_TEST);
  const int displayMode = GetCurrentPreviewObjectDisplayMode(context);
  if (!node_->DisplayOptions().ShouldShowBoundingBox(displayMode)) return;
  apFColToGL3fGamma(node_->DisplayOptions().GetPreviewColour().ToRender());
  // Yellow replaces the preview colour only outside editing, as in DrawFrame.
  if (!editing_ && IsHighlighted()) glColor4f(1.0f, 1.0f, 0.0f, 1.0f);
  // The walk chooses between two ways of drawing a box: the first callback marks its corners as
  // points, the second draws the variation's box and returns a count. Both dereference the record,
  // so the walk must pass only slots that hold one.
  Populator4WalkPreviewBoxes(
      *node_, view.position,
      [this](int32_t slot) {
        const nxBoundingBox b = BoundsOf(*node_->InstanceAtSlot(slot));
        glBegin(GL_POINTS);
        // The three bits of the corner number choose max or min for x, y and z. Corner 5 (binary
        // 101) is max x, min y, max z, with z negated because no instance matrix is active.
        for (int corner = 0; corner < 8; ++corner)
          glVertex3d((corner & 1) ? b.max.x : b.min.x, (corner & 2) ? b.max.y : b.min.y,
                     -((corner & 4) ? b.max.z : b.min.z));
        glEnd();
      },
      [&](int32_t slot) {
        const Populator4Instance& record = *node_->InstanceAtSlot(slot);
        // A negative variation is raised to 0, so the index cannot wrap to a huge unsigned value;
        // such an instance gets the box of the first variation.
        const unsigned long v =
            static_cast<unsigned long>(std::max(Populator4PreviewVariation(*node_, record), 0));
        glPushMatrix();
        MultInstanceMatrix(record);
        // The count is kept in a variable so that the matrix can be popped before it is handed
        // back to the walk.
        const int count = RendererManager().DrawBoundingBoxRendererAtIndex(context, v, view);
        glPopMatrix();
        return count;
      });
  glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
}
