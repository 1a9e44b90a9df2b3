// apAtmosphereProjectView: the project pane of the atmosphere: its cloud layers, an "Add Cloud
// Layer" button whose menu creates layers from presets in front of the planet's atmosphere, and
// a strip showing the selected layer's cloud base and top.
#pragma once

#include <memory>
#include <string>

#include "lvlib/projectview/project_view.h"
#include "nxlib/foundation/string.h"
#include "orvane/rect.h"
#include "ovmessenger/messenger.h"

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

class apAtmosphereProjectView : public apProjectView, public Orvane::OVMessenger {
 public:
  static constexpr const char* kNoDensityShaderWarning =
      "There is no density shader attached. The main settings panel will open instead.";

  // The controls live in window (the main window when null); the view must go before it.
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
  // The strip goes with the list.
  void Collapse() override;
  void Expand() override;
  // Height 100 to 300, never below the current minimum; on the container too.
  void ApplyHeightLimits();

  // The add button's menu, rebuilt before every showing.
  virtual void BuildAddCloudLayerMenu();
  // The add button's choice: a layer of the chosen preset in front of the active planet's
  // atmosphere.
  void AddCloudLayer();
  void OpenSettings();
  void OpenPattern();

  Orvane::OVMenuPanelButton* GetAddButton() const { return addButton_.get(); }
  Orvane::OVMenu* GetMenu() const { return menu_.get(); }
  Orvane::OVPanelButton* GetSettingsButton() const { return settingsButton_; }
  Orvane::OVPanelButton* GetPatternButton() const { return patternButton_; }
  Orvane::OVStaticText* GetBaseLabel() const { return baseLabel_; }
  Orvane::OVStaticText* GetTopLabel() const { return topLabel_; }
  Orvane::OVPane* GetInfoPane() const { return infoPane_.get(); }

 private:
  void FillLabels(nxBase* node);

  apApplicationWindow* mainWindow_;
  apProject* project_;
  Orvane::OVControl* container_;
  Orvane::OVWindow* window_;
  // Declared before the button, which holds it without owning it.
  std::unique_ptr<Orvane::OVMenu> menu_;
  std::unique_ptr<Orvane::OVMenuPanelButton> addButton_;
  // Owns the labels and the two buttons as its children.
  std::unique_ptr<Orvane::OVPane> infoPane_;
  Orvane::OVStaticText* baseLabel_ = nullptr;
  Orvane::OVStaticText* topLabel_ = nullptr;
  Orvane::OVPanelButton* settingsButton_ = nullptr;
  Orvane::OVPanelButton* patternButton_ = nullptr;
};
