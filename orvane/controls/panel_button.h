// OVPanelButton: the image button; a set of images by type, their alignment and offsets, and
// where the title goes, all handed to the platform control.
#pragma once

#include <cstdint>
#include <string>

#include "orvane/controls/control.h"
#include "orvane/lists/bitmap_list.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {

// 0 normal, 1 toggles, 2 sticky.
using OVPanelButtonBehaviour = int32_t;
// Type 0 is the normal image; the platform gives the others their meaning.
using OVPanelButtonImageType = int32_t;
using OVPanelButtonImageAlignment = int32_t;
using OVPanelButtonMenuOrientation = int32_t;

constexpr OVPanelButtonBehaviour kOVPanelButtonNormal = 0;
constexpr OVPanelButtonBehaviour kOVPanelButtonToggles = 1;
constexpr OVPanelButtonBehaviour kOVPanelButtonSticky = 2;
constexpr OVPanelButtonImageType kOVPanelButtonNormalImage = 0;

namespace details {

// The image set, alignment, offsets and text placement both panel buttons keep; forwards to
// the owner's platform control.
class OVPanelButtonImages {
 public:
  bool DoYouHaveThisImage(OVPanelButtonImageType type) const {
    return images_.DoYouHaveThisImage(type);
  }
  // The image of the type, else the normal one; false when neither exists.
  bool CopyImage(OVBitmap& out, OVPanelButtonImageType type) const;
  void SetImage(OVControlImp* imp, const OVBitmap& bitmap, OVPanelButtonImageType type, bool apply);
  void SetImageAlignment(OVControlImp* imp, OVPanelButtonImageAlignment alignment, int16_t dx,
                         int16_t dy);
  void SetTextPlacement(OVControlImp* imp, uint32_t placement);

  OVPanelButtonImageAlignment alignment = 1;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint32_t textPlacement = 0;

 private:
  OVBitmapList images_;
};

}  // namespace details

class OVPanelButton : public OVControl {
 public:
  OVPanelButton();
  OVPanelButton(const OVRect& bounds, OVPanelButtonBehaviour behaviour, const std::string& title,
                OVWindow& window, unsigned char small);
  ~OVPanelButton() override;

  void CreateImplementation() override;
  // The press; listeners read the state with GetValue.
  void Action() override;

  virtual bool DoYouHaveThisImage(OVPanelButtonImageType type);
  virtual uint32_t GetTextPlacement();
  virtual void SetTextPlacement(uint32_t placement);
  // As the normal image, shown at once.
  virtual void SetImage(const OVBitmap& bitmap);
  // Stored under the type; shown only when apply is 1.
  virtual void SetImage(const OVBitmap& bitmap, OVPanelButtonImageType type, unsigned char apply);
  // A resource that does not load changes nothing but the name asked for.
  virtual void SetImage(const std::string& folder, const std::string& name);
  // The resource name the last call above asked for, loaded or not; empty before.
  const std::string& GetImageResourceName() const { return imageResourceName_; }
  virtual bool CopyImage(OVBitmap& out, OVPanelButtonImageType type);
  virtual OVPanelButtonImageAlignment GetImageAlignment();
  virtual void SetImageAlignment(const OVPanelButtonImageAlignment& alignment, const short& dx,
                                 const short& dy);
  virtual void GetImageOffsets(short& dx, short& dy);
  virtual OVPanelButtonBehaviour GetBehaviour() { return behaviour_; }

 private:
  OVPanelButtonBehaviour behaviour_ = kOVPanelButtonNormal;
  details::OVPanelButtonImages images_;
  std::string imageResourceName_;
};

}  // namespace Orvane
