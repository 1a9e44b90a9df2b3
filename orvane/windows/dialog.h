// OVDialog: a modal window; Show runs the event manager's modal loop until Hide or closing
// ends it.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/windows/window.h"

namespace Orvane {

class OVDialog : public OVWindow {
 public:
  // A dialog window made in code without a type has this one.
  static constexpr OVWindowType kDialogWindowType = 3;

  // An empty window without owner.
  OVDialog();
  // The owner is the parent window; not owned, may be null.
  OVDialog(OVCommander* commander, OVWindow* owner, const std::string& descriptionFile,
           const std::string& windowName);
  OVDialog(OVCommander* commander, OVWindow* owner, uint32_t flags, const OVRect& bounds,
           const std::string& title);
  OVDialog(OVCommander* commander, OVWindow* owner, OVWindowType type, uint32_t flags,
           const OVRect& bounds, const std::string& title);
  ~OVDialog() override = default;

  // The window's Show, then the modal loop (returns at once where there is no display).
  void Show() override;
  // Ends the modal loop, then hides the window.
  void Hide() override;
  // Ends the modal loop before the window goes.
  void HandleClose() override;
  // Only message 14 and the deletion; the destructor leaves the window manager.
  void HandleDestroy() override;
  // Replaces the platform window with the platform's dialog window; the framework never
  // calls it.
  virtual void CreateImplementation();

  OVWindow* GetOwnerWindow() const { return owner_; }

 private:
  OVWindow* owner_ = nullptr;  // not owned
};

}  // namespace Orvane
