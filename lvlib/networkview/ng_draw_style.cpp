// The network view's drawing decisions.
#include "lvlib/networkview/ng_draw_style.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "lvlib/networkview/ng_node.h"

namespace {
// ngLuminance raises channels to this power before weighting them and undoes it with the inverse,
// 1 / 2.2.
constexpr float kGamma = 2.2f;
constexpr float kInverseGamma = 0.45454544f;
// Inputs that are always connected somewhere; labelling them would only add clutter.
constexpr const char* kUnlabelledInputs[] = {"Main input", "Input 2"};

// An index outside the inputs counts as unconnected, so ngLabelRoomInSpacings can probe past both
// ends.
bool IsConnected(const ngNode& item, int input) {
  return input >= 0 && input < item.GetInputCount() && item.GetInputSource(input).node != nullptr;
}

// The glow of a selected frame and the shadow of an unselected enabled one.
void FrameGlowAndBox(ngFrameLook& look, bool enabled, bool selected, float w, float h,
                     const nxFCol& background) {
  // Callers must set colour and highlighted before this call, since the box colours are derived
  // from them here.
  const nxFCol& c = look.colour;
  if (selected) {
    const float g = enabled ? 10.0f : 4.0f;
    look.glow = {true, w + g, h + g, g / 2, {c.r, c.g, c.b, 1.0f}, c, 0.0f};
    look.top = c * 1.5f;
    look.bottom = c * 2.0f;
    // Selection wins: a selected frame gets no shadow and ignores the highlight.
    return;
  }
  if (enabled) look.shadow = {true, w + 10, h + 10, 5.0f, {0, 0, 0, 0.25f}, background, 0.0f};
  look.top = c;
  look.bottom = c;
  if (look.highlighted) {
    look.top = c * 1.25f;
    look.bottom = c * 1.5f;
  }
}
}  // namespace

// At most one flag is set. Lightness 50 is dark at hue 250 but neither dark nor light at hue 100,
// and callers treat that as a middle tone.
ngBackgroundTone ngToneOfBackground(float hue, float lightness) {
  ngBackgroundTone tone;
  if (lightness < 39.0f) {
    tone.dark = true;
  } else if (lightness < 66.0f) {
    tone.dark = hue >= 220.0f && hue <= 290.0f;
  } else {
    tone.light = true;
  }
  return tone;
}

float ngZoomedPointSize(float nominal, float zoom) {
  float p = nominal * zoom;
  // Above 7 points the size grows with the square root of the zoom, and more slowly still once the
  // result passes 14. Nominal 24 gives about 13 at zoom 1 and about 19 at zoom 4, without a jump
  // at either limit.
  if (p > 7.0f) p = 7.0f * std::sqrt(p / 7.0f);
  if (p > 14.0f) p = 14.0f * std::sqrt(p / 14.0f);
  return p;
}

float ngPlainTitlePointSize(float zoom) { return std::min(24.0f, ngZoomedPointSize(24, zoom)); }

float ngFrameTitlePointSize(float zoom) {
  // The floor of 10 takes hold below a zoom of about 0.6, so frame titles stop shrinking there
  // while plain titles go on.
  return std::clamp(ngZoomedPointSize(24, zoom), 10.0f, 24.0f);
}

float ngInputLabelPointSize(float zoom) { return std::min(20.0f, ngZoomedPointSize(20, zoom)); }

// The weights add up to about 1, so a grey returns nearly its own value. Channels must not be
// negative, because pow would give NaN.
float ngLuminance(const nxFCol& c) {
  return std::pow(0.2125f * std::pow(c.r, kGamma) + 0.7152f * std::pow(c.g, kGamma) +
                      0.0724f * std::pow(c.b, kGamma),
                  kInverseGamma);
}

ngPlainNodeLook ngLookOfPlainNode(const nxFCol& colour, bool enabled, bool selected,
                                  bool highlighted, float zoom, float w, float h,
                                  const ngBackgroundTone& tone, const nxFCol& background) {
  ngPlainNodeLook look;
  // Text starts to fade below zoom 1/3: at 0.2 it has alpha 0.6, and a disabled node about 0.2.
  look.textAlpha = std::min(1.0f, 3.0f * zoom);
  if (!enabled) look.textAlpha *= 0.33f;
  look.bodyAlpha = enabled ? 1.0f : 0.15f;
  // A channel of 0.5 becomes 0.65 on a light background and 0.35 on a dark one. Glow, body and
  // text below work from this toned colour, not the original.
  const nxFCol& c = colour;
  if (tone.light)
    look.toned = c + (nxFCol(1, 1, 1) - c) * 0.3f;
  else if (tone.dark)
    look.toned = c * 0.7f;
  else
    look.toned = c;
  const nxFCol& t = look.toned;
  if (selected)
    look.glow = {true, w, h, enabled ? 5.0f : 2.0f, {t.r, t.g, t.b, 1.0f}, t, 0.0f};
  else if (enabled && zoom > 0.3f)
    look.dropShadow = {true, w, h, 5.0f, {0, 0, 0, 0.75f}, background, -2.5f};
  // This comes to 0.15 + 0.65 t per channel, so even a black node has a visible gradient.
  look.top = (nxFCol(1, 1, 1) - t) * 0.15f + t * 0.8f;
  look.bottom = t;
  if (selected) {
    look.top = look.top * 1.5f;
    look.bottom = t * 2.0f;
    look.bevel = false;
  } else {
    look.bevel = zoom > 0.3f;
    if (highlighted) {
      look.top = look.top * 1.25f;
      look.bottom = t * 1.5f;
    }
  }
  const float ta = look.textAlpha;
  bool darkText = true;
  // The choice uses the toned colour before any brightening. At luminance 0.4 the text is dark on
  // a dark background but white on a middle tone.
  if (!tone.light) {
    const float l = ngLuminance(t);
    darkText = tone.dark ? l > 0.35f : l > 0.5f;
  }
  if (tone.light) {
    look.text = {0, 0, 0, 0.8f * ta};
  } else if (!darkText) {
    look.text = {1, 1, 1, 0.8f * ta};
  } else if (selected && enabled) {
    look.text = {0.5f * t.r, 0.5f * t.g, 0.5f * t.b, ta};
  } else if (highlighted && enabled) {
    look.text = {0.25f * t.r, 0.25f * t.g, 0.25f * t.b, ta};
  } else {
    look.text = {0, 0, 0, ta};
  }
  look.pointSize = ngPlainTitlePointSize(zoom);
  return look;
}

ngFrameLook ngLookOfGroup(const nxFCol& colour, bool enabled, bool selected, bool highlighted,
                          bool flashing, bool flashOn, float zoom, float w, float h,
                          const ngBackgroundTone& tone, const nxFCol& background) {
  ngFrameLook look;
  look.colour = colour;
  look.highlighted = highlighted;
  // Flashing replaces both the highlight and the colour, and must do so before FrameGlowAndBox
  // reads them.
  if (flashing) {
    look.highlighted = flashOn;
    look.colour = nxFCol(1.0f, 0.5f, 0.0f);
  }
  look.textAlpha = enabled ? 1.0f : 0.33f;
  look.titleAlpha = selected ? 1.0f : 0.2f;
  look.bodyAlpha = 0.1f;
  FrameGlowAndBox(look, enabled, selected, w, h, background);
  const nxFCol& c = look.colour;
  const float ta = look.textAlpha;
  if (tone.light)
    look.text = {0, 0, 0, ta};
  else if (selected && enabled)
    look.text = {0.5f * c.r, 0.5f * c.g, 0.5f * c.b, ta};
  else
    look.text = {1, 1, 1, ta};
  look.pointSize = ngFrameTitlePointSize(zoom);
  return look;
}

ngFrameLook ngLookOfNote(const nxFCol& colour, bool enabled, bool selected, bool highlighted,
                         float zoom, float w, float h, const nxFCol& background) {
  ngFrameLook look;
  look.colour = colour;
  look.highlighted = highlighted;
  look.textAlpha = enabled ? 1.0f : 0.33f;
  look.titleAlpha = selected ? 1.0f : 0.9f;
  look.bodyAlpha = enabled ? 0.7f : 0.1f;
  FrameGlowAndBox(look, enabled, selected, w, h, background);
  look.pointSize = ngFrameTitlePointSize(zoom);
  return look;
}

ngLinkStroke ngLinkStrokeAtZoom(float zoom) {
  // A line thinner than one pixel keeps width 1 and carries the thinness in the second value: zoom
  // 0.25 gives 1 and 0.5.
  const float width = 2.0f * zoom;
  if (width >= 1.0f) return {width, 1.0f};
  return {1.0f, width};
}

ngLabelAlphas ngLabelAlphasAtSize(float labelSize) {
  // Labels fade in between sizes 7 and 8: 7.5 gives 0.5 and 0.075.
  const float t = labelSize - 7.0f;
  if (t < 0.0f) return {0.0f, 0.0f};
  if (t > 1.0f) return {1.0f, 0.15f};
  return {t, 0.15f * t};
}

ngLabelMarks ngMarkInputLabels(const ngNode& item, bool labelsVisible, bool inputHovered) {
  const int n = std::max(0, item.GetInputCount());
  ngLabelMarks marks;
  marks.labelled.assign(static_cast<size_t>(n), false);
  marks.cut.assign(static_cast<size_t>(n), false);
  // The lists already have one entry per input, so callers can index them even when nothing is
  // marked.
  if (!labelsVisible || inputHovered) return marks;
  bool seen = false;
  // Running from the last input down lets seen tell whether a later input is connected. With
  // inputs 0 and 3 connected, 3 is labelled uncut and 0 is cut.
  for (int i = n - 1; i >= 0; --i) {
    if (!IsConnected(item, i)) continue;
    const nxString name = item.GetInputName(i);
    const bool unlabelled =
        std::any_of(std::begin(kUnlabelledInputs), std::end(kUnlabelledInputs),
                    [&name](const char* each) { return std::strcmp(name.Str(), each) == 0; });
    if (!unlabelled) {
      marks.labelled[static_cast<size_t>(i)] = true;
      marks.cut[static_cast<size_t>(i)] = seen;
    }
    // An unlabelled input still counts here, so it cuts the labels of earlier ones.
    seen = true;
  }
  return marks;
}

// Gives the distance to the nearest connected input on either side, or 4 if there is none within
// 3. For input 2 with only input 4 connected besides it, the result is 2.
int ngLabelRoomInSpacings(const ngNode& item, int input) {
  for (int d = 1; d <= 3; ++d)
    if (IsConnected(item, input - d) || IsConnected(item, input + d)) return d;
  return 4;
}
