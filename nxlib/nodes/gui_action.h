// GUI actions: declarative editor behaviour of node parameters (radio groups, switches that
// enable or activate other parameters), run after every parameter change.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/foundation/string.h"

class nxBase;

enum nxGuiActionPreset : int32_t {
  kNxGuiActionRadioGroup = 1,
  kNxGuiActionBoolEnableDisable = 2,
  kNxGuiActionBoolActivateDeactivate = 3,
  kNxGuiActionNestedBoolsEnableDisable = 4,
};

// Stateless: one shared instance per preset.
class nxGuiAction {
 public:
  virtual ~nxGuiAction() = default;
  virtual void Perform(nxBase* node, const nxString& changed, const std::vector<nxString>& triggers,
                       const std::vector<nxString>& targets) = 0;
};

// When the changed boolean is now on, switches every other target off.
class nxGuiActionRadioGroup : public nxGuiAction {
 public:
  void Perform(nxBase* node, const nxString& changed, const std::vector<nxString>& triggers,
               const std::vector<nxString>& targets) override;
};

// The targets are editable while the changed boolean is on.
class nxGuiActionBoolEnableDisable : public nxGuiAction {
 public:
  void Perform(nxBase* node, const nxString& changed, const std::vector<nxString>& triggers,
               const std::vector<nxString>& targets) override;
};

// The targets are active while the changed boolean is on.
class nxGuiActionBoolActivateDeactivate : public nxGuiAction {
 public:
  void Perform(nxBase* node, const nxString& changed, const std::vector<nxString>& triggers,
               const std::vector<nxString>& targets) override;
};

// The targets are editable only while every trigger is on.
class nxGuiActionNestedBoolsEnableDisable : public nxGuiAction {
 public:
  void Perform(nxBase* node, const nxString& changed, const std::vector<nxString>& triggers,
               const std::vector<nxString>& targets) override;
};

// The shared action of a preset, or null for a value outside the table.
nxGuiAction* nxGuiActionForPreset(nxGuiActionPreset preset);

// A node's actions, in registration order; owned by the node.
class nxGuiActionList {
 public:
  explicit nxGuiActionList(nxBase* node);

  // False for a preset outside the table; an empty trigger list adds nothing but succeeds.
  bool Add(const std::vector<nxString>& triggers, const std::vector<nxString>& targets,
           const nxGuiActionPreset& preset);
  // Runs every entry whose triggers hold exactly this name.
  void ParamChanged(const nxString& name);
  int NumEntries() const { return static_cast<int>(entries_.size()); }

 private:
  struct Entry {
    std::vector<nxString> triggers;
    std::vector<nxString> targets;
    nxGuiAction* action;  // shared, not owned
  };

  nxBase* node_;  // the owner
  std::vector<Entry> entries_;
};
