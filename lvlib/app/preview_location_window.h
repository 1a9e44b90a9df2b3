// LV2PreviewLocationWindow: the small window that shows, while the pointer moves over a 3D
// preview, the position and slope under it, its distance from the camera and the camera's
// velocities.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "orvane/core/commander.h"
#include "orvane/windows/window.h"

namespace Orvane {
class OVSeparatorLine;
class OVStaticText;
}  // namespace Orvane

// The data of kPreviewLocationChangedMessage, as the 3D preview sends it.
struct LV2PreviewLocationReadout {
  std::string x, y, z, slope;
  std::string velocityX, velocityY, velocityZ;
  std::string headingPitchBank;
  std::string heightVelocity;
  std::string distance;
};

class LV2PreviewLocationWindow : public Orvane::OVWindow {
 public:
  // The code of the window's control signatures, numbered 1 to 12.
  static constexpr uint32_t kSignatureCode = Orvane::OVFourCharCode("PRLC");
  static constexpr int16_t kMinimumWidth = 140;
  // A size constraint of -1 sets no limit.
  static constexpr int16_t kUnlimitedWidth = -1;

  // Made from a GUI description and the window's name in it.
  LV2PreviewLocationWindow(Orvane::OVCommander* commander, const std::string& description,
                           const std::string& windowName);
  // Made in code; not used by the application.
  LV2PreviewLocationWindow(Orvane::OVCommander* commander, int32_t windowType, uint32_t flags,
                           const Orvane::OVRect& bounds, const std::string& title);
  ~LV2PreviewLocationWindow() override;

  void Setup() override;
  void ReceiveAMessage(Orvane::OVMessenger* sender, Orvane::OVMessage& message) override;
  // Nothing without a readout or before the x, y, z and slope texts were found.
  void ShowReadout(const LV2PreviewLocationReadout* readout);

  const std::string& GetDescription() const { return GetDescriptionFile(); }

 private:
  Orvane::OVSeparatorLine* firstSeparator_ = nullptr;
  Orvane::OVStaticText* x_ = nullptr;
  Orvane::OVStaticText* y_ = nullptr;
  Orvane::OVStaticText* z_ = nullptr;
  Orvane::OVStaticText* slope_ = nullptr;
  Orvane::OVSeparatorLine* secondSeparator_ = nullptr;
  Orvane::OVStaticText* velocity_ = nullptr;
  Orvane::OVStaticText* headingPitchBank_ = nullptr;
  Orvane::OVStaticText* heightVelocity_ = nullptr;
  Orvane::OVStaticText* distance_ = nullptr;
  bool listening_ = false;
};
