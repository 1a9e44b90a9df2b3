// The panel button and the image state it shares with the menu panel button.
#include "orvane/controls/panel_button.h"

#include "orvane/core/message_ids.h"
#include "orvane/core/platform_factory.h"

namespace Orvane {

namespace details {

// Stores a button's images by type with their alignment, offsets and text placement, and passes
// changes on to the platform control when there is one. The image methods of OVPanelButton are
// thin calls into OVPanelButtonImages, which is given the owner's control on each call instead of
// holding it. Setters store before they forward, so the getters answer from the stored values even
// without a control.
bool OVPanelButtonImages::CopyImage(OVBitmap& out, OVPanelButtonImageType type) const {
  if (images_.GetImage(type, out)) return true;
  return images_.GetImage(kOVPanelButtonNormalImage, out);
}

void OVPanelButtonImages::SetImage(OVControlImp* imp, const OVBitmap& bitmap,
                                   OVPanelButtonImageType type, bool apply) {
  images_.SetImage(type, bitmap);
  // The control is given the address of the caller's bitmap, which may be a local as in the
  // resource overload, so it must take what it needs during this call.
  if (apply && imp) imp->SetImage(&bitmap);
}

void OVPanelButtonImages::SetImageAlignment(OVControlImp* imp,
                                            OVPanelButtonImageAlignment newAlignment, int16_t dx,
                                            int16_t dy) {
  alignment = newAlignment;
  offsetX = dx;
  offsetY = dy;
  if (!imp) return;
  imp->SetImageAlignment(static_cast<uint32_t>(alignment), dx, dy);
  // Asked for last, so that the redraw finds the new alignment and offsets already in the control.
  imp->RequestRedraw();
}

void OVPanelButtonImages::SetTextPlacement(OVControlImp* imp, uint32_t placement) {
  textPlacement = placement;
  // Without a control the placement is only stored; unlike the alignment, no redraw is requested
  // here.
  if (imp) imp->SetTextPlacement(placement);
}

}  // namespace details

OVPanelButton::OVPanelButton() = default;

OVPanelButton::OVPanelButton(const OVRect& bounds, OVPanelButtonBehaviour behaviour,
                             const std::string& title, OVWindow& window, unsigned char small)
    : OVControl(window, small), behaviour_(behaviour) {
  SetKindName("panelbtn");
  // Makes this class's platform control even when a subclass is being built, since its overrides
  // are not reachable yet.
  OVPanelButton::CreateImplementation();
  details::OVControlParams params = MakeParams(bounds, title);
  // The behaviour travels to the native control in the value field, so it has to be set before the
  // setup call; a sticky button arrives there as 2.
  params.value = behaviour;
  SetupNativeControl(params);
}

OVPanelButton::~OVPanelButton() = default;

void OVPanelButton::CreateImplementation() {
  if (details::OVPlatformFactory* factory = details::OVPlatformFactory::Instance())
    SetImplementation(factory->CreatePanelButtonControlImp(this));
}

void OVPanelButton::Action() { SendAMessage(kOVActionMessage, nullptr); }

bool OVPanelButton::DoYouHaveThisImage(OVPanelButtonImageType type) {
  return images_.DoYouHaveThisImage(type);
}

uint32_t OVPanelButton::GetTextPlacement() { return images_.textPlacement; }

void OVPanelButton::SetTextPlacement(uint32_t placement) {
  images_.SetTextPlacement(GetImplementation(), placement);
}

void OVPanelButton::SetImage(const OVBitmap& bitmap) {
  images_.SetImage(GetImplementation(), bitmap, kOVPanelButtonNormalImage, true);
}

void OVPanelButton::SetImage(const OVBitmap& bitmap, OVPanelButtonImageType type,
                             unsigned char apply) {
  // Any non-zero apply counts as true.
  images_.SetImage(GetImplementation(), bitmap, type, apply != 0);
}

void OVPanelButton::SetImage(const std::string& folder, const std::string& name) {
  imageResourceName_ = name;
  OVBitmap bitmap;
  // A failed load skips SetImage, so the earlier normal image stays stored and shown. The call is
  // virtual, so an override of the one-bitmap form also receives images loaded from resources.
  if (bitmap.LoadFromResource(folder, name, true)) SetImage(bitmap);
}

bool OVPanelButton::CopyImage(OVBitmap& out, OVPanelButtonImageType type) {
  return images_.CopyImage(out, type);
}

OVPanelButtonImageAlignment OVPanelButton::GetImageAlignment() { return images_.alignment; }

void OVPanelButton::SetImageAlignment(const OVPanelButtonImageAlignment& alignment, const short& dx,
                                      const short& dy) {
  images_.SetImageAlignment(GetImplementation(), alignment, dx, dy);
}

void OVPanelButton::GetImageOffsets(short& dx, short& dy) {
  // Both arguments are overwritten with the offsets last given to SetImageAlignment, or with 0 and
  // 0 if it was not called.
  dx = images_.offsetX;
  dy = images_.offsetY;
}

}  // namespace Orvane
