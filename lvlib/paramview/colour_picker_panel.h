// LV2ColourPickerPanel: one editing panel of the colour picker dialog, shown in a pane of the
// dialog's window in place of the others; plus the helpers the panels use to take their
// controls from the window.
#pragma once

#include <cstdint>
#include <string>

#include "nxlib/foundation/vector.h"
#include "orvane/controls/control.h"
#include "orvane/controls/pane.h"
#include "orvane/core/commander.h"
#include "orvane/resources/bitmap.h"
#include "orvane/windows/window.h"
#include "ovmessenger/messenger.h"

// A panel reports a new colour with kColourPickerColourChangedMessage (an nxFCol*) and asks the
// dialog for its current colour with kColourSlidersChangedMessage (an nxFCol* it fills).
class LV2ColourPickerPanel : public Orvane::OVMessenger {
 public:
  LV2ColourPickerPanel() = default;
  ~LV2ColourPickerPanel() override = default;

  virtual void Show();
  virtual void Hide();
  // Tooltip text and key of the panel's context token.
  virtual std::string GetName() const { return "INVALID"; }
  virtual Orvane::OVBitmap GetIcon() const { return icon_; }
  // Creates the panel's controls in its pane; false refuses the panel.
  virtual bool Build(Orvane::OVWindow& window) { return false; }
  // Shows a colour without sending anything.
  virtual void SetColour(const nxFCol& colour) {}
  virtual bool AllowsRandomVariation() const { return true; }
  virtual uint32_t GetContextToken() const { return 0; }
  virtual void SetContextToken(uint32_t token) {}

  // Makes the hidden pane with the bounds in the window, then answers Build.
  bool AttachToWindow(const Orvane::OVRect& bounds, Orvane::OVWindow& window);
  // 0 without a pane.
  int32_t GetHeight() const;
  // The window owns the pane, as it owns every control.
  Orvane::OVPane* GetPane() const { return pane_; }

 protected:
  void LoadIcon(const std::string& resourceName);
  void SetPaneHeight(int32_t height);
  // Reads the panel's GUI description into its pane, unless the window holds the controls
  // already; the panel finds them by its first control, and without them is refused.
  bool EmbedDescription(Orvane::OVWindow& window, const std::string& description,
                        const Orvane::OVSignature& firstControl);

 private:
  Orvane::OVBitmap icon_;
  Orvane::OVPane* pane_ = nullptr;  // owned by the window
};

// The window's control of the signature as a T, moved into the container when one is given;
// null when missing or of another kind.
template <class T>
T* LV2TakeControl(Orvane::OVWindow& window, const Orvane::OVSignature& signature,
                  Orvane::OVControl* container) {
  T* control = dynamic_cast<T*>(window.GetControlByID(signature));
  if (control && container) control->SetContainer(container);
  return control;
}

// Replaces the placeholder of the signature by a new T of its bounds, made in the window with
// the extra arguments, placed in the container given or else in the placeholder's; the
// placeholder is destroyed. Null (nothing made) without a placeholder.
template <class T>
T* LV2ReplacePlaceholder(Orvane::OVWindow& window, const Orvane::OVSignature& signature,
                         Orvane::OVControl* container) {
  Orvane::OVControl* placeholder = window.GetControlByID(signature);
  if (!placeholder) return nullptr;
  const Orvane::OVRect bounds = placeholder->GetBounds();
  Orvane::OVControl* into = container ? container : placeholder->GetContainer();
  delete placeholder;                  // the window forgets it
  T* control = new T(bounds, window);  // the window owns it
  control->SetSignature(signature);
  if (into) control->SetContainer(into);
  return control;
}
