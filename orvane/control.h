// OVControl: the base of every control; forwards native work to its platform object and keeps
// its identity, size limits and the edge bindings that re-lay out controls bound to it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "orvane/binding_manager.h"
#include "orvane/commander.h"
#include "orvane/control_imp.h"
#include "orvane/point.h"
#include "orvane/rect.h"
#include "ovmessenger/messenger.h"

namespace Orvane {

class OVWindow;

class OVControl : public OVMessenger {
 public:
  // 32000 stands for no maximum.
  static constexpr int32_t kNoMaximum = 32000;

  OVControl();
  OVControl(OVWindow& window, unsigned char small);
  OVControl(const OVControl&) = delete;
  OVControl& operator=(const OVControl&) = delete;
  // Tells listeners first, so that holders drop their bindings of this control.
  ~OVControl() override;

  void ReceiveAMessage(OVMessenger* sender, OVMessage& message) override;

  virtual bool IsThisYou(const OVSignature& signature) const;
  virtual bool IsSmall() const { return small_ != 0; }
  virtual const OVSignature& GetSignature() const { return signature_; }
  virtual void SetSignature(const OVSignature& signature) { signature_ = signature; }
  const std::string& GetKindName() const { return kindName_; }

  virtual bool AreYouEnabled();
  virtual void Show();
  virtual void Hide();
  virtual bool AreYouHidden();
  virtual bool AreYouLatentlyVisible();
  virtual void Enable();
  virtual void Disable();
  // Asks the platform to redraw the control later.
  virtual void RequestRedraw();

  // Bound controls follow; no messages.
  virtual void Move(int32_t dx, int32_t dy);
  // Neither messages nor bindings.
  virtual void MoveTo(int32_t x, int32_t y);
  virtual OVRect GetBounds();
  virtual void GetBounds(OVRect& rect);
  virtual void SetBounds(const OVRect& rect);
  // The first argument is the left edge.
  virtual void SetBounds(int32_t left, int32_t top, int32_t bottom, int32_t right);
  virtual void Resize(int32_t width, int32_t height);
  virtual int32_t GetWidth();
  virtual void SetWidth(int32_t width);
  virtual int32_t GetHeight();
  virtual void SetHeight(int32_t height);

  // The control's click; concrete controls send their action or value message.
  virtual void Action() {}

  virtual int32_t GetValue();
  virtual void SetValue(const int& value, unsigned char notify);
  virtual void ValueChanged();
  virtual void GetText(std::string& text);
  virtual void SetText(const std::string& text);
  virtual void SetTooltip(const std::string& text);
  // 1 left, 2 centred, 3 right.
  virtual void SetFontAlignment(uint32_t alignment);
  virtual OVWindow* GetOwningWindow() const { return window_; }

  virtual void GetMinimumSize(OVPoint& size) const { size = minimumSize_; }
  virtual void SetMinimumSize(const OVPoint& size) { minimumSize_ = size; }
  virtual void GetMaximumSize(OVPoint& size) const { size = maximumSize_; }
  virtual void SetMaximumSize(const OVPoint& size) { maximumSize_ = size; }
  // The platform's answer when it has one; otherwise the current size and false.
  virtual bool GetBestSize(OVPoint& size);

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
  void RemoveBindingFor(const OVControl* control);
  void DumpBindings() const { bindings_.Dump(); }
  details::OVBindingManager& GetBindingManager() { return bindings_; }

  // The state of the shortfall rule of size bindings.
  virtual bool IsApplyingBinding() const { return applyingBinding_ != 0; }
  virtual void SetApplyingBinding(bool applying) { applyingBinding_ = applying ? 1 : 0; }
  virtual int32_t GetHeightShortfall() const { return heightShortfall_; }
  virtual void SetHeightShortfall(int32_t shortfall) { heightShortfall_ = shortfall; }
  virtual int32_t GetWidthShortfall() const { return widthShortfall_; }
  virtual void SetWidthShortfall(int32_t shortfall) { widthShortfall_ = shortfall; }
  virtual int32_t GetExtraBindingValue() const { return extraBindingValue_; }
  virtual void SetExtraBindingValue(int32_t value) { extraBindingValue_ = value; }

  // The base class makes the plain control platform object.
  virtual void CreateImplementation();
  details::OVControlImp* GetImplementation() const { return imp_.get(); }

 protected:
  void SetKindName(const std::string& name) { kindName_ = name; }
  // Takes ownership.
  void SetImplementation(details::OVControlImp* imp) { imp_.reset(imp); }

 private:
  OVSignature signature_{0, 0};
  std::unique_ptr<details::OVControlImp> imp_;
  details::OVBindingManager bindings_;
  OVWindow* window_ = nullptr;  // not owned
  OVPoint minimumSize_{0, 0};
  OVPoint maximumSize_{kNoMaximum, kNoMaximum};
  uint8_t small_ = 0;
  std::string kindName_ = "base";
  uint8_t applyingBinding_ = 0;
  int32_t heightShortfall_ = 0;
  int32_t widthShortfall_ = 0;
  int32_t extraBindingValue_ = 0;
};

}  // namespace Orvane
