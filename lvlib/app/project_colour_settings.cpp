// The project's colour-management parameters and their reactions.
#include "lvlib/app/project_colour_settings.h"

#include <vector>

#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/rendernode/render_node.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/param_type.h"
#include "nxlib/nodes/report.h"

namespace {

// All colour state lives in this one global object, so everything here that takes a project still
// shares the same settings.
nxOcio::ProjectSettings& Settings() { return nxOcio::gProjectSettings; }

// ---- names and texts ----
constexpr char kUseOcio[] = "use_ocio";
constexpr char kDisplay[] = "ocio_display";
constexpr char kView[] = "ocio_view";
constexpr char kDisplayIndex[] = "ocio_tmp_idx_for_display";
constexpr char kRenderingRole[] = "ocio_role_for_rendering";
constexpr char kRenderingIndex[] = "ocio_tmp_role_idx_for_rendering";
constexpr char kShaderParamsRole[] = "ocio_role_for_shader_params";
constexpr char kShaderParamsIndex[] = "ocio_tmp_role_idx_for_shader_params";
constexpr char kTextures8BitRole[] = "ocio_role_for_8-bit_textures";
constexpr char kTextures8BitIndex[] = "ocio_tmp_role_idx_for_8-bit_textures";
// Saved only while colour management is in use, in this order.
constexpr const char* kSavedWhileInUse[] = {kUseOcio,       kDisplay,          kView,
                                            kRenderingRole, kShaderParamsRole, kTextures8BitRole};
// The menu twins of the saved names. They are never saved themselves; the sync functions below
// keep each one in step with its name.
constexpr const char* kIndexParams[] = {kDisplayIndex, kRenderingIndex, kShaderParamsIndex,
                                        kTextures8BitIndex};

constexpr char kUseOcioLabel[] = "Use OCIO (experimental)";
constexpr char kDisplayLabel[] = "Display space";
constexpr char kRenderingLabel[] = "Rendering space";
constexpr char kShaderParamsLabel[] = "Shader params (linear)";
constexpr char kTextures8BitLabel[] = "8-bit textures";
constexpr char kRoleNotFound[] = "Project Settings: Unable to find role ";
constexpr char kRoleNotFoundTail[] = " in the current OCIO configuration";
constexpr char kBadRoleIndex[] =
    "There was a problem setting an OCIO role name. Please report this bug to Brightfold "
    "Software.";
constexpr char kBadDisplayIndex[] =
    "There was a problem setting an OCIO display. Please report this bug to Brightfold Software.";

// The classes that take the switch.
constexpr char kRenderClass[] = "render";
constexpr char kImageMapShaderClass[] = "image_map_shader";
constexpr char kDefaultShaderClass[] = "default_shader";

bool Is(const apProject& project, int index, const char* name) {
  return project.ParamName(index) == nxString(name);
}

// Needs both OCIO support and the switch. A project can have the switch on where OCIO is absent,
// and then this is false.
bool InUse() { return nxHasOcio() && Settings().useOcio != 0; }

// The saved flags and GUI states that follow the switch.
void ApplyUseRule(apProject& project) {
  // Saving follows the switch alone, while the menus also need OCIO. With the switch on but no
  // OCIO, the names are still written out with the project although the menus are disabled. With
  // it off, even use_ocio is not saved and its default of 0 applies on loading.
  const bool use = Settings().useOcio != 0;
  for (const char* name : kSavedWhileInUse) project.SetParamShouldBeSaved(name, use);
  for (const char* name : kIndexParams) project.SetParamGuiEnabled(name, InUse());
}

// An index outside the list, such as -1 or any index into an empty list, gives an empty name.
nxString RoleAt(int index) {
  const auto& roles = Settings().rolesHint;
  return index >= 0 && index < roles.NumItems() ? roles.Key(index) : nxString();
}

// Declares the hidden name parameter and its menu twin of one role.
void DeclareRole(apProject& project, const apOcioRole& role, const char* name, const char* index,
                 const char* label, int defaultIndex) {
  project.Gui(kNxGuiBeginHidden);
  project.Param(role.name, name, RoleAt(defaultIndex));
  // The index must be read straight after Param, while the new parameter is still the last one.
  // role is const, but its members refer to the global settings, so this assignment lands there.
  role.nameParam = project.NumParams() - 1;
  project.Gui(kNxGuiEndHidden);
  project.Param(role.index, index, defaultIndex, &Settings().rolesHint.Hint());
  role.indexParam = project.NumParams() - 1;
  project.SetParamDisplayName(role.indexParam, label);
  // Only the name is saved. A position in the list means something only for the current
  // configuration, whereas the name can be looked up again in another.
  project.SetParamShouldBeSaved(role.indexParam, false);
}

bool ClassRegistered(const char* className) {
  int id = -1;
  return nxClasses.FindClassIdFromClassName(id, className);
}

}  // namespace

// Bundles references to the global settings, not copies, so what is written through the returned
// role is seen by every later call. The two functions below do the same.
apOcioRole apOcioRenderingRole() {
  auto& s = Settings();
  return {s.renderingRole, s.renderingIndex, s.renderingRoleParam, s.renderingIndexParam};
}
apOcioRole apOcioShaderParamsRole() {
  auto& s = Settings();
  return {s.shaderParamsRole, s.shaderParamsIndex, s.shaderParamsRoleParam,
          s.shaderParamsIndexParam};
}
apOcioRole apOcioTextures8BitRole() {
  auto& s = Settings();
  return {s.textures8BitRole, s.textures8BitIndex, s.textures8BitRoleParam,
          s.textures8BitIndexParam};
}

void apProjectDeclareColourSettings(apProject& project) {
  auto& s = Settings();
  project.Param(s.useOcio, kUseOcio, 0);
  project.SetParamDisplayName(project.NumParams() - 1, kUseOcioLabel);
  // The switch itself is greyed out when there is no OCIO; the menus are dealt with by
  // ApplyUseRule at the end.
  project.SetParamGuiEnabled(project.NumParams() - 1, nxHasOcio());

  // Both lists must be built before any parameter is declared, as the default names, default
  // positions and menu hints below are all taken from them.
  nxOcio::BuildHintForRoles(s.rolesHint);
  int defaultDisplay = 0;
  nxOcio::BuildHintForDisplay(true, defaultDisplay, s.displayHint);
  // The three roles choose from one shared list, so a change to rolesHint affects all their menus.
  s.renderingKeys = s.shaderParamsKeys = s.textures8BitKeys = &s.rolesHint;
  s.displayKeys = &s.displayHint;
  // With no usable default, for instance an empty display list, the display and view names start
  // out empty.
  const nxOcioDisplayView pair = defaultDisplay >= 0 && defaultDisplay < s.displayHint.NumItems()
                                     ? s.displayHint.Key(defaultDisplay)
                                     : nxOcioDisplayView();

  project.Gui(kNxGuiBeginHidden);
  project.Param(s.display, kDisplay, pair.first);
  s.displayParam = project.NumParams() - 1;
  project.Gui(kNxGuiEndHidden);
  project.Gui(kNxGuiBeginHidden);
  project.Param(s.view, kView, pair.second);
  s.viewParam = project.NumParams() - 1;
  project.Gui(kNxGuiEndHidden);
  project.Param(s.displayIndex, kDisplayIndex, defaultDisplay, &s.displayHint.Hint());
  s.displayIndexParam = project.NumParams() - 1;
  project.SetParamDisplayName(s.displayIndexParam, kDisplayLabel);
  project.SetParamShouldBeSaved(s.displayIndexParam, false);

  DeclareRole(project, apOcioRenderingRole(), kRenderingRole, kRenderingIndex, kRenderingLabel,
              nxOcio::DefaultRenderingIndex(s.rolesHint));
  DeclareRole(project, apOcioShaderParamsRole(), kShaderParamsRole, kShaderParamsIndex,
              kShaderParamsLabel, nxOcio::DefaultShaderParamsIndex(s.rolesHint));
  DeclareRole(project, apOcioTextures8BitRole(), kTextures8BitRole, kTextures8BitIndex,
              kTextures8BitLabel, nxOcio::DefaultTextures8BitIndex(s.rolesHint));
  // Comes last because it sets flags by name on parameters that must already be declared.
  ApplyUseRule(project);
}

// Returns true when the parameter was one of the colour settings and has been dealt with, and
// false for the caller to go on. Names and menus are two views of one choice: a changed menu
// writes its name, and the name's own reaction then does the real work of remaking transforms and
// telling the nodes.
bool apProjectColourParamChanged(apProject& project, int index) {
  auto& s = Settings();
  if (Is(project, index, kUseOcio)) {
    ApplyUseRule(project);
    // Dropped first, so switching off leaves no transform behind.
    s.shaderParamsTransform.reset();
    s.textures8BitTransform.reset();
    if (InUse()) {
      // Both transforms lead into the rendering space, from the shader parameter space here and
      // from the 8-bit texture space below.
      s.shaderParamsTransform = nxMakeOcioFilter(s.shaderParamsRole.Str(), s.renderingRole.Str());
      s.textures8BitTransform = nxMakeOcioFilter(s.textures8BitRole.Str(), s.renderingRole.Str());
    }
    apProjectPropagateOcio(project, s.useOcio != 0);
    return true;
  }
  if (Is(project, index, kDisplay) || Is(project, index, kView)) {
    apProjectSyncDisplayIndex(project);
    // With the switch off the nodes have nothing to learn from a new display, so only the menu is
    // kept in step.
    if (s.useOcio) apProjectPropagateOcio(project, true);
    return true;
  }
  if (Is(project, index, kDisplayIndex)) {
    apProjectSyncDisplayView(project);
    return true;
  }
  // Which transforms depend on which role. The rendering role is the target of both, so changing
  // it remakes both; each of the others is the source of one only.
  const struct {
    apOcioRole role;
    bool shaderParams;
    bool textures;
  } kRoles[] = {{apOcioRenderingRole(), true, true},
                {apOcioShaderParamsRole(), true, false},
                {apOcioTextures8BitRole(), false, true}};
  for (const auto& r : kRoles) {
    if (index == r.role.nameParam) {
      // An unknown role name is worth a warning only while colour management is on.
      apProjectSyncRoleIndex(project, r.role, s.useOcio != 0);
      if (r.shaderParams) s.RemakeColourSpaceTransformShaderParams();
      if (r.textures) s.RemakeColourSpaceTransform8bitTextures();
      apProjectPropagateOcio(project, s.useOcio != 0);
      return true;
    }
    if (index == r.role.indexParam) {
      apProjectSyncRoleName(project, r.role);
      return true;
    }
  }
  return false;
}

// Moves the menu to the position of the current name. If the configuration has no such role, the
// menu stays where it was and the name is kept.
void apProjectSyncRoleIndex(apProject& project, const apOcioRole& role, bool warn) {
  const int found = Settings().rolesHint.FindKey(role.name);
  if (found >= 0) {
    project.SetParam(role.indexParam, found, &project, false);
  } else if (warn) {
    nxWarning(nxString(kRoleNotFound) + "\"" + role.name + "\"" + kRoleNotFoundTail);
  }
}

void apProjectSyncRoleName(apProject& project, const apOcioRole& role) {
  const auto& roles = Settings().rolesHint;
  // An index outside the list is reported and the name left alone; this also covers an empty list.
  if (role.index < 0 || role.index >= roles.NumItems()) {
    nxError(kBadRoleIndex);
    return;
  }
  const nxString& entry = roles.Key(role.index);
  // An equal name is not written again, so that name and menu do not keep setting each other off.
  if (role.name != entry) project.SetParam(role.nameParam, entry, &project);
}

void apProjectSyncDisplayIndex(apProject& project) {
  auto& s = Settings();
  // Display and view have to match one entry together. A pair that is not in the list leaves the
  // menu unmoved, without a warning.
  const int found = s.displayHint.FindKey(nxOcioDisplayView(s.display, s.view));
  if (found >= 0) project.SetParam(s.displayIndexParam, found, &project, false);
}

void apProjectSyncDisplayView(apProject& project) {
  auto& s = Settings();
  if (s.displayIndex < 0 || s.displayIndex >= s.displayHint.NumItems()) {
    nxError(kBadDisplayIndex);
    return;
  }
  // A copy: setting the display runs the reactions, which may look the pair up again.
  const nxOcioDisplayView pair = s.displayHint.Key(s.displayIndex);
  // The two names change one after the other. Going from (A, v1) to (B, v2), the reaction to the
  // first call sees (B, v1); if that pair is listed the menu moves to it for a moment, and the
  // second call then brings it to (B, v2).
  if (s.display != pair.first) project.SetParam(s.displayParam, pair.first, &project);
  if (s.view != pair.second) project.SetParam(s.viewParam, pair.second, &project);
}

// Hands the switch to every render, image map and default shader node in the project. Without OCIO
// or without a window it does nothing.
void apProjectPropagateOcio(apProject& project, bool use) {
  apApplicationWindow* window = project.Window();
  if (!nxHasOcio() || window == nullptr) return;
  // The earlier state is remembered and put back, so a caller that had already suspended updates
  // does not find them running again.
  const bool wasSuspended = window->AreProjectViewUpdatesSuspended();
  window->SetProjectViewUpdatesSuspended(true);
  // Looked up once before the walk; a class that is not registered is then skipped without
  // comparing names.
  const bool renders = ClassRegistered(kRenderClass);
  const bool imageMaps = ClassRegistered(kImageMapShaderClass);
  const bool defaultShaders = ClassRegistered(kDefaultShaderClass);
  // Depth-first over every node below the project.
  std::vector<nxBase*> pending;
  // Pushed from last to first, so that the first child is popped first. With children A and B, the
  // walk visits A, then everything below A, then B.
  for (int i = project.NumChildren() - 1; i >= 0; --i) pending.push_back(project.Child(i));
  while (!pending.empty()) {
    nxBase* node = pending.back();
    pending.pop_back();
    if (node == nullptr) continue;
    // The children are queued before the node's own setting is changed.
    for (int i = node->NumChildren() - 1; i >= 0; --i) pending.push_back(node->Child(i));
    const nxString className = node->RegisteredClassName();
    if (renders && className == nxString(kRenderClass)) {
      // Render nodes are told through their own method, while the two shader classes below take
      // the switch as a parameter.
      if (auto* render = dynamic_cast<apRenderNode*>(node)) render->SetShouldUseOcio(use);
    } else if (imageMaps && className == nxString(kImageMapShaderClass)) {
      node->SetParam(kUseOcio, static_cast<unsigned char>(use ? 1 : 0), &project, true);
    } else if (defaultShaders && className == nxString(kDefaultShaderClass)) {
      node->SetParamFromString(kUseOcio, nxString(use ? "1" : "0"), &project);
    }
  }
  window->SetProjectViewUpdatesSuspended(wasSuspended);
  // Refreshed once, after the whole walk, so the preview is drawn with every node already
  // switched.
  window->RefreshNodePreview();
}
