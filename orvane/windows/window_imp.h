// Platform interfaces behind windows, the window manager, message boxes and tooltips.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/graphics/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {
// Declares the contracts between the portable classes and the code of each platform. The portable
// object holds a platform object and calls it through these virtual methods, while the platform
// object can reach back through GetOwner(). That back pointer is set only in the constructor and
// is never deleted here. Pure virtual methods must be supplied by each platform; those with empty
// bodies are optional and do nothing unless overridden.
class OVWindow;
class OVControl;
class OVFile;
class OVMenuBar;
class OVPushButton;
class OVMessageBox;
class OVTooltip;
}  // namespace Orvane

namespace Orvane::details {

class OVWindowImp : public OVObject {
 public:
  // Leaves the owner null, so code that calls GetOwner() on an object built this way has to allow
  // for null.
  OVWindowImp() = default;
  explicit OVWindowImp(OVWindow* owner) : owner_(owner) {}
  ~OVWindowImp() override = default;

  virtual bool CreateNativeWindow(int32_t type, uint32_t flags, const OVRect& bounds,
                                  const std::string& title, OVWindow* parent) = 0;
  virtual void DestroyNativeWindow() = 0;
  virtual bool AreYouActive() = 0;
  virtual bool AreYouVisible() = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void Minimise() {}
  virtual void Maximise() {}
  virtual void DrawAttentionToWindow() = 0;
  virtual void RequestClose() = 0;
  virtual void HandleClose() = 0;
  virtual void BringToFront() = 0;
  virtual void Move(int16_t dx, int16_t dy) = 0;
  virtual void MoveTo(int16_t x, int16_t y, bool flag) = 0;
  virtual void GetContentBounds(OVRect& rect) = 0;
  virtual void SetContentBounds(const OVRect& rect) = 0;
  virtual void GetStructureBounds(OVRect& rect) = 0;
  virtual void SetStructureBounds(const OVRect& rect) = 0;
  virtual std::string CopyTitle() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  virtual bool SetRedrawState(bool flag) = 0;
  virtual bool GetContentsModifiedState() = 0;
  virtual void SetContentsModifiedState(bool flag) = 0;
  virtual void SetProxyIconFromFile(const OVFile& file) {}
  virtual void RemoveProxyIcon() {}
  virtual void SetDefaultButton(OVPushButton* button) = 0;
  virtual void SetCancelButton(OVPushButton* button) = 0;
  virtual OVControl* GetFocussedControl() = 0;
  virtual void RecalculateTabLoop() {}
  // The menu bar is held by shared pointer, so it lives as long as the window's platform object or
  // any other holder still keeps it.
  virtual std::shared_ptr<OVMenuBar> PrivateGetMenuBar() = 0;
  virtual void PrivateSetMenuBar(const std::shared_ptr<OVMenuBar>& menuBar) = 0;
  // Untyped so that this header needs no platform headers; the caller must know which platform it
  // runs on before casting the result.
  virtual void* GetNativeWindow() = 0;

  OVWindow* GetOwner() const { return owner_; }
  // Set by the window before it destroys the native window.
  uint8_t closing = 0;

 private:
  OVWindow* owner_ = nullptr;
};

// The window manager's platform object; its defaults do nothing and Linux uses them as they are.
class OVWindowManagerImp : public OVObject {
 public:
  ~OVWindowManagerImp() override = default;
  // OVWindowManager calls this after the window has joined its lists, so the lists already include
  // it.
  virtual void WindowAdded(OVWindow* window) {}
  // Called while the window is still in the manager's lists; it is taken out just after this
  // returns.
  virtual void WindowRemoved(OVWindow* window) {}
  virtual void SetDefaultWindowTitlebarIcon(const std::string& name) {}
};

// Button numbers go in from 1 but the answer comes out from 0: with defaultButton 2 the second
// button is the default, and choosing it returns 1.
class OVMessageBoxImp : public OVObject {
 public:
  OVMessageBoxImp() = default;
  explicit OVMessageBoxImp(OVMessageBox* owner) : owner_(owner) {}
  ~OVMessageBoxImp() override = default;
  // Buttons are numbered from 1; the answer is the zero-based number of the chosen button.
  virtual int32_t Show(int32_t type, const std::string& title, const std::string& message,
                       const std::string& button1, const std::string& button2,
                       const std::string& button3, int32_t defaultButton, int32_t cancelButton) = 0;
  OVMessageBox* GetOwner() const { return owner_; }

 private:
  OVMessageBox* owner_ = nullptr;
};

// The two Display overloads share one name, so a subclass that overrides just one of them hides
// the other from calls made through its own type.
class OVTooltipImp : public OVObject {
 public:
  OVTooltipImp() = default;
  explicit OVTooltipImp(OVTooltip* owner) : owner_(owner) {}
  ~OVTooltipImp() override = default;
  virtual void Display(OVWindow* window) = 0;
  virtual void Display(OVControl* control) = 0;
  virtual void Hide() = 0;
  virtual void HideImmediately() = 0;
  OVTooltip* GetOwner() const { return owner_; }

 private:
  OVTooltip* owner_ = nullptr;
};

}  // namespace Orvane::details
