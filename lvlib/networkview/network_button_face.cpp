// The bookmark bar's button faces.
#include "lvlib/networkview/network_button_face.h"

#include "lvlib/networkview/ng_item.h"

namespace {
constexpr float kIconSide = 16.0f;

nxFCol Mix(const nxFCol& c, float dark, float light) {
  // (1 - c * dark) * 0.1 + c * light, per channel.
  auto one = [dark, light](float v) { return (1.0f - v * dark) * 0.1f + v * light; };
  return nxFCol(one(c.r), one(c.g), one(c.b));
}
}  // namespace

apNetworkButtonFace apNormalButtonFace(const nxFCol& c) {
  apNetworkButtonFace face;
  face.top = Mix(c, 0.5f, 0.4f);
  face.bottom = nxFCol(c.r / 2, c.g / 2, c.b / 2);
  face.topOpacity = 0.7f;
  face.bottomOpacity = 0.8f;
  face.iconOpacity = 0.6f;
  return face;
}

apNetworkButtonFace apHighlightedButtonFace(const nxFCol& c) {
  apNetworkButtonFace face;
  face.top = Mix(c, 1.0f, 0.8f);
  face.bottom = c;
  face.topOpacity = 1.0f;
  face.bottomOpacity = 1.0f;
  face.iconOpacity = 0.9f;
  return face;
}

apNetworkButtonFace apDisabledButtonFace(const nxFCol& c) {
  apNetworkButtonFace face = apNormalButtonFace(c);
  face.topOpacity = 0.3f;
  face.bottomOpacity = 0.4f;
  face.iconOpacity = 0.2f;
  return face;
}

nx2Vector apButtonIconOrigin(const ngItem& button, float shift) {
  return nx2Vector(button.x + (button.width - kIconSide) / 2 + shift,
                   button.y + (button.height - kIconSide) / 2);
}
