// apTerrainProjectView: the "Terrain" pane listing the terrain chain of the active planet or
// object, with its Add Terrain menu of ready set-ups, the Add Operator menu of heightfield
// operators and the move buttons.
#pragma once

#include <vector>

#include "lvlib/mainwindow/button_project_view.h"
#include "lvlib/mainwindow/project_pane_add.h"

class nxShader;

// Whether node lies on the active terrain chain: reached from the terrain set through
// "terrain_shader", or without one from the Compute Terrain node through "input_node".
bool apIsTerrainChainNode(nxBase* node, apProject* project);

class apTerrainProjectView : public apButtonProjectView {
 public:
  enum Control : size_t { kAddTerrain, kAddOperator, kMoveUp, kMoveDown };
  // Item ids of the Add Terrain menu (5001 + command number).
  enum Item : int {
    kFromLibrary = 5401,
    kHeightfieldLoad = 5001,
    kHeightfieldGenerate = 5002,
    kHeightfieldDem = 5003,
    kHeightfieldDems = 5004,
    kPowerFractal = 5101,
    kAlpineFractal = 5102,
  };
  static constexpr const char* kNotConfiguredMessage =
      "You cannot add terrain to this planet or object, because it is not configured "
      "correctly.\n\n\nYou must have a \"Compute Terrain\" node attached to the planet or "
      "object.\n\nHeightfields and procedural terrains should be connected above the Compute "
      "Terrain.\nThe default project is an example of how the shader network should be "
      "configured.";
  static constexpr const char* kSelectHeightfieldMessage =
      "Please select a heightfield or heightfield shader from the list.";
  static constexpr const char* kNotHeightfieldMessage =
      "The selected item does not appear to work with heightfields.";

  apTerrainProjectView(apApplicationWindow* mainWindow, apProject* project,
                       Orvane::OVWindow* window);

  nxString GetItemLabel(nxBase* node) const override;
  bool AcceptsNode(nxBase* node) const override;
  void UpdateList() override;
  void AddItem(nxBase* node) override;
  void ChildParamChanged(nxBase* node, int param, nxBase* changer) override;
  void NodeSelected(nxBase* node) override;
  void Collapse() override;
  void Expand() override;

  void BuildAddTerrainMenu();
  void AddTerrainChosen();
  void BuildAddOperatorMenu();
  void AddOperatorChosen();
  // The files of the multi-file open dialog, loaded as LoadDEMFiles does; a beep when the dialog
  // cannot be made.
  void LoadMultipleDEMs();
  // One heightfield shader with a geo-referenced loader per file, each after the previous.
  void LoadDEMFiles(const std::vector<nxString>& files);

  // Where new terrain goes; ok false when the object has no Compute Terrain to build on.
  struct ChainPosition {
    bool ok = false;
    nxShader* terrainSet = nullptr;
    nxShader* computeTerrain = nullptr;
    nxBase* last = nullptr;
    nxBase* parent = nullptr;
  };
  ChainPosition FindChainPosition();

 private:
  void AddTerrainRows(int level, nxBase* node);
  // N joined after the chain's last item, or as its first; where the network views are to
  // place it.
  apPanePlacement LinkIntoChain(const ChainPosition& at, nxBase* node);
  // A heightfield shader reading a "geog_heightfield_load" of path, both named after its file.
  nxBase* CreateDemShader(nxBase* parent, const nxString& path, bool askForFile);
};
