// apButtonProjectView: a project pane with its own buttons and menus, which it owns until the
// window holding the buttons goes first and takes them along.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lvlib/projectview/project_view.h"
#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVControl;
class OVMenu;
class OVMenuPanelButton;
class OVPane;
class OVPanelButton;
class OVWindow;
}  // namespace Orvane

class apButtonProjectView : public apProjectView, public Orvane::OVMessenger {
 public:
  // Where a pane's own control goes: the header's button bar, the layer controls below the list,
  // or the pane itself (at the bounds given, which are then the pane's).
  enum Place { kInButtonBar, kInLayerControls, kInPane };
  static constexpr int32_t kLayerControlsHeight = 55;

  // The controls live in window (the main window when null); the view must go before it. In the
  // main window the pane sits in its project-views area.
  apButtonProjectView(apApplicationWindow* mainWindow, apProject* project, int kind,
                      Orvane::OVWindow* window);
  // The pane at bounds inside container (none: a pane of its own), its controls in window (the
  // main window when null).
  apButtonProjectView(apApplicationWindow* mainWindow, apProject* project, int kind,
                      const Orvane::OVRect& bounds, Orvane::OVControl* container,
                      Orvane::OVWindow* window);
  ~apButtonProjectView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // The layer controls fold and unfold with the list.
  void Collapse() override;
  void Expand() override;

  // The pane's controls in the order they were made; null once their window took them.
  Orvane::OVControl* GetControl(size_t index) const;
  Orvane::OVMenuPanelButton* GetMenuButton(size_t index) const;
  Orvane::OVPanelButton* GetButton(size_t index) const;
  // The pane under the list holding the move buttons; null until a control asks for it.
  Orvane::OVPane* GetLayerControls() const { return layerControls_; }

  // The files picked in the multi-file open dialog titled title, as full paths (empty for a file
  // without one); false when the dialog could not be made. Every file is offered.
  virtual bool ChooseMultipleFiles(const std::string& title, std::vector<nxString>& paths);

 protected:
  // A menu button at the bounds showing a menu the pane owns; its index among the controls.
  size_t AddMenuButton(Place place, int top, int left, int width, int height,
                       const std::string& text, const std::string& tooltip);
  // behaviour 1 makes a toggle whose value is its state.
  size_t AddButton(Place place, int top, int left, int width, int height, const std::string& text,
                   const std::string& tooltip, int behaviour = 0);
  // The list loses height at its bottom, for controls placed below it.
  void ShortenList(int32_t by);
  // Makes the layer controls height high, taking that height from the list's bottom; the
  // controls placed there later join them. Nothing once they exist.
  Orvane::OVPane* MakeLayerControls(int32_t height);
  // The "Move" up and down buttons at the left of the layer controls, disabled until a node is
  // selected; the index of the first.
  size_t AddMoveButtons(const std::string& upTooltip, const std::string& downTooltip);
  void EnableMoveButtons();
  // The name under the project root, else the path without its leading separator.
  nxString NameOrPathBelowRoot(nxBase* node) const;
  // Every accepted node of the project, ordered by row text; of texts equal but for case and
  // blanks, the first in tree order.
  std::vector<nxBase*> AcceptedByLabel() const;
  // The menu a menu button shows.
  Orvane::OVMenu* GetMenu(size_t index) const;

  apApplicationWindow* mainWindow_;
  apProject* project_;
  Orvane::OVWindow* owner_;

 private:
  // The control joins its place; the list moves below the button bar when that is its place.
  void Place(Orvane::OVControl* control, Place place);
  Orvane::OVPane* LayerControls();

  std::vector<std::unique_ptr<Orvane::OVControl>> controls_;
  Orvane::OVPane* layerControls_ = nullptr;  // the pane's child
  size_t moveButtons_ = static_cast<size_t>(-1);
  // Menus by control index, null for plain buttons; they outlive their buttons.
  std::vector<std::unique_ptr<Orvane::OVMenu>> menus_;
};
