// Small helpers of the application layer: snapping a node onto the nearest planet, node lookup
// by path in the open project, OpenGL colours with display gamma, debug print lines, the
// default font and the blank-to-dash conversions.
#pragma once

#include <string>
#include <vector>

#include "nxlib/foundation/bounding_box.h"
#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"

class nxBase;

// Moves the node's handle down (along y) onto the nearest planet's surface; nothing without a
// preview handler, an open project or a planet.
void apSnapNodeToPlanetSurface(nxBase* node);
// The open project for its own path, else the node at the path below it; none without one.
nxBase* apFindNodeByPath(const nxString& path);

// The colour raised to the display gamma (1/2.2 in single precision); alpha passes unchanged.
void apFColToGL3fGamma(const nxFCol& colour);
void apFColToGL4fGamma(const nxFCol& colour, const float& alpha);

// One line each on standard output: label + " rgb = " + r, g, b (and so on).
void apPrintFCol(nxFCol& colour, std::string label);
void apPrint2Vector(const nx2Vector& v, std::string label);
void apPrintVector(const nxVector& v, std::string label);
void apPrintBoundingBox(const nxBoundingBox& box, std::string label);

std::vector<nxString> apGetPreferredFontNames();
// The first preferred font the platform finds; false with an empty path when none.
bool apGetDefaultFontPath(nxString& path);

// The first blank only becomes "-".
std::string apSpacesToDashes(const std::string& text);
std::string apSpacesToDashes(const char* text);
// Every blank becomes "-".
nxString apSpacesToDashesInString(const nxString& text);
