// The population presets.
#include "lvlib/app/population_presets.h"

#include "lvlib/app/core.h"
#include "lvlib/app/secondary_window_manager.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/node_chooser_class_tree.h"
#include "nxlib/nodes/base.h"

namespace {
// Turns a table of palette entries into creators that build a populator with an object inside it.
// Registration walks the table once. When an entry is chosen, its creator finds the parent through
// the active network view and passes it on to apCreatePopulationIn, where the nodes are made,
// named and tied together.
constexpr char kPopulatorClass[] = "populator_v4";
constexpr char kObjectMakerParam[] = "object_maker";
}  // namespace

const std::vector<apPopulationPreset>& apPopulationPresets() {
  static const std::vector<apPopulationPreset> kPresets = {
      {"grass_clump_population", "grass_clump"}, {"lwo_reader_population", "lwo_reader"},
      {"obj_reader_population", "obj_reader"},   {"rock_population", "rock"},
      {"lvo_reader_population", "lvo_reader"},
  };
  return kPresets;
}

void apRegisterPopulationPresets() {
  LV2NodeChooserClassTree* tree = LV2NodeChooserClassTree::Instance();
  for (const apPopulationPreset& preset : apPopulationPresets()) {
    const nxString objectClass(preset.objectClass);
    // The creator holds its own copy of the class name, so it does not depend on the loop's
    // locals. The parent is looked up when the entry is chosen, not at registration.
    tree->AddClassAtPath(kPopulationPresetCategory, preset.entry,
                         [objectClass] { return apCreatePopulationOf(objectClass); });
  }
}

std::vector<nxBase*> apCreatePopulationOf(const nxString& className) {
  apNetworkView* view = LV2SecondaryWindowManager::Instance()->GetActiveNetworkView();
  nxBase* parent = view ? view->GetShownNode() : nullptr;
  if (!parent || !LV2Core::Instance()->GetProject()) return {};
  return apCreatePopulationIn(parent, className);
}

std::vector<nxBase*> apCreatePopulationIn(nxBase* parent, const nxString& className) {
  std::vector<nxBase*> created;
  if (!parent) return created;
  nxBase* populator = parent->CreateChild(kPopulatorClass);
  if (!populator) return created;
  created.push_back(populator);
  if (nxBase* object = populator->CreateChild(className)) {
    // The name is read back from the object after its creation, so the populator's name and its
    // object_maker parameter agree with the name the object really got.
    populator->SetName("Pop " + object->Name());
    populator->SetParam(kObjectMakerParam, object->Name(), populator);
    object->SetBundledWith(populator);
    populator->UserCreate(1);
    object->UserCreate(0);
    created.push_back(object);
  } else {
    // The unique-naming rule turns the number pattern into the first free number, from 01.
    populator->SetName("Pop " + className.Humanized() + " %02d");
    populator->UserCreate(1);
  }
  return created;
}
