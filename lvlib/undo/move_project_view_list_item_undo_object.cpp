// Recording and undoing list moves of the project views.
#include "lvlib/undo/move_project_view_list_item_undo_object.h"

#include <algorithm>
#include <string>

#include "lvlib/mainwindow/application_window.h"
#include "lvlib/projectview/project_view.h"
#include "nxlib/nodes/base.h"

namespace {
constexpr uint64_t kMoveBaseSize = 91;
constexpr uint64_t kMoveMinimumSize = 144;
// Indexed by view kind, so the order matters: 0 is "Project hierarchy" and 10 is "Welcome".
constexpr const char* kViewNames[] = {"Project hierarchy", "Atmosphere",   "Cameras", "Lighting",
                                      "Renderers",         "Shaders",      "Terrain", "Water",
                                      "Objects",           "Node Network", "Welcome"};
// Signed to match the kind it is compared with, and derived from the table so the range check
// follows its length.
constexpr int32_t kViewNameCount = static_cast<int32_t>(std::size(kViewNames));
}  // namespace

LV2MoveProjectViewListItemUndoObject::~LV2MoveProjectViewListItemUndoObject() = default;

LV2MoveProjectViewListItemUndoObject& LV2MoveProjectViewListItemUndoObject::operator=(
    const LV2MoveProjectViewListItemUndoObject& other) {
  LV2UndoObject::operator=(other);
  hasView = other.hasView;
  viewKind = other.viewKind;
  nodePath = other.nodePath;
  movedUp = other.movedUp;
  steps = other.steps;
  isRearrange = other.isRearrange;
  return *this;
}

// Kinds 0 to 10 have names; -1 or 11 gives an empty string instead of reading outside the table.
const char* LV2MoveProjectViewListItemUndoObject::ViewName(int32_t kind) {
  return kind >= 0 && kind < kViewNameCount ? kViewNames[kind] : "";
}

// The view fields are not touched here, so hasView and viewKind must be filled in before the call
// for the description to name the view.
void LV2MoveProjectViewListItemUndoObject::Set(nxBase* node, const bool& movedUp_,
                                               const int& steps_) {
  // The arguments may be this object's own fields (an undo passes them on).
  const bool up = movedUp_;
  // Read before steps is zeroed: if steps_ refers to this object's own field, a later read would
  // give 0 and lose the move.
  const int count = steps_;
  // With a null node this zero stays and turns Perform into a no-op, though the old path and
  // direction remain.
  steps = 0;
  if (node) {
    nodePath = node->NameAndPath();
    movedUp = up;
    steps = count;
  }
  // Comes last because the text depends on the direction just stored.
  UpdateDescription();
}

// For kind 2 moved down the text is "Move Cameras list item down". Without a view or an
// application window the name becomes "Invalid view".
void LV2MoveProjectViewListItemUndoObject::UpdateDescription() {
  const std::string name =
      hasView && GetApplicationWindow() ? ViewName(viewKind) : std::string("Invalid view");
  if (isRearrange)
    SetDescription("Rearrange " + name + " list");
  else
    SetDescription("Move " + name + " list item " + (movedUp ? "up" : "down"));
}

bool LV2MoveProjectViewListItemUndoObject::IsThisYou(
    const std::shared_ptr<Orvane::OVUndoObject>& other) const {
  const auto* that = dynamic_cast<const LV2MoveProjectViewListItemUndoObject*>(other.get());
  return that && LV2UndoObject::IsThisYou(other) && that->hasView == hasView &&
         that->viewKind == viewKind && that->nodePath == nodePath && that->movedUp == movedUp &&
         that->steps == steps && that->isRearrange == isRearrange;
}

void LV2MoveProjectViewListItemUndoObject::Perform() {
  if (!hasView || steps == 0) return;
  nxBase* node = FindNode(nodePath);
  apApplicationWindow* window = GetApplicationWindow();
  // The sign test has to precede the cast below, which would turn -1 into a huge unsigned kind.
  if (!node || !window || viewKind < 0) return;
  // The direction is inverted and the count kept: an item moved up 3 places goes down 3.
  if (apProjectView* view = window->ShowProjectView(static_cast<unsigned int>(viewKind)))
    view->MoveItem(node, !movedUp, static_cast<int>(steps));
}

// A path of 53 characters reaches the minimum exactly, 91 + 53 = 144; shorter ones are raised to
// it, and 60 characters give 151.
uint64_t LV2MoveProjectViewListItemUndoObject::GetSize() const {
  return std::max(kMoveBaseSize + nodePath.Length(), kMoveMinimumSize);
}
