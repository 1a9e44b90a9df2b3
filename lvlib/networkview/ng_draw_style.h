// What the network view paints, decided apart from the GL calls: the background's tone, zoomed
// point sizes, the looks of plain nodes, group frames and notes, link strokes and the marks of
// port labels.
#pragma once

#include <vector>

#include "nxlib/foundation/vector.h"

class ngNode;

struct ngRGBA {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;
};

// Hue in degrees, lightness in percent: below 39 dark; from 39 below 66 dark only for hues 220
// to 290 (blues and violets read as dark); 66 and above light.
struct ngBackgroundTone {
  bool dark = false;
  bool light = false;
};
ngBackgroundTone ngToneOfBackground(float hue, float lightness);

// N·zoom, its growth tamed by a square root above 7 points and again above 14; callers bound
// the result themselves.
float ngZoomedPointSize(float nominal, float zoom);
// The titles of plain nodes (at most 24), of frames and notes (10 to 24) and the input labels
// (at most 20).
float ngPlainTitlePointSize(float zoom);
float ngFrameTitlePointSize(float zoom);
float ngInputLabelPointSize(float zoom);

// Luminance of a display-gamma colour.
float ngLuminance(const nxFCol& c);

// A soft band around a rectangle centred at the origin: inner colour with its alpha, fading to
// the outer colour at alpha 0.
struct ngShadowLook {
  bool shown = false;
  float width = 0.0f, height = 0.0f, margin = 0.0f;
  ngRGBA inner;
  nxFCol outer;
  float offsetY = 0.0f;
};

struct ngPlainNodeLook {
  float textAlpha = 1.0f;
  float bodyAlpha = 1.0f;
  nxFCol toned;
  ngShadowLook glow;
  ngShadowLook dropShadow;
  nxFCol top, bottom;
  bool bevel = false;  // also the side shading
  ngRGBA text;
  float pointSize = 0.0f;
};
// w and h are the node's size; background is the clear colour the drop shadow fades to.
ngPlainNodeLook ngLookOfPlainNode(const nxFCol& colour, bool enabled, bool selected,
                                  bool highlighted, float zoom, float w, float h,
                                  const ngBackgroundTone& tone, const nxFCol& background);

// Group frames and notes: a 20-unit title bar over a body.
struct ngFrameLook {
  float textAlpha = 1.0f;
  float titleAlpha = 1.0f;
  float bodyAlpha = 0.1f;
  nxFCol colour;  // orange while a frame flashes
  bool highlighted = false;
  ngShadowLook glow;
  ngShadowLook shadow;
  nxFCol top, bottom;
  ngRGBA text;  // frames only; a note's title takes its text colour
  float pointSize = 0.0f;
};
// flashing marks a frame under a drag; flashOn is its phase then.
ngFrameLook ngLookOfGroup(const nxFCol& colour, bool enabled, bool selected, bool highlighted,
                          bool flashing, bool flashOn, float zoom, float w, float h,
                          const ngBackgroundTone& tone, const nxFCol& background);
ngFrameLook ngLookOfNote(const nxFCol& colour, bool enabled, bool selected, bool highlighted,
                         float zoom, float w, float h, const nxFCol& background);

// Links are 2·zoom pixels wide; thinner than a pixel they fade instead.
struct ngLinkStroke {
  float width = 1.0f;
  float alpha = 1.0f;
};
ngLinkStroke ngLinkStrokeAtZoom(float zoom);

// Alphas of the permanent port labels, for active and inactive inputs: none at 7 points and
// below, full above 8.
struct ngLabelAlphas {
  float high = 0.0f;
  float low = 0.0f;
};
ngLabelAlphas ngLabelAlphasAtSize(float labelSize);

// Which inputs of an item get a permanent label and which of those are cut to their room:
// connected inputs other than "Main input" and "Input 2"; a label is cut when a connected
// input with a higher number exists. None while the labels are invisible or one of the item's
// inputs is hovered.
struct ngLabelMarks {
  std::vector<bool> labelled;
  std::vector<bool> cut;
};
ngLabelMarks ngMarkInputLabels(const ngNode& item, bool labelsVisible, bool inputHovered);
// Room for input i's label in port spacings: the distance to the nearest connected
// neighbour, at most 4.
int ngLabelRoomInSpacings(const ngNode& item, int input);
