// The node class tree's presets.
#include "lvlib/networkview/node_chooser_class_tree.h"

LV2NodeChooserClassTree::LV2NodeChooserClassTree() = default;
LV2NodeChooserClassTree::~LV2NodeChooserClassTree() = default;

void LV2NodeChooserClassTree::AddClassAtPath(const nxString& path, const nxString& name,
                                             const PresetFunction& create) {
  presets_.emplace(name, Preset{create, name, path});
}

bool LV2NodeChooserClassTree::HasPreset(const nxString& name) const {
  return presets_.count(name) != 0;
}

std::vector<nxBase*> LV2NodeChooserClassTree::CreatePreset(const nxString& name) const {
  const Preset* preset = FindPreset(name);
  if (!preset || !preset->create) return {};
  return preset->create();
}

const LV2NodeChooserClassTree::Preset* LV2NodeChooserClassTree::FindPreset(
    const nxString& name) const {
  const auto found = presets_.find(name);
  return found != presets_.end() ? &found->second : nullptr;
}
