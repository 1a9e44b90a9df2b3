// What the layering nodes share outside rendering: their breakup fractal made as a bundled
// sibling, the switches that follow user edits of their links, and hint settings.
#pragma once

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"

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
