// The link-parameter menu of a node-link parameter: go to the linked node, break the link,
// assign another node of the right kind, create a new one, or insert a clip file there.
#pragma once

#include <vector>

#include "lvlib/paramview/popup_menu.h"
#include "nxlib/foundation/string.h"
#include "nxlib/nodes/class_pool.h"

class apNetworkView;
class nxBase;
namespace Orvane {
class OVControl;
class OVPoint;
}  // namespace Orvane

// Identifiers of the menu's fixed items.
enum apLinkParamChoice : int {
  kApLinkGoTo = 0,
  kApLinkBreak = 1,
  kApLinkAssign = 2,
  kApLinkCreate = 3,
  kApLinkInsertClip = 4,
};

inline constexpr char kApAssignHint[] =
    "You can assign nodes from the project lists.\n\nTo do this, drag an item from the list and "
    "drop it onto the button near the parameter you wish to assign to.";

// A built menu and the nodes its "Assign " items stand for: item 16000 + k is table[k].
struct apLinkParamMenu {
  apPopupMenu menu;
  std::vector<nxBase*> table;
};

// Builds the menu for parameter `param` of `node` (may be null), whose link holds `path`, of
// node kind `kind` (nxNodeType).
void apBuildLinkParamMenu(apLinkParamMenu& out, nxBase* node, int param, const nxString& path,
                          unsigned int kind, const nxClassPool& pool = nxClasses);
// Carries out a choice of the built menu; the node the caller must link into the parameter (an
// assigned one or one just created), or null.
nxBase* apHandleLinkParamChoice(int choice, const apLinkParamMenu& built, nxBase* node, int param,
                                const nxString& path, int createBeside, apNetworkView* view,
                                nxClassPool& pool = nxClasses);
// Builds, shows at the point of the control (the mouse for null) and handles the menu; null
// without a control.
nxBase* apShowLinkParamMenu(nxBase* node, int param, const nxString& path, unsigned int kind,
                            int createBeside, Orvane::OVControl* control,
                            const Orvane::OVPoint* point, apNetworkView* view);

// The nodes below the parent that declare the tag, as a tree of sub-menus that follows the node
// tree; each listed node joins the table at the counter, which advances. The number of matches
// below the parent.
int apAppendAssignableNodeItems(nxBase* parent, const nxString& tag, apPopupMenu* menu,
                                std::vector<nxBase*>& table, int& counter);
