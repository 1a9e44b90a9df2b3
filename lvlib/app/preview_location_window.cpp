// The preview location window: its controls and the readouts it shows.
#include "lvlib/app/preview_location_window.h"

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "orvane/controls/control_lookup.h"
#include "orvane/controls/control_placement.h"
#include "orvane/controls/separator_line.h"
#include "orvane/controls/static_text.h"

namespace {

// Finds the window's controls by numbered signatures, arranges them and fills them from the
// readouts that arrive through LV2Core. Setup does the lookup, fixes the height and starts
// listening; ReceiveAMessage then picks out the location message and hands its data to
// ShowReadout. A control that is not found stays null and is skipped, but a missing x, y, z or
// slope text suppresses the whole readout. The listening_ flag pairs the start of listening in
// Setup with its end in the destructor.
constexpr Orvane::OVSignature Signature(uint32_t number) {
  return Orvane::OVCreateSignature(LV2PreviewLocationWindow::kSignatureCode, number);
}

// A readout text, or the bare label while the preview has none.
const std::string& OrLabel(const std::string& text, const std::string& label) {
  // The result refers to one of the two arguments, so both have to outlive its use.
  return text.empty() ? label : text;
}

void SetTextOf(Orvane::OVStaticText* control, const std::string& text) {
  if (control) control->SetText(text);
}

}  // namespace

LV2PreviewLocationWindow::LV2PreviewLocationWindow(Orvane::OVCommander* commander,
                                                   const std::string& description,
                                                   const std::string& windowName)
    : OVWindow(commander, description, windowName, nullptr) {}

LV2PreviewLocationWindow::LV2PreviewLocationWindow(Orvane::OVCommander* commander,
                                                   int32_t windowType, uint32_t flags,
                                                   const Orvane::OVRect& bounds,
                                                   const std::string& title)
    : OVWindow(commander, windowType, flags, bounds, title, nullptr) {}

LV2PreviewLocationWindow::~LV2PreviewLocationWindow() {
  // A window that was destroyed before its Setup has nothing to undo here.
  if (listening_) StopListeningTo(LV2Core::Instance());
}

void LV2PreviewLocationWindow::Setup() {
  using Orvane::OVGetControlAs;
  using Orvane::OVSeparatorLine;
  using Orvane::OVStaticText;
  // The numbers must match those in the GUI description, and the control must also be of the
  // requested type. Numbers 1 and 6 are separators, the others are texts.
  firstSeparator_ = OVGetControlAs<OVSeparatorLine>(this, Signature(1));
  x_ = OVGetControlAs<OVStaticText>(this, Signature(2));
  y_ = OVGetControlAs<OVStaticText>(this, Signature(3));
  z_ = OVGetControlAs<OVStaticText>(this, Signature(4));
  slope_ = OVGetControlAs<OVStaticText>(this, Signature(5));
  secondSeparator_ = OVGetControlAs<OVSeparatorLine>(this, Signature(6));
  velocity_ = OVGetControlAs<OVStaticText>(this, Signature(7));
  headingPitchBank_ = OVGetControlAs<OVStaticText>(this, Signature(8));
  heightVelocity_ = OVGetControlAs<OVStaticText>(this, Signature(9));
  distance_ = OVGetControlAs<OVStaticText>(this, Signature(10));

  // The section labels 11 and 12 are needed just for this placement, so no member keeps them.
  if (auto* label = OVGetControlAs<OVStaticText>(this, Signature(11)); label && firstSeparator_)
    Orvane::OVPositionLabelAndSeparator(*label, *firstSeparator_);
  if (auto* label = OVGetControlAs<OVStaticText>(this, Signature(12)); label && secondSeparator_)
    Orvane::OVPositionLabelAndSeparator(*label, *secondSeparator_);

  Orvane::OVControl* const stretched[] = {
      firstSeparator_, x_,       y_, z_, slope_, secondSeparator_, velocity_, headingPitchBank_,
      heightVelocity_, distance_};
  for (Orvane::OVControl* control : stretched)
    if (control) control->BindToOwningWindow(Orvane::kOVEdgeRight, Orvane::kOVEdgeRight);

  // Only the width changes: the height stays the content's.
  const auto contentHeight = static_cast<int16_t>(GetContentHeight());
  // Equal minimum and maximum heights pin the height: a content height of 240 gives 240 for both,
  // while the width may grow from 140 without limit.
  SetMinimumWidth(kMinimumWidth);
  SetMinimumHeight(contentHeight);
  SetMaximumWidth(kUnlimitedWidth);
  SetMaximumHeight(contentHeight);

  // A repeated Setup looks the controls up again but does not register a second time.
  if (!listening_) {
    ListenTo(LV2Core::Instance());
    listening_ = true;
  }
}

void LV2PreviewLocationWindow::ReceiveAMessage(Orvane::OVMessenger* sender,
                                               Orvane::OVMessage& message) {
  if (message.GetMessageID() == kPreviewLocationChangedMessage) {
    // The cast is unchecked, so whoever sends this message must pass an LV2PreviewLocationReadout
    // or null.
    ShowReadout(static_cast<const LV2PreviewLocationReadout*>(message.GetData()));
    return;
  }
  OVWindow::ReceiveAMessage(sender, message);
}

void LV2PreviewLocationWindow::ShowReadout(const LV2PreviewLocationReadout* readout) {
  // Leaves before the first text is set, so the window keeps its earlier texts as a whole.
  if (!readout || !x_ || !y_ || !z_ || !slope_) return;
  static const std::string kX = "x:", kY = "y:", kZ = "z:", kSlope = "slope:",
                           kDistance = "dist. from cam:";
  SetTextOf(x_, OrLabel(readout->x, kX));
  SetTextOf(y_, OrLabel(readout->y, kY));
  SetTextOf(z_, OrLabel(readout->z, kZ));
  SetTextOf(slope_, OrLabel(readout->slope, kSlope));
  SetTextOf(distance_, OrLabel(readout->distance, kDistance));
  // The velocities have no fallback label: three empty strings give "Vxyz: , , ".
  SetTextOf(velocity_,
            "Vxyz: " + readout->velocityX + ", " + readout->velocityY + ", " + readout->velocityZ);
  // Shown as it comes, label included, so an empty string blanks the control.
  SetTextOf(headingPitchBank_, readout->headingPitchBank);
  SetTextOf(heightVelocity_, "Vheight: " + readout->heightVelocity);
}
