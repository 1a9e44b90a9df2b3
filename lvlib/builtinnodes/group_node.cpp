// apGroupNode: parameters and the special-group search.
#include "lvlib/builtinnodes/group_node.h"

namespace {

// The menu of "special_group", by value.
constexpr const char* kSpecialGroupMenu[] = {"No",       "Objects", "Terrain",
                                             "Shaders",  "Water",   "Atmosphere",
                                             "Lighting", "Cameras", "Renderers"};

}  // namespace

apGroupNode::apGroupNode() {
  DeclareTrue("is_group");
  // The item index doubles as the stored value, so the array order has to match the SpecialGroup
  // enum: "Water" sits at index 4, which is kWater.
  for (int i = 0; i < static_cast<int>(sizeof kSpecialGroupMenu / sizeof *kSpecialGroupMenu); ++i)
    specialGroupHint_.SetMenuItemTextAndValue(i, nxString(kSpecialGroupMenu[i]), i);
  Gui(static_cast<nxGuiHint>(14));
  Param(guiNodeSize_, "gui_node_size", nxVector(240, 220, 1));
  Gui(static_cast<nxGuiHint>(15));
  Gui(static_cast<nxGuiHint>(27));
  Param(guiNodeColour_, "gui_node_colour", nxManRgb(0.5f, 0.5f, 0.5f, 100));
  int index = 0;
  // FindParam fills index with the position of the colour parameter, so this must come after that
  // parameter is declared.
  if (FindParam(index, "gui_node_colour")) SetParamDisplayName(index, nxString("Colour"));
  Param(specialGroup_, "special_group", kNo, &specialGroupHint_);
  Param(globalBookmark_, "global_bookmark", 0);
  Gui(static_cast<nxGuiHint>(28));
}

apGroupNode::~apGroupNode() = default;

nxBase* apGroupNode::FindSpecialGroup(int kind, nxBase* parent) {
  nxBase* result = nullptr;
  if (!parent) return result;
  for (int i = 0; i < parent->NumChildren(); ++i) {
    nxBase* child = parent->Child(i);
    int childKind = -1;
    // The registered name is compared, so a class derived from this one but registered under
    // another name is passed over, and its children are searched instead.
    if (child->RegisteredClassName() == nxString("group") &&
        child->GetParam("special_group", childKind, nullptr) && childKind == kind) {
      // There is no break here: a later direct match replaces an earlier one, and also one found
      // deeper in an earlier sibling's subtree.
      result = child;
    } else if (!result) {
      result = FindSpecialGroup(kind, child);
    }
  }
  return result;
}

nxBase* apCreateGroupNode() { return new apGroupNode; }
void apDestroyGroupNode(nxBase* node) { delete node; }
