// OVPicture: a bitmap canvas showing its own copy of a bitmap and reporting clicks as an action.
#pragma once

#include <memory>
#include <string>

#include "orvane/graphics/bitmap_canvas.h"
#include "orvane/resources/bitmap.h"

namespace Orvane {

class OVPicture : public OVBitmapCanvas {
 public:
  OVPicture();
  OVPicture(const OVRect& bounds, OVWindow& window);
  ~OVPicture() override;

  // Sends kOVActionMessage.
  void Action() override;
  // A click of button 1 without modifiers acts: on mouse-up, or on a double click once
  // SetActionOnDoubleClick(1).
  void MouseDoubleClicked(OVMouseEvent& event) override;
  void MouseUp(OVMouseEvent& event) override;
  virtual void SetActionOnDoubleClick(const unsigned char& onDoubleClick);
  // Replaces the copy shown; null shows nothing. False when the copy cannot be made.
  virtual bool SetImage(OVBitmap* bitmap);
  // False, the picture unchanged, when the resource does not load.
  virtual bool SetImage(const std::string& folder, const std::string& name);

  const OVBitmap* GetImage() const { return image_.get(); }
  bool GetActionOnDoubleClick() const { return actionOnDoubleClick_ != 0; }

 private:
  bool IsPlainClick(const OVMouseEvent& event) const;

  std::unique_ptr<OVBitmap> image_;
  uint8_t actionOnDoubleClick_ = 0;
};

}  // namespace Orvane
