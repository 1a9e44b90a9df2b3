// The preview canvas's undo entries for camera, handle and crop-region drags, and its population
// editing: picking and clicks handed to the edited population.
#include "lvlib/app/project.h"
#include "lvlib/bindings/input_binding_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/undo/crop_region_manip_undo_object.h"
#include "lvlib/undo/object_manip_undo_object.h"
#include "lvlib/undo/undo_manager.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"

namespace {

// Clears the token at the undo manager, and forgets it here when it was the current one.
void EndToken(nxUndoToken& token) {
  // A default-made token means none is held, so ending twice, or ending before a begin, does
  // nothing.
  if (token == nxUndoToken()) return;
  // When the clear returns false the token stays set, and the next begin reuses it instead of
  // asking for a new one.
  if (nxClearUndoToken(token)) token = nxUndoToken();
}

}  // namespace

// A null entry, or an application without an undo manager, is passed over silently, so callers
// need not test for either.
void apSeeViewGLWidget::AddUndoEntry(const Orvane::OVUndoObjectRef& entry) {
  if (!entry) return;
  if (Orvane::OVUndoManager* manager = Orvane::OVUndoManager::Instance()) manager->AddUndo(entry);
}

// May be called on each step of a drag. The first call records the node and later ones return at
// once, even for another node, until CommitObjectUndo empties the pending entry.
void apSeeViewGLWidget::BeginObjectUndo(nxBase* node) {
  if (pendingObjectUndo || !node) return;
  pendingObjectUndo = std::make_shared<LV2ObjectManipUndoObject>();
  // The caller must change the node after this call, not before, or undo would bring back an
  // already moved state.
  pendingObjectUndo->Set(node);
  if (objectUndoToken == nxUndoToken()) {
    bool created = false;
    objectUndoToken = nxGetAndSetNewUndoToken(nxUndoOperation(kObjectUndoOperation), created);
  }
}

void apSeeViewGLWidget::CommitObjectUndo() {
  if (pendingObjectUndo) {
    pendingObjectUndo->FindNode();
    // Without a token function the token stays empty; the entry is added all the same.
    AddUndoEntry(pendingObjectUndo);
    // Without this reset the next drag would find an entry pending and record nothing.
    pendingObjectUndo.reset();
  }
  // Runs even with no entry pending, so a token can't outlast the drag it was opened for.
  EndToken(objectUndoToken);
}

// Unlike BeginObjectUndo, a second call replaces the pending entry: a begin with 'E' followed by
// one with the centre handle leaves a single move entry.
void apSeeViewGLWidget::BeginCropRegionUndo(int handle) {
  apProject* project = LV2UndoObject::GetProject();
  nxBase* renderNode = project ? project->PActiveRenderNode() : nullptr;
  // With no active render node nothing changes here: neither a token nor an entry is made.
  if (!renderNode) return;
  if (cropUndoToken == nxUndoToken()) {
    bool created = false;
    cropUndoToken = nxGetAndSetNewUndoToken(nxUndoOperation(kCropUndoOperation), created);
  }
  pendingCropUndo = std::make_shared<LV2CropRegionManipUndoObject>();
  pendingCropUndo->Set(renderNode, handle == kCropCentreHandle
                                       ? LV2CropRegionManipUndoObject::kMoved
                                       : LV2CropRegionManipUndoObject::kResized);
}

void apSeeViewGLWidget::CommitCropRegionUndo() {
  if (pendingCropUndo) {
    AddUndoEntry(pendingCropUndo);
    pendingCropUndo.reset();
  }
  EndToken(cropUndoToken);
}

// Builds an entry without storing or adding it. The result is null when no node is viewed, which
// BeginContinuousCameraUndo has to test.
std::shared_ptr<LV2ViewerNodeManipUndoObject> apSeeViewGLWidget::MakeViewerNodeUndo(
    LV2CameraUndoAction action) {
  nxBase* viewed = GetViewedNode();
  if (!viewed) return nullptr;
  auto undo = std::make_shared<LV2ViewerNodeManipUndoObject>();
  undo->SetForAction(action, this, viewed, cameraChoice);
  if (cameraChoice == kLookThroughCamera) undo->SetNode(viewed);
  return undo;
}

void apSeeViewGLWidget::StartCameraUndoToken() {
  if (cameraUndoToken != nxUndoToken()) return;
  bool created = false;
  cameraUndoToken = nxGetAndSetNewUndoToken(nxUndoOperation(kCameraUndoOperation), created);
}

void apSeeViewGLWidget::EndCameraUndoToken() { EndToken(cameraUndoToken); }

// Groups camera steps: equal steps share one entry, a different step closes the pending entry and
// opens its own, and the token stays the same throughout.
void apSeeViewGLWidget::BeginContinuousCameraUndo(LV2CameraUndoAction action) {
  std::shared_ptr<LV2ViewerNodeManipUndoObject> undo = MakeViewerNodeUndo(action);
  StartCameraUndoToken();
  if (!undo) return;
  // The older entry is kept and the new one dropped, so undo goes back to the start of the
  // movement rather than to its last step.
  if (pendingCameraUndo && pendingCameraUndo->IsThisYou(undo)) return;
  if (pendingCameraUndo) AddUndoEntry(pendingCameraUndo);
  pendingCameraUndo = std::move(undo);
}

void apSeeViewGLWidget::CommitContinuousCameraUndo() {
  if (pendingCameraUndo) {
    AddUndoEntry(pendingCameraUndo);
    pendingCameraUndo.reset();
  }
  EndCameraUndoToken();
}

void apSeeViewGLWidget::PickEditedPopulationInstance(const nxRay& ray) {
  if (editedPopulation) editedPopulation->PreviewHandlerRef().PickInstance(ray);
}

// A default click passes on whether a handle was grabbed, while an add-to-selection click is
// passed as not grabbed. Clicks bound to another action are ignored.
void apSeeViewGLWidget::HandleEditedPopulationClick(Orvane::OVMouseEvent& event, bool grabbed) {
  if (!editedPopulation) return;
  const LV2InputAction action =
      LV2InputBindingManager::Instance()->ActionForMouseEvent(kLV2PreviewDomain, event);
  if (action == kAction3DPreviewDefaultClick)
    editedPopulation->PreviewHandlerRef().HandleMouseEvent(event, grabbed);
  else if (action == kAction3DPreviewAddToSelectionClick)
    editedPopulation->PreviewHandlerRef().HandleMouseEvent(event, false);
}
