// The clipboard helpers that exchange coordinates and colours between parameter editors: a
// text for other programs beside a typed block for this one.
#pragma once

#include <cstdint>
#include <string>

#include "nxlib/foundation/vector.h"

class nxBase;

// Clipboard data types, the four letters as one value (first letter in the high byte).
inline constexpr uint32_t kLV2CoordinatesClipType = 0x58595a43;  // 'XYZC': three doubles
inline constexpr uint32_t kLV2ColourClipType = 0x46434f4c;       // 'FCOL': three floats

// "xyz: x, y, z" and "rgb: r, g, b", each number as a stream writes it (classic locale).
std::string apCoordinatesText(const nxVector& v);
std::string apColourText(const nxFCol& c);

void apCopyCoordinates(const nxVector& v);
// Only 'XYZC' data of exactly 24 bytes is taken; otherwise false and v unchanged.
bool apPasteCoordinates(nxVector& v);
bool apCoordinatesOnClipboard();
// A vector parameter's current value, or a 2-vector (a, b) as (a, 0, b); nothing for a null
// node or another parameter type.
void apCopyParamCoordinates(nxBase* node, const unsigned int& paramIndex);

void apCopyColour(const nxFCol& c);
// Only 'FCOL' data of exactly 12 bytes is taken; otherwise false and c unchanged.
bool apPasteColour(nxFCol& c);
bool apColourOnClipboard();
