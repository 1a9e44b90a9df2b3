// The node chooser button: creation on press, its outline drag, and colour drops.
#include "lvlib/networkview/node_chooser_button.h"

#include "lvlib/app/colour_button.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "nxlib/nodes/base.h"
#include "orvane/controls/colour_button.h"
#include "orvane/input/drag_drop_event.h"
#include "orvane/input/drag_manager.h"
#include "orvane/resources/bitmap.h"

namespace {

// Where a palette's new node goes relative to the view's placement point.
constexpr int kPlacementOffsetY = -120;

// Looks only for the type, not at the data's size, so a colour payload of the wrong length is
// still accepted while it hovers and is turned away in DragDropped.
bool HasColour(Orvane::OVDragDropEvent& event) {
  return event.drag.DoYouHaveThisType(Orvane::OVColourButton::kColourDragType);
}

}  // namespace

LV2NodeChooserButton::LV2NodeChooserButton() { SetKindName(kKindName); }

// Only this constructor calls EnableDragAndDrop; a default-constructed button gets its kind name
// and nothing more here.
LV2NodeChooserButton::LV2NodeChooserButton(const Orvane::OVRect& bounds, const std::string& text,
                                           Orvane::OVWindow& window, unsigned char visible)
    : Orvane::OVPanelButton(bounds, Orvane::OVPanelButtonBehaviour(0), text, window, visible) {
  SetKindName(kKindName);
  EnableDragAndDrop(1);
}

LV2NodeChooserButton::~LV2NodeChooserButton() = default;

void LV2NodeChooserButton::Action() {
  // Creation comes first, so whoever hears the action message finds the node already in place.
  // CreateNode reports no result, and the message goes out even when nothing was created.
  CreateNode();
  Orvane::OVPanelButton::Action();
}

void LV2NodeChooserButton::CreateNode() {
  apNetworkView* view = LV2SecondaryWindowManager::Instance()->GetActiveNetworkView();
  if (!view) return;
  nxBase* group = view->GetShownNode();
  apApplicationWindow* window = LV2Core::Instance()->GetApplicationWindow();
  if (!window) return;
  apProject* project = window->GetProject();
  // The group is tested only here although it was fetched earlier; each early return leaves the
  // project untouched, because CreateChild is the first call that changes anything.
  if (!project || !group) return;
  nxBase* node = group->CreateChild(className_);
  if (!node) return;
  node->UserCreate(1);
  project->AddProjectViewItem(node);
  project->AddNetworkViewNode(node, true, false, nullptr, nullptr, true, 0, kPlacementOffsetY, 0);
}

bool LV2NodeChooserButton::DragShouldStart(Orvane::OVDragStartInfo& info) {
  Orvane::OVDragObject drag;
  drag.AddStandardText("");
  drag.allowedActions = kDragActions;
  Orvane::OVBitmap image(kDragImageSize, kDragImageSize, false);
  LV2OutlineDragImage(image);
  // The hot spot is the middle of the image, 16 / 2 = 8 on both axes, so the outline stays centred
  // on the pointer.
  drag.SetDragImage(image, Orvane::OVPoint(kDragImageSize / 2, kDragImageSize / 2));
  Orvane::OVDragManager::Instance()->StartDrag(info, drag);
  return true;
}

void LV2NodeChooserButton::DragEntered(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragEntered(event);
  if (!HasColour(event)) return;
  event.accept = true;
  ShowDragHighlight();
}

void LV2NodeChooserButton::DragWithin(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragWithin(event);
  // Acceptance belongs to the event, so it is set again for each move; the highlight was already
  // switched on in DragEntered.
  if (HasColour(event)) event.accept = true;
}

void LV2NodeChooserButton::DragExited(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragExited(event);
}

void LV2NodeChooserButton::DragDropped(Orvane::OVDragDropEvent& event) {
  Orvane::OVPanelButton::DragDropped(event);
  Orvane::OVDragObject& drag = event.drag;
  const uint32_t type = Orvane::OVColourButton::kColourDragType;
  // CopyData is given no length, so this check is what keeps it within the four-byte buffer. A
  // three-byte payload stops here and no action is reported as performed.
  if (drag.GetDataSize(type) != 4) return;
  uint8_t colour[4] = {0, 0, 0, 0};
  if (drag.CopyData(type, colour)) drag.SetDragActionsPerformed(kDragActions);
}
