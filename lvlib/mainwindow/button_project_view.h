// apButtonProjectView: a project pane with its own buttons and menus, which it owns until the
// window holding the buttons goes first and takes them along.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "lvlib/projectview/project_view.h"
#include "orvane/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
class OVControl;
class OVMenu;
class OVMenuPanelButton;
class OVPanelButton;
class OVWindow;
}  // namespace Orvane

class apButtonProjectView : public apProjectView, public Orvane::OVMessenger {
 public:
  // The controls live in window (the main window when null); the view must go before it.
  apButtonProjectView(apApplicationWindow* mainWindow, apProject* project, int kind,
                      Orvane::OVWindow* window);
  ~apButtonProjectView() override;

  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;

  // The pane's controls in the order they were made; null once their window took them.
  Orvane::OVControl* GetControl(size_t index) const;
  Orvane::OVMenuPanelButton* GetMenuButton(size_t index) const;
  Orvane::OVPanelButton* GetButton(size_t index) const;

 protected:
  // A menu button at the bounds showing a menu the pane owns; its index among the controls.
  size_t AddMenuButton(int top, int left, int width, int height, const std::string& text,
                       const std::string& tooltip);
  // behaviour 1 makes a toggle whose value is its state.
  size_t AddButton(int top, int left, int width, int height, const std::string& text,
                   const std::string& tooltip, int behaviour = 0);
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
  std::vector<std::unique_ptr<Orvane::OVControl>> controls_;
  size_t moveButtons_ = static_cast<size_t>(-1);
  // Menus by control index, null for plain buttons; they outlive their buttons.
  std::vector<std::unique_ptr<Orvane::OVMenu>> menus_;
};
