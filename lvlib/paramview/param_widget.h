// apParamWidget: the contract every parameter editor of a parameter view keeps, and the shared
// colouring of an editor's text by the parameter's animation state.
#pragma once

#include <cstdint>

class apAnimButton;
namespace Orvane {
class OVMessage;
}
class nxBase;
namespace Orvane {
class OVControl;
class OVEditText;
class OVStaticText;
}  // namespace Orvane

class apParamWidget {
 public:
  apParamWidget() = default;
  // The view's table deletes the editors that are not controls through this base.
  virtual ~apParamWidget() = default;
  apParamWidget(const apParamWidget&) = delete;
  apParamWidget& operator=(const apParamWidget&) = delete;

  // Reads the parameter and shows it.
  virtual void UpdateFromParam() {}
  virtual void SetReadOnly(const unsigned char& readOnly) {}
  // The row's label, when there is one.
  virtual void Enable();
  virtual void Disable();

  void SetAnimButton(apAnimButton* button) { animButton_ = button; }
  void SetLabel(Orvane::OVStaticText* label) { label_ = label; }
  apAnimButton* GetAnimButton() const { return animButton_; }
  Orvane::OVStaticText* GetLabel() const { return label_; }
  double GetStep() const { return step_; }

 protected:
  // Refreshes the animation button's image, when there is one.
  void RefreshAnimButton();

  apAnimButton* animButton_ = nullptr;     // not owned
  Orvane::OVStaticText* label_ = nullptr;  // not owned
  double step_ = 1.0;                      // one stepper click
};

// A layout metric of the framework's store, or the default when none is stored.
int32_t apMetric(int32_t key, int32_t defaultValue);

// The top of an item of height h centred in a row of height rowHeight; the row's top when the
// item is not lower than the row.
inline int apCentredTop(int y, int rowHeight, int h) {
  return h < rowHeight ? y + (rowHeight - h) / 2 : y;
}

// Whether the message is a node's GUI enable or disable notice; then the parameter index it
// names and whether it enables.
bool apGuiEnableNotice(Orvane::OVMessage& message, int32_t& index, bool& enable);

// Puts a control made in the window into the container (the window keeps it without one).
void apContain(Orvane::OVControl* control, Orvane::OVControl* container);

// The preference colours of keyed and animated value texts, packed r + g * 256 + b * 65536;
// (0, 192, 0) and (0, 160, 240) when the preferences do not name them.
uint32_t apGetKeyedTextColour();
uint32_t apGetAnimTextColour();

// The text of an animated component in the keyed colour when it has a key within half a frame
// of `frame`, else in the animated colour, both bold; otherwise the field's default colour in
// the plain small font. Nothing for a null node or field.
void apColourParamText(nxBase* node, int paramIndex, int component, Orvane::OVEditText* text,
                       double frame);
