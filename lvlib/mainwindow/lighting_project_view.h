// apLightingProjectView and apWaterProjectView: the "Lighting" and "Water" panes, each with one
// add button whose menu lists the registered classes of its category.
#pragma once

#include "lvlib/mainwindow/button_project_view.h"

class apLightingProjectView : public apButtonProjectView {
 public:
  apLightingProjectView(apApplicationWindow* mainWindow, apProject* project,
                        Orvane::OVWindow* window);

  nxString GetItemLabel(nxBase* node) const override;
  // The menu refilled with the "lighting/" classes before it shows.
  virtual void BuildAddMenu();
  // A light of the chosen class beside the last light found.
  void AddLightChosen();
  Orvane::OVMenuPanelButton* GetAddButton() const { return GetMenuButton(0); }
};

class apWaterProjectView : public apButtonProjectView {
 public:
  static constexpr const char* kNoWaterGroupMessage =
      "There is no Water Group in this project. You should copy it from the default "
      "project.\n\nYour water object will be created anyway.";

  apWaterProjectView(apApplicationWindow* mainWindow, apProject* project, Orvane::OVWindow* window);

  // The name under the project root, else the path without its leading separator.
  nxString GetItemLabel(nxBase* node) const override;
  // The water nodes by row text, each with the nodes it links nested below.
  void UpdateList() override;
  void AddItem(nxBase* node) override;
  virtual void AddWaterRows(int level, nxBase* node);
  virtual void BuildAddMenu();
  void AddWaterObjectChosen();
  Orvane::OVMenuPanelButton* GetAddButton() const { return GetMenuButton(0); }
};
