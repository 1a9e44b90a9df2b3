// The population presets: node palette entries that each make a ready population, a
// "populator_v4" with an object generator or reader inside it, in one step.
#pragma once

#include <vector>

#include "nxlib/foundation/string.h"

class nxBase;

struct apPopulationPreset {
  const char* entry;        // the palette entry
  const char* objectClass;  // what the populator is made with
};

// The palette category of every preset.
inline constexpr char kPopulationPresetCategory[] = "object/population";
// In registration order.
const std::vector<apPopulationPreset>& apPopulationPresets();

// Adds the presets, in table order, to the node palette's class tree.
void apRegisterPopulationPresets();
// Makes a populator in the group the active network view shows, with an object of the class
// inside it: the populator, then the object. Empty without such a group, without a project or
// when no populator could be made.
std::vector<nxBase*> apCreatePopulationOf(const nxString& className);
