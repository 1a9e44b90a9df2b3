// apNetworkButtonFace: what the bookmark bar's buttons draw in each state (panel colours and
// opacities, text origin, icon quad), kept apart from the drawing calls so they can be checked.
#pragma once

#include "nxlib/foundation/vector.h"

class ngItem;
class nxBase;

struct apNetworkButtonFace {
  nxFCol top;
  nxFCol bottom;
  float topOpacity = 1.0f;
  float bottomOpacity = 1.0f;
  float iconOpacity = 1.0f;
};

// The face of a button of colour c: normal, highlighted, or normal but disabled.
apNetworkButtonFace apNormalButtonFace(const nxFCol& c);
apNetworkButtonFace apHighlightedButtonFace(const nxFCol& c);
apNetworkButtonFace apDisabledButtonFace(const nxFCol& c);

// The up button's 16 by 16 icon, 4 pixels in and centred in height.
nx2Vector apUpButtonIconOrigin(const ngItem& button);
// The 16 by 16 icon's bottom left corner: centred in the button, shifted right by shift.
nx2Vector apButtonIconOrigin(const ngItem& button, float shift);
// Where a button's label starts: 4 pixels in, after the icon and its gap when there is one,
// and 4 below the middle.
nx2Vector apButtonTextOrigin(const ngItem& button, bool withIcon);
// The group-menu button's icon sits 3 pixels right of the centre.
constexpr float kApGroupMenuIconShift = 3.0f;

// A bookmark's colour: the group's "gui_node_colour" per channel to the power 1 / 2.2, 0.7 grey
// for a node that is not a group.
nxFCol apBookmarkColour(const nxBase* node);
