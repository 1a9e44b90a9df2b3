// Value clipboard: a colour as the text "rgb: r, g, b" and as an 'FCOL' block of three floats.
#pragma once

#include <cstdint>

#include "nxlib/foundation/vector.h"
#include "orvane/commander.h"

constexpr uint32_t kColourClipType = Orvane::OVFourCharCode("FCOL");

void apCopyColour(const nxFCol& colour);
