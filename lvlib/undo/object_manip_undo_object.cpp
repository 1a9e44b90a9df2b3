// LV2ObjectManipUndoObject: recording and restoring the handles of a node or an instance.
#include "lvlib/undo/object_manip_undo_object.h"

#include <algorithm>
#include <optional>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/view3d/preview_handler.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {

// Records a node's handle position, rotation and scale as absolute values before a drag, then
// restores them by moving each handle by recorded minus current. Set stores the node's path rather
// than a pointer, and Perform looks the node up again, so a path that leads to no node with a
// suitable handler changes nothing. A nonzero instance id sends the values to the population
// instead of the node's own handles. A null node or a preview handler of another type counts as
// having no handles.
apPreviewHandler* HandlerOf(nxBase* node) {
  return node ? dynamic_cast<apPreviewHandler*>(node->PreviewHandler()) : nullptr;
}

// The handle's world position: M (p, 1), divided by w unless w is exactly 1.
nxVector WorldHandlePosition(apPreviewHandler& handler) {
  const nxVector p = handler.HandlePositionL();
  const nxTransform<double> t = handler.Transform();
  const auto& m = t.m.m;
  double q[4];
  // The translation sits in the fourth column: a node at (1, 2, 3) with its handle at (1, 0, 0)
  // gives q = (2, 2, 3, 1).
  for (int r = 0; r < 4; ++r) q[r] = m[r][0] * p.x + m[r][1] * p.y + m[r][2] * p.z + m[r][3];
  if (q[3] != 1.0) return nxVector(q[0] / q[3], q[1] / q[3], q[2] / q[3]);
  return nxVector(q[0], q[1], q[2]);
}

}  // namespace

LV2ObjectManipUndoObject::~LV2ObjectManipUndoObject() = default;

void LV2ObjectManipUndoObject::Set(nxBase* node) {
  nodePath = nxString();
  position = nxVector(0, 0, 0);
  apPreviewHandler* handler = HandlerOf(node);
  if (!handler) return;
  nodePath = node->NameAndPath();
  position = handler->HandlePositionTForInteraction();
  // No axes means the handler offers no rotation; the zero vector then only fills the field, and
  // the flag keeps Perform from applying it.
  hasRotation = handler->GetRotationAxes() != 0;
  rotation = hasRotation ? handler->HandleRotation() : nxVector(0, 0, 0);
  hasScale = handler->GetScaleAxes() != 0;
  scale = hasScale ? handler->HandleScale() : nxVector(0, 0, 0);
  if (auto* population = dynamic_cast<Populator4*>(node)) {
    Populator4PreviewHandler& popHandler = population->PreviewHandlerRef();
    // Outside editing mode the drag concerns the population's own handles, so no instance is
    // looked up.
    if (popHandler.IsEditing()) instanceId = popHandler.FirstSelectedInstanceId();
  }
  m_description =
      std::string(instanceId != 0 ? "Instance Transform " : "Transform ") + node->Name().Str();
}

void LV2ObjectManipUndoObject::Perform() {
  nxBase* node = FindNode();
  apPreviewHandler* handler = HandlerOf(node);
  if (!handler) return;
  if (instanceId != 0) {
    auto* population = dynamic_cast<Populator4*>(node);
    // The path may by now lead to a node of another type, which has no instances to restore.
    if (!population) return;
    population->SetInstanceTransform(instanceId, position,
                                     hasRotation ? std::optional<nxVector>(rotation) : std::nullopt,
                                     hasScale ? std::optional<nxVector>(scale) : std::nullopt);
  } else {
    // Measured now, so a node moved again since the drag still returns to where it began.
    handler->MoveHandlePositionT(position - WorldHandlePosition(*handler), nxWhoSystem);
    // Recorded (0, 30, 0) against a current (10, 0, 0) moves by (-10, 30, 0).
    if (hasRotation)
      handler->MoveHandleRotationT(rotation - handler->HandleRotation(), nxWhoSystem);
    if (hasScale) handler->MoveHandleScaleT(scale - handler->HandleScale(), nxWhoSystem);
  }
  // Reached only after a restore; there may be no window.
  if (apApplicationWindow* window = GetApplicationWindow()) window->RefreshNodePreview();
}

bool LV2ObjectManipUndoObject::IsThisYou(const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  auto* that = dynamic_cast<const LV2ObjectManipUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && nodePath == that->nodePath;
}

uint64_t LV2ObjectManipUndoObject::GetSize() const {
  // The path starts to count beyond 58 characters, as 158 + 58 = 216.
  return std::max<uint64_t>(kMinSize, kBaseSize + nodePath.Length());
}

LV2ObjectManipUndoObject& LV2ObjectManipUndoObject::operator=(
    const LV2ObjectManipUndoObject& other) {
  if (this == &other) return *this;
  LV2UndoObject::operator=(other);
  nodePath = other.nodePath;
  position = other.position;
  hasRotation = other.hasRotation;
  rotation = other.rotation;
  hasScale = other.hasScale;
  scale = other.scale;
  instanceId = other.instanceId;
  return *this;
}
