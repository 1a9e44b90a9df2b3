// OVWindow: the base of every application window. A commander that owns its platform window,
// its top-level controls and their layout bindings; made in code or from a GUI description,
// created natively by Create and deleted by itself when it closes.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include "orvane/controls/binding_manager.h"
#include "orvane/controls/control_imp.h"
#include "orvane/controls/control_manager.h"
#include "orvane/core/commander.h"
#include "orvane/graphics/point.h"
#include "orvane/windows/window_imp.h"

namespace Orvane {

class OVFile;
class OVKeyEvent;
class OVMenuBar;
class OVMouseEvent;
class OVPushButton;
struct OVDragDropEvent;

// 0 centred on the working area; 1 centred horizontally with the top at a quarter of the
// working area's height; any other value puts the top-left corner at (0, 0).
using OVWindowPosition = int32_t;
using OVWindowType = int32_t;

class OVWindow : public OVCommander, public OVDragDropClient {
 public:
  // Window type 4 is a floating window.
  static constexpr OVWindowType kFloatingWindowType = 4;
  // Flag bits that enable the window commands.
  static constexpr uint32_t kMinimisableFlag = 2;
  static constexpr uint32_t kMaximisableFlag = 4;
  static constexpr uint32_t kClosableFlag = 8;
  // The display under the window's top-left corner, and the one used when no display is there.
  static constexpr uint32_t kDisplayUnderWindow = 1;
  static constexpr uint32_t kFallbackDisplay = 2;

  OVWindow();
  // Type, flags, bounds and title come from the description when the window is created.
  OVWindow(OVCommander* commander, const std::string& descriptionFile,
           const std::string& windowName, OVWindow* parent);
  OVWindow(OVCommander* commander, OVWindowType type, uint32_t flags, const OVRect& bounds,
           const std::string& title, OVWindow* parent);
  // A window made in code with only its type: no flags, bounds invalid, no title, no parent.
  OVWindow(OVCommander* commander, OVWindowType type);
  OVWindow(const OVWindow&) = delete;
  OVWindow& operator=(const OVWindow&) = delete;
  // Deletes the controls, then the bindings; leaves every list of the window manager.
  ~OVWindow() override;

  // Focused control first for everything but the close, minimise and maximise commands.
  void HandleCommand(const OVCommand& command) override;
  void EnableMenuItems() override;

  // The native window, registration, controls from the description, Setup, message 13.
  virtual void Create();
  // Builds the window's contents after creation; the base has none.
  virtual void Setup() {}
  virtual void Show();
  virtual void Hide();
  virtual void Minimise();
  virtual void Maximise();
  virtual void DrawAttentionToWindow();
  // Asks the platform to close the window later; nothing while it is being destroyed.
  virtual void RequestClose();
  // Asked before the window closes; false keeps it open.
  virtual bool CanYouClose() { return true; }
  virtual void Closing() {}
  // Rebuilds the command chain.
  virtual void Activated();
  virtual void Deactivated() {}
  // Offered to listeners (48 for key up, 47 otherwise); answers the event's handled flag.
  virtual bool HandleKeyEvent(OVKeyEvent& event);
  virtual bool HandleMouseEvent(OVMouseEvent& event);
  virtual bool FilterKeyEventForNavigation(OVKeyEvent&) { return true; }
  virtual void BringToFront();
  virtual void Move(int16_t dx, int16_t dy);
  virtual void MoveTo(int16_t x, int16_t y, bool flag);
  // Display 0 does nothing; kDisplayUnderWindow is the display under the top-left corner.
  virtual void Position(OVWindowPosition position, uint32_t display);
  virtual void Position(OVWindowPosition position, const OVWindow& otherWindow);
  // The content edges moved by these amounts: bound controls follow, then message 6.
  virtual bool Resizing(int16_t dTop, int16_t dLeft, int16_t dBottom, int16_t dRight);
  // Listeners may change the rectangle.
  virtual void AboutToMove(OVRect& rect);
  virtual void Moved(const OVRect& rect);
  // The platform's content rectangle; left as passed on Linux.
  virtual void GetContentBounds(OVRect& rect) const;
  // All zero, then filled by the platform.
  virtual OVRect GetContentBounds() const;
  virtual void SetContentBounds(const OVRect& rect, bool ignoreConstraints);
  virtual int32_t GetContentWidth() const;
  virtual void SetContentWidth(int32_t width, bool ignoreConstraints);
  virtual int32_t GetContentHeight() const;
  virtual void SetContentHeight(int32_t height, bool ignoreConstraints);
  // The whole window, frame included; left as passed on Linux.
  virtual void GetStructureBounds(OVRect& rect) const;
  // The size limits apply to the content area the rectangle leaves.
  virtual void SetStructureBounds(const OVRect& rect, bool ignoreConstraints);
  // Moves (and with shrinkToFit shrinks) the window onto the display's working area.
  virtual void PositionWithinDisplay(uint32_t display, bool shrinkToFit);
  virtual void GetMinimumSize(OVPoint& size) const;
  virtual void SetMinimumSize(int16_t width, int16_t height);
  virtual void GetMaximumSize(OVPoint& size) const;
  virtual void SetMaximumSize(int16_t width, int16_t height);
  // -1 means no limit.
  virtual int16_t GetMinimumWidth() const;
  virtual void SetMinimumWidth(int16_t width);
  virtual int16_t GetMinimumHeight() const;
  virtual void SetMinimumHeight(int16_t height);
  virtual int16_t GetMaximumWidth() const;
  virtual void SetMaximumWidth(int16_t width);
  virtual int16_t GetMaximumHeight() const;
  virtual void SetMaximumHeight(int16_t height);
  // top minimum height, left minimum width, bottom maximum height, right maximum width.
  virtual void GetSizeConstraints(OVRect& rect) const;
  // Moves only the right and bottom edges.
  virtual void ApplySizeConstraintsToRect(OVRect& rect) const;
  // The title as the platform holds it (empty on Linux).
  virtual std::string CopyTitle();
  // The platform's title only: the stored title serves the native window's creation.
  virtual void SetTitle(const std::string& title);
  virtual bool SetRedrawState(bool flag);
  virtual OVWindowType GetWindowType() const { return type_; }
  virtual OVWindow* GetParentWindow() const { return parent_; }
  virtual bool GetContentsModifiedState();
  virtual void SetContentsModifiedState(bool flag);
  virtual void SetProxyIconFromFile(const OVFile& file);
  virtual void RemoveProxyIcon();
  virtual void HandleProxyIconDragged(const OVFile& file);
  // Null is ignored; the window hears the button's destruction and forgets it.
  virtual void SetDefaultButton(OVPushButton* button);
  virtual OVPushButton* GetDefaultButton() const { return defaultButton_; }
  virtual void SetCancelButton(OVPushButton* button);
  virtual OVPushButton* GetCancelButton() const { return cancelButton_; }
  // The platform's focused control; null on Linux.
  virtual OVControl* GetFocussedControl() const;
  // Answers whether the calculation was on.
  virtual bool SuspendTabLoopCalculation();
  virtual void ResumeTabLoopCalculation(bool recalculate);
  virtual bool IsTabLoopCalculationActive() const { return tabLoopOn_ != 0; }
  void DragEntered(OVDragDropEvent&) override {}
  void DragWithin(OVDragDropEvent&) override {}
  void DragExited(OVDragDropEvent&) override {}
  void DragDropped(OVDragDropEvent&) override {}
  // The window closes and deletes itself, unless CanYouClose answers false.
  virtual void HandleClose();
  // The platform destroyed the native window: the window goes too.
  virtual void HandleDestroy();
  virtual void Dump(std::ofstream* stream, uint32_t indent);
  virtual void DumpBindingsFor(const OVControl* control, std::ofstream* stream, uint32_t indent);
  // Makes the window the native container of the control; nothing without a platform control.
  virtual void BecomeContainer(OVControl* control);

  bool ProcessKeyEvent(OVKeyEvent& event) { return HandleKeyEvent(event); }
  bool ProcessMouseEvent(OVMouseEvent& event) { return HandleMouseEvent(event); }
  bool ProcessKeyEventForNavigation(OVKeyEvent& event) {
    return FilterKeyEventForNavigation(event);
  }

  // A destroyed bound control or default or cancel button is forgotten; the rest goes to the
  // commander.
  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  // The window's top-level controls, which it owns: controls made in the window add
  // themselves and remove themselves when destroyed.
  void AddControl(OVControl* control);
  void RemoveControl(const OVControl* control);
  OVControl* GetControlByID(const OVSignature& signature) const;
  bool IsThisYours(const OVControl* control) const;
  const details::OVControlManager& GetControls() const { return *controls_; }

  // Layout bindings of controls to the window's edges, held by the window's manager.
  void AddBinding(const details::OVBinder& binder);
  void RemoveBinding(const details::OVBinder& binder);
  void RemoveBindingFor(const OVControl* control);
  void SuspendBindingFor(OVControl* control);
  void ResumeBindingFor(const OVControl* control);
  details::OVBindingManager& GetBindingManager() { return *bindings_; }

  bool AreYouActive() const;
  bool AreYouVisible() const;
  void* GetNativeWindow() const;
  std::shared_ptr<OVMenuBar> PrivateGetMenuBar() const;
  void PrivateSetMenuBar(const std::shared_ptr<OVMenuBar>& menuBar);

  // Each edit field of the window gets the keyboard focus and loses it at once, so that
  // pending platform edits are committed; the focused control gets the focus back.
  void FocusAllChildEditControls();

  bool IsBuiltFromDescription() const { return fromDescription_ != 0; }
  const std::string& GetDescriptionFile() const { return descriptionFile_; }
  const std::string& GetWindowName() const { return windowName_; }
  uint32_t GetWindowFlags() const { return flags_; }
  const OVRect& GetCreationBounds() const { return bounds_; }
  const std::string& GetCreationTitle() const { return title_; }
  bool IsBeingDestroyed() const { return beingDestroyed_ != 0; }
  details::OVWindowImp* GetImplementation() const { return imp_.get(); }

 protected:
  // Makes the native window from the type, flags, bounds and title, with this parent.
  void CreateNativeWindow(OVWindow* parent);
  // Takes ownership; the previous platform object is deleted.
  void SetImplementation(details::OVWindowImp* imp) { imp_.reset(imp); }
  // The common tail of every close: message 14, the manager, the native window, deletion.
  void FinishClose(bool asMainWindow);

 private:
  std::unique_ptr<details::OVWindowImp> imp_;
  std::unique_ptr<details::OVControlManager> controls_;
  std::unique_ptr<details::OVBindingManager> bindings_;
  uint8_t fromDescription_ = 0;
  std::string descriptionFile_;
  std::string windowName_;
  OVWindowType type_ = 0;
  uint32_t flags_ = 0;
  OVRect bounds_{-1, -1, -1, -1};
  std::string title_;
  OVWindow* parent_ = nullptr;  // not owned
  OVRect constraints_{-1, -1, -1, -1};
  OVPushButton* defaultButton_ = nullptr;  // not owned
  OVPushButton* cancelButton_ = nullptr;   // not owned
  uint8_t tabLoopOn_ = 1;
  uint8_t beingDestroyed_ = 0;
};

}  // namespace Orvane
