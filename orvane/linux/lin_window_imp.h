// Inert Linux windows, message boxes and tooltips: nothing is shown and nothing calls back; a
// window keeps the geometry it is given, as a real one would.
#pragma once

#include "orvane/windows/window_imp.h"

namespace Orvane::details {

// No native window is made, but the window keeps the rectangle it was made with, moved to or
// resized to, and answers it: the layouts sized from the window then get the size a real window
// has. With no frame drawn, the structure is the content. Until it has bounds (a window made
// with invalid bounds, or destroyed) it leaves the caller's rectangle as it is.
class OVLinWindowImp : public OVWindowImp {
 public:
  OVLinWindowImp() = default;

  bool CreateNativeWindow(int32_t, uint32_t, const OVRect& bounds, const std::string&,
                          OVWindow*) override;
  void DestroyNativeWindow() override;
  bool AreYouActive() override { return false; }
  bool AreYouVisible() override { return false; }
  void Show() override {}
  void Hide() override {}
  void Minimise() override {}
  void Maximise() override {}
  void DrawAttentionToWindow() override {}
  void RequestClose() override {}
  void HandleClose() override {}
  void BringToFront() override {}
  void Move(int16_t dx, int16_t dy) override;
  void MoveTo(int16_t x, int16_t y, bool) override;
  void GetContentBounds(OVRect& rect) override;
  void SetContentBounds(const OVRect& rect) override;
  void GetStructureBounds(OVRect& rect) override;
  void SetStructureBounds(const OVRect& rect) override;
  std::string CopyTitle() override { return std::string(); }
  void SetTitle(const std::string&) override {}
  bool SetRedrawState(bool) override { return false; }
  bool GetContentsModifiedState() override { return false; }
  void SetContentsModifiedState(bool) override {}
  void SetProxyIconFromFile(const OVFile&) override {}
  void RemoveProxyIcon() override {}
  void SetDefaultButton(OVPushButton*) override {}
  void SetCancelButton(OVPushButton*) override {}
  OVControl* GetFocussedControl() override { return nullptr; }
  std::shared_ptr<OVMenuBar> PrivateGetMenuBar() override { return {}; }
  void PrivateSetMenuBar(const std::shared_ptr<OVMenuBar>&) override {}
  void* GetNativeWindow() override { return nullptr; }

 private:
  void Keep(const OVRect& rect);

  bool hasBounds_ = false;
  OVRect bounds_;
};

// Shows nothing. Every box answers its cancel button (its default button when it has none), as
// if the user had dismissed it.
class OVLinMessageBoxImp : public OVMessageBoxImp {
 public:
  int32_t Show(int32_t type, const std::string& title, const std::string& message,
               const std::string& button1, const std::string& button2, const std::string& button3,
               int32_t defaultButton, int32_t cancelButton) override;
};

class OVLinTooltipImp : public OVTooltipImp {
 public:
  void Display(OVWindow*) override {}
  void Display(OVControl*) override {}
  void Hide() override {}
  void HideImmediately() override {}
};

}  // namespace Orvane::details
