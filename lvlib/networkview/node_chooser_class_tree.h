// LV2NodeChooserClassTree: the catalogue of creatable node classes behind the node palette; as
// far as the node presets go, which start-up registers under their category paths.
#pragma once

#include <functional>
#include <map>
#include <vector>

#include "nxlib/foundation/string.h"
#include "orvane/singleton.h"
#include "ovmessenger/messenger.h"

class nxBase;

class LV2NodeChooserClassTree : public Orvane::OVMessenger,
                                public Orvane::OVSingleton<LV2NodeChooserClassTree> {
 public:
  // Makes a preset's nodes and answers them, first the one to select.
  using PresetFunction = std::function<std::vector<nxBase*>()>;
  struct Preset {
    PresetFunction create;
    nxString name;
    nxString path;  // the category path given at registration
  };

  LV2NodeChooserClassTree();
  ~LV2NodeChooserClassTree() override;

  // Registers a preset under a category path; a second registration of a name is ignored.
  void AddClassAtPath(const nxString& path, const nxString& name, const PresetFunction& create);
  bool HasPreset(const nxString& name) const;
  // The preset's nodes; empty when there is no such preset or it has no function.
  std::vector<nxBase*> CreatePreset(const nxString& name) const;
  // Null when there is no such preset.
  const Preset* FindPreset(const nxString& name) const;
  // Ordered by byte comparison of the names.
  const std::map<nxString, Preset>& GetPresets() const { return presets_; }

 private:
  std::map<nxString, Preset> presets_;
};
