// apObjectsProjectView: the "Objects" pane listing the project's objects and populations with the
// nodes they are built from, its "Add Object" menu of object classes and populations, and its
// action menu that sets the preview display of every object at once.
#pragma once

#include "lvlib/mainwindow/button_project_view.h"

class apObjectsProjectView : public apButtonProjectView {
 public:
  enum Control : size_t { kAdd, kPopulate, kAction, kPreview };
  // Action menu item ids.
  enum Action : int {
    kColoursOn = 1000,
    kColoursOff,
    kBoxesOn,
    kBoxesOff,
    kHidden,
    kBoundingBox,
    kWireframe,
    kSmoothShaded,
    kTextured,
    kUpgradePopulation,
  };
  static constexpr int kFromLibrary = 5101;
  static constexpr int kObjectBase = 6001;
  static constexpr int kPopulationBase = 7001;

  apObjectsProjectView(apApplicationWindow* mainWindow, apProject* project,
                       Orvane::OVWindow* window);

  nxString GetItemLabel(nxBase* node) const override;
  void UpdateList() override;
  void AddItem(nxBase* node) override;
  virtual void BuildAddMenu();
  void AddObjectChosen();
  void PrepareActionMenu();
  void ActionChosen();
  // Every node at any depth whose preview takes display options gets its preview colour used or
  // not, set by the user.
  void SetAllPreviewColours(bool on);
  // Every node at any depth that has "show_b-box_in_preview" gets it set by the user.
  void SetAllPreviewBoundingBoxes(bool on);
  // Every node at any depth whose preview takes display options gets the mode's boolean (one of
  // the "preview_options_main_..." parameters) turned on by the user.
  void SetAllDisplayModes(const char* modeParam);
  void UpgradeSelectedPopulation();
  // The preview toggle: its state becomes the preference, and the node preview shows the
  // selected node or hides.
  void PreviewButtonClicked();

 private:
  void AddObjectRows(int level, nxBase* node);
};
