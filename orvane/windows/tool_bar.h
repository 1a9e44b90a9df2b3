// OVToolBar: a strip of controls in a main window, held by a pane of that window.
#pragma once

#include <cstdint>

#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVControl;
class OVPane;
class OVWindow;

class OVToolBar : public OVObject {
 public:
  // No pane: every operation does nothing and the sizes are 0.
  OVToolBar() = default;
  // Makes the pane, a control of the window (null when it cannot be allocated).
  OVToolBar(const OVRect& bounds, OVWindow& mainWindow);
  // The pane belongs to the window's controls and goes with them.
  ~OVToolBar() override = default;

  virtual void Show();
  virtual void Hide();
  virtual void MoveTo(int32_t x, int32_t y);
  // Left unchanged without a pane.
  virtual void GetBounds(OVRect& rect);
  virtual int32_t GetWidth();
  virtual int32_t GetHeight();
  // The pane joins the control, as a dock does when it docks the bar.
  virtual void SetContainer(OVControl* container);
  // The control joins the pane; nothing for null.
  virtual void AddToBar(OVControl* control);

  OVPane* GetPane() const { return pane_; }
  OVWindow* GetFloatingWindow() const { return floatingWindow_; }
  int32_t GetFloatingState() const { return floatingState_; }

 protected:
  // Makes the pane in the window; null when it cannot be allocated.
  void CreatePane(const OVRect& bounds, OVWindow& mainWindow);
  // While the state is 1 and a window is set, Show, Hide and MoveTo go to that window.
  void SetFloatingWindow(OVWindow* window) { floatingWindow_ = window; }
  void SetFloatingState(int32_t state) { floatingState_ = state; }

 private:
  bool IsFloating() const { return floatingState_ == 1 && floatingWindow_ != nullptr; }

  OVPane* pane_ = nullptr;              // not owned: a control of the main window
  OVWindow* floatingWindow_ = nullptr;  // not owned
  int32_t floatingState_ = 0;
};

}  // namespace Orvane
