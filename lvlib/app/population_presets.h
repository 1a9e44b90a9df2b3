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
// The same in the given parent: the populator "Pop " and the object's name, "object_maker" the
// object's name and the object bundled with it; without an object of the class, "Pop " and the
// humanised class name numbered from 01. Empty when no populator could be made.
std::vector<nxBase*> apCreatePopulationIn(nxBase* parent, const nxString& className);
