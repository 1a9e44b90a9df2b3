// What the layering nodes share outside rendering: their breakup fractal made as a bundled
// sibling, the switches that follow user edits of their links, hint settings and the
// declaration of their soft limits.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/surfaces/surface_layer_weight.h"

#include <vector>

// Creates a node of className beside owner (a child of owner's parent), bundles it with owner
// and names it (a "%02d" ending takes the first free number). Null when owner has no parent or
// the class is not registered.
nxBase* CreateBundledBreakupFractal(nxBase* owner, const char* className, const char* name);

// The values a new surface layer or distribution shader gives its power fractal breakup, so
// that it acts on colour alone with a warped, unclamped pattern.
void SetLayerBreakupFractalValues(nxBase* fractal, nxBase* changer);

// When the user edited the link at index, the switch follows it: on for a non-empty link text,
// off for an empty one, set only when different (as the system, forced).
void FollowLinkSwitch(nxBase* node, int index, nxBase* changer, const nxNodeLink& link,
                      const char* switchName, unsigned char switchValue);

// The range and focus of a real hint.
void SetLayerHint(nxDoubleHint& hint, double minValue, double maxValue, double focusPower = 1.0);

// A menu whose items are numbered from 0 in the order given.
void SetLayerMenu(nxIntHint& menu, const std::vector<const char*>& items);

// The display name of the parameter just declared.
inline void LabelLast(nxBase* node, const char* text) {
  node->SetParamDisplayName(node->NumParams() - 1, text);
}

// A GUI action from one switch to its targets.
inline void AddSwitchAction(nxBase* node, const char* source, const std::vector<nxString>& targets,
                            nxGuiActionPreset kind) {
  node->AddGuiAction(std::vector<nxString>{source}, targets, kind);
}

// The GUI control of the parameter just declared is editable while the switch is on.
inline void EnableByLast(nxBase* node, unsigned char switchValue) {
  node->SetParamGuiEnabled(node->NumParams() - 1, switchValue != 0);
}

// The four soft limits, in the order every layering node declares them within its tabs.
enum class LayerLimit { kMaximumAltitude, kMinimumAltitude, kMaximumSlope, kMinimumSlope };

// What one version gives a soft limit: the switch's default, the limit's and its fuzzy zone's
// defaults and hints.
struct LayerLimitDecl {
  LayerLimit limit;
  unsigned char on;
  double value;
  double zone;
  nxDoubleHint* valueHint;
  nxDoubleHint* zoneHint;
};

// Declares one soft limit of limits: its switch, then indented its value and fuzzy zone, which
// are editable only while the switch is on when enableBySwitch.
void DeclareLayerLimit(nxBase* node, LayerLimits& limits, const LayerLimitDecl& decl,
                       bool enableBySwitch);

// The hints and menus of the newer layering nodes' altitude and slope tabs.
struct LayerLimitTabsHints {
  nxDoubleHint* altitude;
  nxDoubleHint* altitudeZone;
  nxDoubleHint* degrees;
  nxIntHint* altitudeKeyMenu;
  nxIntHint* slopeKeyMenu;
};

// The altitude and slope tabs of the newer layering nodes, with the defaults they share: in each,
// the maximum and minimum limits side by side with the menu of what they are keyed on and its
// "Use Y" switch. closeExtraGroup closes one label group more at the end of the slope tab.
void DeclareLayerLimitTabs(nxBase* node, LayerLimits& limits, int& altitudeKey,
                           int altitudeKeyDefault, int& slopeKey, const LayerLimitTabsHints& hints,
                           bool enableBySwitch, bool closeExtraGroup);

// The start of a newer layering node's coverage and breakup tab: the coverage, then the breakup
// switch with its shader and, editable while it is on, its contrast.
template <class Node>
void DeclareLayerCoverageAndBreakup(Node& node, nxDoubleHint* contrastHint) {
  node.Gui(kNxGuiBeginLabelGroup);
  node.Param(node.coverage, "coverage", 1.0);
  node.Gui(kNxGuiEndLabelGroup);
  node.Gui(kNxGuiSeparator);
  node.Param(node.fractalBreakup, "fractal_breakup", 1);
  node.Gui(kNxGuiSameRow);
  node.Gui(kNxGuiNoLabel);
  node.Param(node.breakupShader, "breakup_shader", nxString());
  node.Gui(kNxGuiNoLabel);
  node.Param(node.fractalContrast, "fractal_contrast", 0.5, contrastHint);
  EnableByLast(&node, node.fractalBreakup);
}
