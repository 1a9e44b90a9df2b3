// The node-creation menus: the classes of the class pool grouped by category in sixteen global
// popup-menu models, which the network view, the project views' add buttons and the link menu
// copy before showing; and the class items of the project views' pull-down menus.
#pragma once

#include <set>
#include <string>

#include "nxlib/foundation/string.h"
#include "nxlib/nodes/class_pool.h"

class apPopupMenu;
namespace Orvane {
class OVMenu;
}

// Identifiers of the items: a node of class i, or a population of a new node of class i.
inline constexpr int kApCreateClassBase = 1000;
inline constexpr int kApCreatePopulationBase = 2000;

// The sixteen models, owned here; each rebuild replaces all of them. Null before the first.
extern apPopupMenu* gObjectMenu;
extern apPopupMenu* gDisplaceableObjectMenu;
extern apPopupMenu* gPopulatableObjectMenu;
extern apPopupMenu* gPopulationMenu;
extern apPopupMenu* gColourShaderMenu;
extern apPopupMenu* gDisplacementShaderMenu;
extern apPopupMenu* gSurfaceShaderMenu;
extern apPopupMenu* gTransformShaderMenu;
extern apPopupMenu* gAtmosphereMenu;
extern apPopupMenu* gOtherShaderMenu;
extern apPopupMenu* gFunctionMenu;
extern apPopupMenu* gLightingMenu;
extern apPopupMenu* gHeightfieldOperatorMenu;
extern apPopupMenu* gOtherNodeMenu;
extern apPopupMenu* gShaderKindsMenu;
extern apPopupMenu* gShaderMenu;

// Rebuilds the sixteen menus from the pool; the order of filling decides what the menus of
// classes not yet placed receive.
void apBuildNodeCreationMenus(const nxClassPool& pool = nxClasses);

// Appends one item per class of the category (the prefix matches the start of the stored type
// path, which ends in "/"), identifier base + class index, in natural order of the texts; of
// equal texts the class registered first. With onlyUnplaced, classes in `placed` are skipped;
// an empty prefix with onlyUnplaced takes every unplaced class not of a "hidden" type, under
// its display name. Every class taken joins `placed`.
void apAddClassesOfTypeToMenu(const std::string& prefix, std::set<int>& placed, bool onlyUnplaced,
                              apPopupMenu* menu, int base, const nxClassPool& pool = nxClasses);

// Empties the framework menu and appends one item per class of the category: its display name,
// command number 1000 + class index; in natural order of the names when sorted (a repeated name
// keeps its first class), else in pool order.
void apAppendClassMenuItems(const nxString& prefix, Orvane::OVMenu* menu, const bool& sorted,
                            const nxClassPool& pool = nxClasses);
