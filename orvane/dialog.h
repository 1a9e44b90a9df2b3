// OVDialog: a modal window; Show runs the event manager's modal loop until Hide ends it.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/window.h"

namespace Orvane {

class OVDialog : public OVWindow {
 public:
  // A dialog window made in code has this window type.
  static constexpr int32_t kDialogWindowType = 3;

  // The owner is the parent window; not owned, may be null.
  OVDialog(OVCommander* commander, OVWindow* owner);
  // A dialog whose controls come from a GUI description file and window name.
  OVDialog(OVCommander* commander, OVWindow* owner, const std::string& descriptionFile,
           const std::string& windowName);
  ~OVDialog() override = default;

  // The window's Show, then the modal loop (returns at once where there is no display).
  void Show() override;
  // Ends the modal loop, then hides the window.
  void Hide() override;

  OVWindow* GetOwnerWindow() const { return owner_; }
  const std::string& GetDescriptionFile() const { return descriptionFile_; }
  const std::string& GetWindowName() const { return windowName_; }

 private:
  OVWindow* owner_;
  std::string descriptionFile_, windowName_;
};

}  // namespace Orvane
