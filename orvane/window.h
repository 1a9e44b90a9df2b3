// The framework window, as far as the application object and window manager use it: a
// commander owning its platform window, which it asks to show, hide and close.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/binding_manager.h"
#include "orvane/commander.h"
#include "orvane/control_manager.h"
#include "orvane/window_imp.h"

namespace Orvane {

class OVKeyEvent;

class OVWindow : public OVCommander {
 public:
  // Window type 4 is a floating window.
  static constexpr int32_t kFloatingWindowType = 4;

  OVWindow(OVCommander* supervisor, int32_t windowType);
  // A window made in code: created natively by Create.
  OVWindow(OVCommander* supervisor, int32_t windowType, uint32_t flags, const OVRect& bounds,
           const std::string& title, OVWindow* parent);
  ~OVWindow() override;

  // Creates the native window, runs Setup and sends kOVWindowCreatedMessage.
  virtual void Create();
  // Builds the window's contents; the base has none.
  virtual void Setup() {}
  virtual void BringToFront();
  // The window closed: sends kOVWindowClosedMessage.
  virtual void HandleClose();
  // The content area: the platform's, or on Linux the bounds the window was made with.
  int32_t GetContentWidth() const;
  int32_t GetContentHeight() const;
  void SetMinimumWidth(int16_t width) { minimumWidth_ = width; }
  void SetMinimumHeight(int16_t height) { minimumHeight_ = height; }
  int16_t GetMinimumWidth() const { return minimumWidth_; }
  int16_t GetMinimumHeight() const { return minimumHeight_; }

  virtual void Show();
  virtual void Hide();
  // Asks the platform to close the window later.
  virtual void RequestClose();
  virtual void Minimise();
  virtual void Maximise();
  // Asked before the window closes; false keeps it open.
  virtual bool CanYouClose() { return true; }

  // A bound control's destruction drops its bindings; the rest goes to the commander.
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;
  // Layout bindings of controls to the window's edges: the window's manager holds them.
  virtual void AddBinding(const details::OVBinder& binder);
  virtual void RemoveBinding(const details::OVBinder& binder);
  void RemoveBindingFor(const OVControl* control);
  // The content edges moved by these amounts; bound controls follow, and centred ones are
  // centred in the content width.
  void Resizing(int16_t dTop, int16_t dLeft, int16_t dBottom, int16_t dRight);
  // The platform's content rectangle; left as passed on Linux.
  void GetContentBounds(OVRect& rect) const;
  // The platform's outer rectangle, frame included; left as passed on Linux.
  void GetStructureBounds(OVRect& rect) const;
  details::OVBindingManager& GetBindingManager() { return bindings_; }

  // The window's top-level controls, which it owns: controls made in the window add
  // themselves and remove themselves when destroyed.
  void AddControl(OVControl* control) { controls_.AddControl(control); }
  void RemoveControl(const OVControl* control) { controls_.RemoveControl(control); }
  OVControl* GetControlByID(const OVSignature& signature) const {
    return controls_.FindControl(signature);
  }
  bool IsThisYours(const OVControl* control) const { return controls_.IsThisYours(control); }
  const details::OVControlManager& GetControls() const { return controls_; }
  // Makes the window the native container of the control; nothing without a platform control.
  virtual void BecomeContainer(OVControl* control);
  // The platform's focused control; null on Linux.
  OVControl* GetFocussedControl() const;
  // Key events no control handled end here.
  virtual bool HandleKeyEvent(OVKeyEvent&) { return false; }
  virtual bool FilterKeyEventForNavigation(OVKeyEvent&) { return true; }
  bool ProcessKeyEvent(OVKeyEvent& event) { return HandleKeyEvent(event); }
  bool ProcessKeyEventForNavigation(OVKeyEvent& event) {
    return FilterKeyEventForNavigation(event);
  }

  // The title as the platform holds it (empty on Linux).
  virtual std::string CopyTitle();
  virtual void SetTitle(const std::string& title);

  int32_t GetWindowType() const { return windowType_; }
  details::OVWindowImp* GetImplementation() const { return imp_.get(); }

 protected:
  // Makes the native window from the type, flags, bounds, title and parent given.
  void CreateNativeWindow();

 private:
  std::unique_ptr<details::OVWindowImp> imp_;
  int32_t windowType_ = 0;
  uint32_t flags_ = 0;
  OVRect bounds_;
  std::string title_;
  OVWindow* parent_ = nullptr;  // not owned
  int16_t minimumWidth_ = 0;
  int16_t minimumHeight_ = 0;
  details::OVBindingManager bindings_;
  // Last, so the controls go while the bindings can still hear them leave.
  details::OVControlManager controls_;
};

}  // namespace Orvane
