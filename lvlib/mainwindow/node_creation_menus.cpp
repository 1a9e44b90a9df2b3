// The node-creation menus.
#include "lvlib/mainwindow/node_creation_menus.h"

#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "lvlib/paramview/popup_menu.h"
#include "orvane/core/natural_order.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

// Holds the node-creation menus as global models and fills them from the class pool. A full
// rebuild first replaces the models, then sorts classes into them by type prefix, and finally
// copies finished menus into the composite ones. One set of placed class indices runs through the
// whole filling, so the catch-all menus, which take what is left, must come after the specific
// ones. The last function works apart from these models and writes class items straight into a
// framework menu.
apPopupMenu* gObjectMenu = nullptr;
apPopupMenu* gDisplaceableObjectMenu = nullptr;
apPopupMenu* gPopulatableObjectMenu = nullptr;
apPopupMenu* gPopulationMenu = nullptr;
apPopupMenu* gColourShaderMenu = nullptr;
apPopupMenu* gDisplacementShaderMenu = nullptr;
apPopupMenu* gSurfaceShaderMenu = nullptr;
apPopupMenu* gTransformShaderMenu = nullptr;
apPopupMenu* gAtmosphereMenu = nullptr;
apPopupMenu* gOtherShaderMenu = nullptr;
apPopupMenu* gFunctionMenu = nullptr;
apPopupMenu* gLightingMenu = nullptr;
apPopupMenu* gHeightfieldOperatorMenu = nullptr;
apPopupMenu* gOtherNodeMenu = nullptr;
apPopupMenu* gShaderKindsMenu = nullptr;
apPopupMenu* gShaderMenu = nullptr;

namespace {
// Compares only the prefix's length, so an empty prefix matches every text. A text shorter than
// the prefix fails at its terminator: "shader/" does not start with "shader/colour/".
bool StartsWith(const nxString& text, const char* prefix) {
  return std::strncmp(text.Str(), prefix, std::strlen(prefix)) == 0;
}

// The function sub-menus: name, identifier, category (empty: a copy of the colour shaders).
struct FunctionSubMenu {
  const char* name;
  int id;
  const char* prefix;
};
constexpr FunctionSubMenu kFunctionSubMenus[] = {
    {"Constant", 301, "function/constant/"},
    {"Get", 302, "function/get/"},
    {"Add", 303, "function/add/"},
    {"Subtract", 304, "function/subtract/"},
    {"Mix", 305, "function/mix/"},
    {"Inverse", 306, "function/inverse/"},
    {"Rotate", 307, "function/rotate/"},
    {"Clamp", 308, "function/clamp/"},
    {"Multiply", 309, "function/multiply/"},
    {"Divide", 310, "function/divide/"},
    {"Power", 311, "function/power/"},
    {"Round", 312, "function/round/"},
    {"Convert", 313, "function/convert/"},
    {"Noise", 314, "function/noise/"},
    {"Trig", 315, "function/trig/"},
    {"Step", 316, "function/step/"},
    {"Boolean", 317, "function/boolean/"},
    {"Debug", 318, "function/debug/"},
    {"Colour Shader", 319, ""},
};
constexpr size_t kFunctionSubMenuCount = sizeof(kFunctionSubMenus) / sizeof(kFunctionSubMenus[0]);

// The shader-kind sub-menus of the two shader menus.
struct ShaderKind {
  const char* name;
  int id;
  // Points at the global variable and not at the menu, because the globals are null when this
  // table is initialised and get a new object on each rebuild.
  apPopupMenu** source;
};
const ShaderKind kShaderKinds[] = {
    {"Colour Shader", 211, &gColourShaderMenu},
    {"Displacement Shader", 212, &gDisplacementShaderMenu},
    {"Surface Shader", 213, &gSurfaceShaderMenu},
    {"Transform/Warp Shader", 214, &gTransformShaderMenu},
};

// On the first build the pointer is null and the delete does nothing. Later it frees the old
// model, so a pointer to a menu kept across a rebuild is left dangling.
void Renew(apPopupMenu*& menu) {
  delete menu;
  menu = new apPopupMenu();
}

// Takes copies of the four source menus as they stand now, so they must exist and be filled before
// this runs.
void AddShaderKinds(apPopupMenu* menu) {
  for (const ShaderKind& kind : kShaderKinds)
    menu->AddSubMenu(kind.id, kind.name)->AppendCopyOf(**kind.source);
}
}  // namespace

void apAddClassesOfTypeToMenu(const std::string& prefix, std::set<int>& placed, bool onlyUnplaced,
                              apPopupMenu* menu, int base, const nxClassPool& pool) {
  // An empty prefix would match every class, so it is accepted only together with onlyUnplaced.
  if (prefix.empty() && !onlyUnplaced) return;
  // The map both sorts the texts and drops repeats: "Noise 9" comes before "Noise 10", and of
  // texts that compare equal the first emplaced one stays.
  std::map<nxString, int, Orvane::OVNaturalOrderSortCaseSpace_Less> byText;
  for (int i = 0; i < pool.NumClasses(); ++i) {
    const nxString type = pool.ClassType(i);
    if (prefix.empty()) {
      // Hidden classes are passed over without joining the placed set; they are kept out by this
      // test alone.
      if (placed.count(i) || StartsWith(type, "hidden")) continue;
    } else {
      if (!StartsWith(type, prefix.c_str())) continue;
      if (onlyUnplaced && placed.count(i)) continue;
    }
    const nxString text =
        prefix.empty() ? pool.ClassDisplayName(i) : pool.ClassDisplayNameSimplified(i);
    byText.emplace(text, i);
    // Runs even when emplace rejected a repeated text, so the class left out here does not turn up
    // later in a catch-all menu.
    placed.insert(i);
  }
  // Checked only after the loop, so a call with a null menu still marks its classes as placed.
  if (!menu) return;
  for (const auto& [text, index] : byText) menu->AddItem(base + index, text);
}

void apBuildNodeCreationMenus(const nxClassPool& pool) {
  for (apPopupMenu** menu :
       {&gObjectMenu, &gDisplaceableObjectMenu, &gPopulatableObjectMenu, &gPopulationMenu,
        &gColourShaderMenu, &gDisplacementShaderMenu, &gSurfaceShaderMenu, &gTransformShaderMenu,
        &gAtmosphereMenu, &gOtherShaderMenu, &gFunctionMenu, &gLightingMenu,
        &gHeightfieldOperatorMenu, &gOtherNodeMenu, &gShaderKindsMenu})
    Renew(*menu);

  // The map carries the address of each slot, through which AddSubMenusFromMap hands back the
  // sub-menu it made. The fill loop below needs those pointers.
  apPopupMenu* functionSubMenus[kFunctionSubMenuCount] = {};
  apPopupMenu::SubMenuMap map;
  for (size_t i = 0; i < kFunctionSubMenuCount; ++i)
    map.emplace(kFunctionSubMenus[i].name,
                std::make_pair(&functionSubMenus[i], kFunctionSubMenus[i].id));
  gFunctionMenu->AddSubMenusFromMap(map);

  std::set<int> placed;
  auto add = [&](const char* prefix, bool onlyUnplaced, apPopupMenu* menu, int base) {
    apAddClassesOfTypeToMenu(prefix, placed, onlyUnplaced, menu, base, pool);
  };
  add("object/", false, gObjectMenu, kApCreateClassBase);
  add("object/displaceable", false, gDisplaceableObjectMenu, kApCreateClassBase);
  add("object/populatable/", false, gPopulatableObjectMenu, kApCreateClassBase);
  add("object/populatable/", false, gPopulationMenu, kApCreatePopulationBase);
  add("shader/colour/", false, gColourShaderMenu, kApCreateClassBase);
  add("shader/displacement/", false, gDisplacementShaderMenu, kApCreateClassBase);
  add("shader/surface/", false, gSurfaceShaderMenu, kApCreateClassBase);
  add("shader/transform/", false, gTransformShaderMenu, kApCreateClassBase);
  add("shader/atmosphere/", false, gAtmosphereMenu, kApCreateClassBase);
  // Takes the shaders that the five calls above left over: a class of type "shader/" lands here,
  // one of type "shader/colour/" does not. Run any earlier, it would also collect shaders that
  // have a menu of their own.
  add("shader/", true, gOtherShaderMenu, kApCreateClassBase);
  for (size_t i = 0; i < kFunctionSubMenuCount; ++i)
    if (*kFunctionSubMenus[i].prefix)
      add(kFunctionSubMenus[i].prefix, false, functionSubMenus[i], kApCreateClassBase);
  // Must follow the sub-menu loop, so that only functions without a sub-menu are added directly,
  // after the sub-menus.
  add("function/", true, gFunctionMenu, kApCreateClassBase);
  add("lighting/", false, gLightingMenu, kApCreateClassBase);
  add("heightfield_operator/", false, gHeightfieldOperatorMenu, kApCreateClassBase);
  // Has to be the last fill, since it takes every class that no call before it has placed, hidden
  // types excepted.
  add("", true, gOtherNodeMenu, kApCreateClassBase);

  // Waits until the colour shaders are filled, and comes before the function menu is itself copied
  // into the shader menu, so that copy includes these items.
  for (size_t i = 0; i < kFunctionSubMenuCount; ++i)
    if (!*kFunctionSubMenus[i].prefix) functionSubMenus[i]->AppendCopyOf(*gColourShaderMenu);
  AddShaderKinds(gShaderKindsMenu);
  Renew(gShaderMenu);
  AddShaderKinds(gShaderMenu);
  gShaderMenu->AddSubMenu(205, "Other Shader")->AppendCopyOf(*gOtherShaderMenu);
  gShaderMenu->AddSubMenu(201, "Function")->AppendCopyOf(*gFunctionMenu);
}

// An empty prefix takes the whole pool here, hidden types included, because there is no placed set
// and no hidden test.
void apAppendClassMenuItems(const nxString& prefix, Orvane::OVMenu* menu, const bool& sorted,
                            const nxClassPool& pool) {
  if (!menu) return;
  menu->DeleteAllMenuItems();
  std::vector<std::pair<nxString, int>> items;
  std::map<nxString, int, Orvane::OVNaturalOrderSortCaseSpace_Less> byName;
  for (int i = 0; i < pool.NumClasses(); ++i) {
    if (!StartsWith(pool.ClassType(i), prefix.Str())) continue;
    if (sorted)
      byName.emplace(pool.ClassDisplayName(i), i);
    else
      items.emplace_back(pool.ClassDisplayName(i), i);
  }
  // Both orders end up in the vector, so one loop can build the items. The map has already dropped
  // repeated names; the unsorted path keeps them.
  if (sorted) items.assign(byName.begin(), byName.end());
  for (const auto& [name, index] : items) {
    Orvane::OVMenuItem item;
    item.SetText(name.Str());
    item.SetCommand(Orvane::OVCommand(Orvane::kOVNoCommandCode,
                                      static_cast<uint32_t>(kApCreateClassBase + index)));
    // The choice comes back as the item id, so the id is the command number too.
    item.SetItemID(static_cast<uint32_t>(kApCreateClassBase + index));
    menu->AppendAMenuItem(item);
  }
}
