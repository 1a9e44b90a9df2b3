// apAtmosphereProjectView: the project pane of the atmosphere: its cloud layers, an "Add Cloud
// Layer" button whose menu creates layers from presets in front of the planet's atmosphere, and
// a strip showing the selected layer's cloud base and top.
#pragma once

#include <string>

#include "lvlib/mainwindow/button_project_view.h"
#include "nxlib/foundation/string.h"
#include "orvane/graphics/rect.h"

namespace Orvane {
class OVControl;
class OVMenu;
class OVMenuPanelButton;
class OVPane;
class OVPanelButton;
class OVStaticText;
class OVWindow;
}  // namespace Orvane

// The label texts of a node's cloud base and top: its altitude less and plus half its depth
// for the cloud classes, else "not applicable".
struct apCloudLayerLabels {
  std::string base;
  std::string top;
  bool applicable = false;
};
apCloudLayerLabels apCloudLayerLabelsFor(nxBase* node);

class apAtmosphereProjectView : public apButtonProjectView {
 public:
  static constexpr const char* kNoDensityShaderWarning =
      "There is no density shader attached. The main settings panel will open instead.";

  // The pane at bounds inside container, its controls in window (the main window when null);
  // the view must go before it.
  apAtmosphereProjectView(apApplicationWindow* mainWindow, apProject* project,
                          const Orvane::OVRect& bounds, Orvane::OVControl* container,
                          Orvane::OVWindow* window);
  ~apAtmosphereProjectView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The view hears the nodes it lists, so that a moved cloud layer updates the labels.
  void UpdateList() override;
  void AddItem(nxBase* node) override;
  // Rows read the node's full path.
  nxString GetItemLabel(nxBase* node) const override;
  // Enables the buttons that suit the node and fills the labels.
  void NodeSelected(nxBase* node) override;
  // Height 100 to 300, never below the current minimum; on the pane and its container.
  void ApplyHeightLimits() override;

  // The add button's menu, rebuilt before every showing.
  virtual void BuildAddCloudLayerMenu();
  // The add button's choice: a layer of the chosen preset in front of the active planet's
  // atmosphere.
  void AddCloudLayer();
  void OpenSettings();
  void OpenPattern();

  Orvane::OVMenuPanelButton* GetAddButton() const { return GetMenuButton(kAdd); }
  Orvane::OVMenu* GetMenu() const { return apButtonProjectView::GetMenu(kAdd); }
  Orvane::OVPanelButton* GetSettingsButton() const { return GetButton(kSettings); }
  Orvane::OVPanelButton* GetPatternButton() const { return GetButton(kPattern); }
  Orvane::OVStaticText* GetBaseLabel() const { return baseLabel_; }
  Orvane::OVStaticText* GetTopLabel() const { return topLabel_; }
  // The strip under the list holding the labels and the two buttons.
  Orvane::OVPane* GetInfoPane() const { return GetLayerControls(); }

 private:
  // The pane's controls by their index.
  enum { kAdd, kSettings, kPattern };
  void FillLabels(nxBase* node);

  // Children of the strip, which takes them along.
  Orvane::OVStaticText* baseLabel_ = nullptr;
  Orvane::OVStaticText* topLabel_ = nullptr;
};
