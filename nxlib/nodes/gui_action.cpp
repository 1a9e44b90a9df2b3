// GUI actions: the four presets, their table and a node's action list.
#include "nxlib/nodes/gui_action.h"

#include <algorithm>
#include <map>

#include "nxlib/nodes/base.h"

namespace {

// Read quietly: an action whose parameter is missing or not a boolean does nothing, unreported.
bool ReadBool(nxBase* node, const nxString& name, unsigned char& out) {
  int index = 0;
  // The lookup and type test come first because they are what keeps the read quiet: GetParam is
  // reached only for a parameter that exists and is a boolean.
  if (!node->FindParam(index, name.Str()) || node->ParamType(index) != kNxParamBool) return false;
  return node->GetParam(index, out, nxWhoSystem);
}

bool Applicable(nxBase* node, const nxString& changed, const std::vector<nxString>& targets) {
  return node && changed.Length() > 0 && !targets.empty();
}

// Filled once, before the first action list exists; never changed afterwards.
std::map<nxGuiActionPreset, nxGuiAction*>& PresetTable() {
  // The map is created on first use and never deleted, so no static destructor tears it down at
  // exit.
  static auto* table = new std::map<nxGuiActionPreset, nxGuiAction*>;
  return *table;
}

void FillPresetTable() {
  auto& table = PresetTable();
  // Each lookup and each list constructor calls this, so a filled table must return at once.
  if (!table.empty()) return;
  static nxGuiActionRadioGroup radio;
  static nxGuiActionBoolEnableDisable enable;
  static nxGuiActionBoolActivateDeactivate activate;
  static nxGuiActionNestedBoolsEnableDisable nested;
  table[kNxGuiActionRadioGroup] = &radio;
  table[kNxGuiActionBoolEnableDisable] = &enable;
  table[kNxGuiActionBoolActivateDeactivate] = &activate;
  table[kNxGuiActionNestedBoolsEnableDisable] = &nested;
}

}  // namespace

// Reads only the changed boolean; the trigger list is not consulted. With a=1, b=0, c=1 and all
// three as targets, switching b on writes a=0 and c=0 and leaves b at 1.
void nxGuiActionRadioGroup::Perform(nxBase* node, const nxString& changed,
                                    const std::vector<nxString>& triggers,
                                    const std::vector<nxString>& targets) {
  if (!Applicable(node, changed, targets)) return;
  unsigned char on = 0;
  if (!ReadBool(node, changed, on) || !on) return;
  // Switching off runs the actions again, but an off value switches nothing.
  const std::vector<nxString> copy = targets;
  for (const nxString& target : copy) {
    // Skipping the changed name lets one list serve as both triggers and targets; without it the
    // boolean just switched on would be switched off again.
    if (target != changed)
      node->SetParam(target.Str(), static_cast<unsigned char>(0), nxWhoSystem, true);
  }
}

void nxGuiActionBoolEnableDisable::Perform(nxBase* node, const nxString& changed,
                                           const std::vector<nxString>& triggers,
                                           const std::vector<nxString>& targets) {
  if (!Applicable(node, changed, targets)) return;
  unsigned char on = 0;
  if (!ReadBool(node, changed, on)) return;
  for (const nxString& target : targets) node->SetParamGuiEnabled(target.Str(), on != 0);
}

void nxGuiActionBoolActivateDeactivate::Perform(nxBase* node, const nxString& changed,
                                                const std::vector<nxString>& triggers,
                                                const std::vector<nxString>& targets) {
  if (!Applicable(node, changed, targets)) return;
  unsigned char on = 0;
  if (!ReadBool(node, changed, on)) return;
  // The loop walks its own copy, so a change to the caller's vector during these calls cannot
  // disturb it.
  const std::vector<nxString> copy = targets;
  for (const nxString& target : copy) node->SetParamGuiActivated(target.Str(), on != 0);
}

// The changed name only has to be non-empty here: the result comes from reading every trigger
// afresh, whichever of them changed.
void nxGuiActionNestedBoolsEnableDisable::Perform(nxBase* node, const nxString& changed,
                                                  const std::vector<nxString>& triggers,
                                                  const std::vector<nxString>& targets) {
  if (!Applicable(node, changed, targets)) return;
  bool all = true;
  for (const nxString& trigger : triggers) {
    unsigned char on = 0;
    // One unreadable trigger abandons the whole action, leaving the targets in the state they had.
    if (!ReadBool(node, trigger, on)) return;
    // The loop goes on after an off trigger, so a later unreadable one can still stop the action
    // before any target is touched.
    all = all && on != 0;
  }
  for (const nxString& target : targets) node->SetParamGuiEnabled(target.Str(), all);
}

nxGuiAction* nxGuiActionForPreset(nxGuiActionPreset preset) {
  FillPresetTable();
  // A find, not operator[], which would insert a null entry for an unknown preset.
  auto it = PresetTable().find(preset);
  return it == PresetTable().end() ? nullptr : it->second;
}

nxGuiActionList::nxGuiActionList(nxBase* node) : node_(node) { FillPresetTable(); }

bool nxGuiActionList::Add(const std::vector<nxString>& triggers,
                          const std::vector<nxString>& targets, const nxGuiActionPreset& preset) {
  // The preset is checked before the triggers, so an unknown one fails even with an empty trigger
  // list.
  nxGuiAction* action = nxGuiActionForPreset(preset);
  if (!action) return false;
  if (!triggers.empty()) entries_.push_back({triggers, targets, action});
  return true;
}

void nxGuiActionList::ParamChanged(const nxString& name) {
  // An action's writes come back here; entries added meanwhile wait for the next change.
  const size_t count = entries_.size();
  // The second test keeps the index valid if the list has become shorter during an action.
  for (size_t i = 0; i < count && i < entries_.size(); ++i) {
    const std::vector<nxString>& triggers = entries_[i].triggers;
    // An entry runs once per change, even if its trigger list holds the name twice.
    if (std::find(triggers.begin(), triggers.end(), name) == triggers.end()) continue;
    // A copy: the action may add entries and so move the list.
    const Entry entry = entries_[i];
    entry.action->Perform(node_, name, entry.triggers, entry.targets);
  }
}
