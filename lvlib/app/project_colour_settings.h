// The project's colour-management parameters over nxOcio::gProjectSettings: declaring them,
// keeping each name in step with its menu index, and handing the switch to the nodes.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

class apProject;

// One role record of the process-wide settings: its name, its menu index and the indices of the
// project parameters bound to them.
struct apOcioRole {
  nxString& name;
  int32_t& index;
  int32_t& nameParam;
  int32_t& indexParam;
};
apOcioRole apOcioRenderingRole();
apOcioRole apOcioShaderParamsRole();
apOcioRole apOcioTextures8BitRole();

// Declares the parameters of the "Colour Management" tab (called by the project's constructor
// inside that tab) and applies the saved-only-while-in-use rule.
void apProjectDeclareColourSettings(apProject& project);
// The reaction of the project's OnParamChanged to a change of one of these parameters; false
// when the parameter is not one of them.
bool apProjectColourParamChanged(apProject& project, int index);

// Sets the role's index parameter from its name; a name not in the menu keeps the index and,
// with warn, prints a warning.
void apProjectSyncRoleIndex(apProject& project, const apOcioRole& role, bool warn);
// Sets the role's name parameter from its index; an index out of range is an error.
void apProjectSyncRoleName(apProject& project, const apOcioRole& role);
// The same for the display and view pair; a pair not in the menu changes nothing.
void apProjectSyncDisplayIndex(apProject& project);
void apProjectSyncDisplayView(apProject& project);
// Hands the switch to every render node, image-map shader and default shader below the
// project; only with OCIO and a main window.
void apProjectPropagateOcio(apProject& project, bool use);
