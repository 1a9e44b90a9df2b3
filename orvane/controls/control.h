// OVControl: the base of every control; forwards native work to its platform object and keeps
// its identity, containment, size limits, the edge bindings that re-lay out controls bound to it,
// event routing and the messages it sends.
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
#include "orvane/graphics/rect.h"
#include "orvane/input/cursor.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVKeyEvent;
class OVToolBar;
class OVWindow;
struct OVDragStartInfo;

class OVControl : public OVMessenger, public OVDragDropClient {
 public:
  // 32000 stands for no maximum.
  static constexpr int32_t kNoMaximum = 32000;

  // A control without a window.
  OVControl();
  // Joins the window's top-level controls; small asks for the platform's small variant.
  OVControl(OVWindow& window, unsigned char small);
  OVControl(const OVControl&) = delete;
  OVControl& operator=(const OVControl&) = delete;
  // Tells listeners first, so that holders drop their bindings of this control; deletes the
  // children.
  ~OVControl() override;

  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  // Deletion later, on the main thread, through the thread communicator (nothing on Linux).
  virtual void Destroy();
  // The control's click; concrete controls send their action or value message.
  virtual void Action() {}
  virtual void ValueChanged();
  virtual void MouseEntered();
  virtual void MouseExited();
  // Offers the event to listeners (key-up 48, any other kind 47); answers the handled flag.
  virtual bool HandleKeyEvent(OVKeyEvent& event);
  // True: navigation may go on.
  virtual bool FilterKeyEventForNavigation(OVKeyEvent&) { return true; }
  virtual bool HandleCommand(const OVCommand& command);
  virtual bool EnableMenuItems() { return false; }
  virtual bool IsThisYou(const OVSignature& signature) const;
  virtual bool IsSmall() const { return small_ != 0; }
  virtual bool AreYouFocussed();
  virtual bool AreYouEnabled();
  // Message 30 only when the control was not latently visible.
  virtual void Show();
  // Message 29 only when the control was latently visible.
  virtual void Hide();
  virtual bool AreYouHidden();
  virtual bool AreYouLatentlyVisible();
  virtual void Enable();
  virtual void Disable();
  // Asks the platform to redraw the control later.
  virtual void RequestRedraw();
  virtual void RedrawImmediately();
  virtual const OVSignature& GetSignature() const { return signature_; }
  virtual void SetSignature(const OVSignature& signature) { signature_ = signature; }

  // Bound controls follow; no messages.
  virtual void Move(int32_t dx, int32_t dy);
  // Neither messages nor bindings.
  virtual void MoveTo(int32_t x, int32_t y);
  virtual OVRect GetBounds();
  virtual void GetBounds(OVRect& rect);
  virtual void SetBounds(const OVRect& rect);
  // The first argument is the left edge.
  virtual void SetBounds(int32_t left, int32_t top, int32_t bottom, int32_t right);
  // Message 6 only: no message 5 and no bindings.
  virtual void SetBoundsWidthHeight(int32_t left, int32_t top, int32_t width, int32_t height);
  virtual void Resize(int32_t width, int32_t height);
  virtual int32_t GetWidth();
  virtual void SetWidth(int32_t width);
  virtual int32_t GetHeight();
  virtual void SetHeight(int32_t height);

  virtual int32_t GetValue();
  virtual void SetValue(const int& value, unsigned char notify);
  virtual int32_t GetMinValue();
  virtual void SetMinValue(const int& value);
  virtual int32_t GetMaxValue();
  virtual void SetMaxValue(const int& value);
  virtual void GetText(std::string& text);
  virtual void SetText(const std::string& text);
  virtual OVWindow* GetOwningWindow() const { return window_; }
  virtual void* GetNativeControl();
  virtual OVControl* GetContainer() const { return container_; }
  // Nothing for null or the control itself.
  virtual void SetContainer(OVControl* container);
  // Only the control's own window; its list of top-level controls is not touched.
  virtual void SetContainer(OVWindow* window);
  // The tool bar's AddToBar; nothing for null.
  virtual void SetContainer(OVToolBar* toolBar);
  // Keeps the control's place on screen while it changes container.
  virtual void SetContainerAdjustingOrigin(OVControl* container);
  virtual OVControl* FindDescendant(const OVSignature& signature) const;
  virtual bool DoYouContainThisControl(const OVControl* control) const;

  // The stored minimum raised by every child's minimum.
  virtual void GetMinimumSize(OVPoint& size) const;
  virtual void SetMinimumSize(const OVPoint& size) { minimumSize_ = size; }
  virtual int32_t GetMinimumWidth() const;
  virtual void SetMinimumWidth(int32_t width);
  virtual int32_t GetMinimumHeight() const;
  virtual void SetMinimumHeight(int32_t height);
  // The stored maximum; children are not consulted.
  virtual void GetMaximumSize(OVPoint& size) const { size = maximumSize_; }
  virtual void SetMaximumSize(const OVPoint& size) { maximumSize_ = size; }
  virtual int32_t GetMaximumWidth() const;
  virtual void SetMaximumWidth(int32_t width);
  virtual int32_t GetMaximumHeight() const;
  virtual void SetMaximumHeight(int32_t height);
  virtual void MakeWidthFixed(int32_t width);
  virtual void MakeHeightFixed(int32_t height);
  // The platform's answer when it has one; otherwise the current size and false.
  virtual bool GetBestSize(OVPoint& size);

  virtual void SetFontType(OVControlFontType type);
  // 1 left, 2 centred, 3 right.
  virtual void SetFontAlignment(uint32_t alignment);
  // An empty text is not passed on.
  virtual void SetTooltip(const std::string& text);
  virtual void SetKeyboardFocus();
  virtual void ClearKeyboardFocus();
  // Called by the platform.
  virtual void GainedFocus();
  virtual void LostFocus();

  virtual void SetAutoCursor(const OVCursor& cursor);
  // Null without an auto cursor.
  virtual const OVCursor* GetAutoCursor() const;
  virtual bool HasAutoCursor() const { return hasAutoCursor_ != 0; }
  virtual void DisplayAutoCursor();
  virtual void StopDisplayingAutoCursor();
  virtual void TrackMouseEnterExit(unsigned char track);
  // The described window's bounds; false, the rectangle untouched, when the file or the window
  // description is missing.
  virtual bool GetBoundsFromGuiFile(const std::string& file, const std::string& windowName,
                                    OVRect& bounds);
  // Builds the described window's controls inside this control (the reanimator's embedding).
  bool LoadAndEmbedControlsFromFile(const std::string& file, const std::string& windowName);
  virtual void FakeClick();
  virtual void EnableDragAndDrop(unsigned char enable);
  virtual bool IsDragAndDropEnabled();
  // Message 42 with a byte a listener sets to 1 to allow the drag.
  virtual bool DragShouldStart(OVDragStartInfo& info);
  void DragEntered(OVDragDropEvent& event) override;
  void DragWithin(OVDragDropEvent& event) override;
  void DragExited(OVDragDropEvent& event) override;
  void DragDropped(OVDragDropEvent& event) override;
  virtual void ShowDragHighlight();
  virtual void HideDragHighlight();
  bool IsDragHighlighted() const { return dragHighlight_ != 0; }
  virtual void BringToFront();

  // This control's edge follows the other's edge; the binding lives in the other's manager.
  virtual void Bind(OVBindingEdge myEdge, OVControl* other, OVBindingEdge otherEdge);
  virtual void BindToOwningWindow(OVBindingEdge myEdge, OVBindingEdge windowEdge);
  virtual void SuspendBindingFor(OVControl* control);
  virtual void ResumeBindingFor(const OVControl* control);
  virtual void Unbind(OVBindingEdge myEdge, OVControl* other, OVBindingEdge otherEdge);
  virtual void UnbindFromOwningWindow(OVBindingEdge myEdge, OVBindingEdge windowEdge);
  // On the holder: stores the binding and hears the bound control's messages.
  virtual void AddBinding(const details::OVBinder& binder);
  virtual void RemoveBinding(const details::OVBinder& binder);

  // The base class makes the plain control platform object.
  virtual void CreateImplementation();
  // Never the control itself.
  virtual void AddChild(OVControl* child);
  virtual void RemoveChild(OVControl* child);

  // The state of the shortfall rule of size bindings.
  virtual bool IsApplyingBinding() const { return applyingBinding_ != 0; }
  virtual void SetApplyingBinding(bool applying) { applyingBinding_ = applying ? 1 : 0; }
  virtual int32_t GetHeightShortfall() const { return heightShortfall_; }
  virtual void SetHeightShortfall(int32_t shortfall) { heightShortfall_ = shortfall; }
  virtual int32_t GetWidthShortfall() const { return widthShortfall_; }
  virtual void SetWidthShortfall(int32_t shortfall) { widthShortfall_ = shortfall; }
  virtual int32_t GetExtraBindingValue() const { return extraBindingValue_; }
  virtual void SetExtraBindingValue(int32_t value) { extraBindingValue_ = value; }

  // This control, then each container outward, then the window.
  bool ProcessKeyEvent(OVKeyEvent& event);
  bool ProcessKeyEventForNavigation(OVKeyEvent& event);
  // This control and its containers outward; the window is not asked.
  bool ProcessCommand(const OVCommand& command);
  bool ProcessEnableMenuItems();
  // Each child edit field, depth first, gets the keyboard focus and loses it at once, so that
  // pending platform edits are committed.
  void FocusAllChildEditControls();
  void RemoveBindingFor(const OVControl* control);
  // One line to the stream, or standard output when it is null; recursive 1 adds the children.
  void Dump(std::ofstream* stream, uint32_t indent, unsigned char recursive);
  void DumpIfBinding(const OVControl* control, std::ofstream* stream, uint32_t indent);
  void DumpBindings() const { bindings_.Dump(); }

  const std::string& GetKindName() const { return kindName_; }
  // A name the owner gives to find the control by in dumps and tests; empty until set.
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& name) { name_ = name; }
  details::OVBindingManager& GetBindingManager() { return bindings_; }
  const details::OVControlManager& GetChildren() const { return children_; }
  details::OVControlImp* GetImplementation() const { return imp_.get(); }

 protected:
  void SetKindName(const std::string& name) { kindName_ = name; }
  // Takes ownership.
  void SetImplementation(details::OVControlImp* imp) { imp_.reset(imp); }
  // The common block of the construction sequence: bounds, both platform flags 1, the small
  // flag and a title.
  details::OVControlParams MakeParams(const OVRect& bounds, const std::string& title) const;
  // The limits as stored, without the children's.
  const OVPoint& GetStoredMinimumSize() const { return minimumSize_; }
  const OVPoint& GetStoredMaximumSize() const { return maximumSize_; }
  // Hands the block to the platform control, when there is one.
  void SetupNativeControl(const details::OVControlParams& params);

 private:
  OVSignature signature_{0, 0};
  std::unique_ptr<details::OVControlImp> imp_;
  details::OVBindingManager bindings_;
  OVWindow* window_ = nullptr;  // not owned
  OVPoint minimumSize_{0, 0};
  OVPoint maximumSize_{kNoMaximum, kNoMaximum};
  uint8_t small_ = 0;
  OVControl* container_ = nullptr;  // not owned; null: the window holds the control
  details::OVControlManager children_;
  uint8_t hasAutoCursor_ = 0;
  OVCursor autoCursor_;
  uint8_t dragHighlight_ = 0;
  std::string kindName_ = "base";
  std::string name_;
  uint8_t applyingBinding_ = 0;
  int32_t heightShortfall_ = 0;
  int32_t widthShortfall_ = 0;
  int32_t extraBindingValue_ = 0;
};

}  // namespace Orvane
