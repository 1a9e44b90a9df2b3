// OVWindowMenu: the Window menu, rebuilt each time it shows from the one list of windows that
// every window menu shares, with the item that hides or shows the floating windows.
#pragma once

#include <vector>

#include "orvane/windows/menu.h"

namespace Orvane {

class OVWindow;

// The code of the window items' commands; the number is the window's place in the list.
constexpr uint32_t kOVWindowMenuCommandCode = OVFourCharCode("ovwm");

class OVWindowMenu : public OVMenu {
 public:
  OVWindowMenu();
  // The signature is not kept.
  explicit OVWindowMenu(const OVSignature& signature);

  // The windows every window menu lists (not owned), in the order they were last added.
  static std::vector<OVWindow*> ms_windowMenuArray;

  // Rebuilds the items; sends no message.
  void PrepareMenu() override;
  // A window item brings its window to the front; other items go to the command chain.
  bool FireCommand(uint32_t itemId) override;

  void SetupStandardItems();
  // Ignores null; a listed window moves to the end of the list.
  void AddWindowToWindowMenu(OVWindow* window);
  void RemoveWindowFromWindowMenu(OVWindow* window);
  void HandleWindowClosedMessage(OVMessenger* sender, OVMessage& message);
  // Takes a window that is going away off the shared list, whether or not it closed first.
  static void ForgetWindow(const OVWindow* window);

  const OVMenuItem& GetFloatingWindowsItem() const { return floatingWindowsItem_; }

 private:
  // Kept for the menu's whole life, so it keeps one id across rebuilds.
  OVMenuItem floatingWindowsItem_;
};

}  // namespace Orvane
