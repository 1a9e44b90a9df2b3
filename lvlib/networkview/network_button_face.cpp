// The bookmark bar's button faces.
#include "lvlib/networkview/network_button_face.h"

#include <algorithm>
#include <cmath>

#include "lvlib/networkview/ng_item.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

namespace {
constexpr float kIconSide = 16.0f;
// Linear colour to the display's gamma of 2.2.
constexpr float kBookmarkGamma = 0.45454544f;
constexpr float kNonGroupGrey = 0.7f;
constexpr float kLabelInset = 4.0f;
constexpr float kIconTextGap = 2.0f;
constexpr float kLabelDrop = 4.0f;

// A panel's upper colour. A channel of 0.5 with dark 0.5 and light 0.4 gives 0.75 * 0.1 + 0.2 =
// 0.275; a channel of 0 still gives 0.1, so a black button keeps a visible gradient.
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

// Keeps the normal colours and lowers only the opacities, so a disabled button fades without
// changing its hue.
apNetworkButtonFace apDisabledButtonFace(const nxFCol& c) {
  apNetworkButtonFace face = apNormalButtonFace(c);
  face.topOpacity = 0.3f;
  face.bottomOpacity = 0.4f;
  face.iconOpacity = 0.2f;
  return face;
}

// A button 80 wide at x 0 puts the icon at 32. At a height of 16 the icon fills the button and y
// stays the button's own.
nx2Vector apButtonIconOrigin(const ngItem& button, float shift) {
  return nx2Vector(button.x + (button.width - kIconSide) / 2 + shift,
                   button.y + (button.height - kIconSide) / 2);
}

nxFCol apBookmarkColour(const nxBase* node) {
  if (!node || !node->IsTrue(nxString("is_group")))
    return nxFCol(kNonGroupGrey, kNonGroupGrey, kNonGroupGrey);
  nxManRgb colour;
  int index = -1;
  // A group whose colour is missing or unreadable gets the same grey as a node that is no group.
  if (!node->FindParam(index, "gui_node_colour") || !node->GetParam(index, colour, nxWhoSystem))
    return nxFCol(kNonGroupGrey, kNonGroupGrey, kNonGroupGrey);
  // Negative channels are raised to 0 first, because a power with a fractional exponent of a
  // negative number is not a number.
  auto channel = [](float v) { return std::pow(std::max(v, 0.0f), kBookmarkGamma); };
  return nxFCol(channel(colour.r), channel(colour.g), channel(colour.b));
}

// For a button at (0, 40) and 24 high the label starts at (4, 48), or at x 22 after an icon: 4 +
// 16 + 2.
nx2Vector apButtonTextOrigin(const ngItem& button, bool withIcon) {
  const float x = button.x + kLabelInset + (withIcon ? kIconSide + kIconTextGap : 0.0f);
  return nx2Vector(x, button.y + button.height / 2 - kLabelDrop);
}

// A button at y 40 and 24 high has its icon at 40 + (24 - 16) / 2 = 44.
nx2Vector apUpButtonIconOrigin(const ngItem& button) {
  return nx2Vector(button.x + kLabelInset, button.y + (button.height - kIconSide) / 2);
}
