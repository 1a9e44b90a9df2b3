// apShadersProjectView: the "Shaders" pane listing the surface-layer chain of the active planet
// or object, each layer's child layers nested below it, with its add, child-layer and move
// buttons.
#pragma once

#include <vector>

#include "lvlib/mainwindow/button_project_view.h"
#include "lvlib/mainwindow/project_pane_add.h"

class nxShader;

// The first of "child_layers", "surface_layers", "surface_shader" and "shader" that node
// declares; -1 for none.
int apFindLayerParam(const nxBase& node);

class apShadersProjectView : public apButtonProjectView {
 public:
  enum Control : size_t { kAddLayer, kAddChildLayer, kMoveUp, kMoveDown };
  // Item ids of the add menus (5001 + command number).
  enum Item : int { kSurfaceLayer = 5001, kLoadImageMaps = 5003 };

  apShadersProjectView(apApplicationWindow* mainWindow, apProject* project,
                       Orvane::OVWindow* window);

  bool AcceptsNode(nxBase* node) const override;
  void UpdateList() override;
  void AddItem(nxBase* node) override;
  void ChildParamChanged(nxBase* node, int param, nxBase* changer) override;
  void NodeSelected(nxBase* node) override;
  // A double click opens the node's parameters docked.
  void NodeDoubleClicked(nxBase* node) override;

  virtual void BuildAddLayerMenu();
  virtual void BuildAddChildLayerMenu();
  void AddLayerChosen();
  void AddChildLayerChosen();
  // The files of the multi-file open dialog, loaded as LoadGeogImageMaps does; a beep when the
  // dialog cannot be made.
  void LoadMultipleGeogImageMaps();
  // One "geog_image_map_shader" per file, each after the previous layer.
  void LoadGeogImageMaps(const std::vector<nxString>& files);

 private:
  // The shader set, or the shadable object; last is the chain's downstream end.
  nxBase* FindTarget(nxShader** last, nxShader** set) const;
  void AddShaderRows(int level, nxBase* node);
  // The class an add menu's item stands for; empty for none.
  static nxString ClassOfItem(int id);
  // The new layer after the last one, or as the target's first; where the network views are
  // to place it.
  apPanePlacement LinkLayer(nxBase* node, nxBase* target, nxBase* last);
  void FillMenu(size_t button, bool withLoad);
};
