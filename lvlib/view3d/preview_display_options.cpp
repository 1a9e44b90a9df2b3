// apPreviewDisplayOptions: parameters, the display-mode rules, the shared preset palette.
#include "lvlib/view3d/preview_display_options.h"

#include <cstdio>
#include <random>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "nxlib/nodes/base.h"
#include "orvane/core/utilities.h"
#include "orvane/files/file.h"
#include "orvane/files/file_manager.h"
#include "orvane/graphics/colour.h"

// Keeps two descriptions of one choice in step: a display mode from 0 to 4 and five booleans of
// which one is on. DeclareParams puts both on the node and remembers it; until then changes are
// ignored. HandleParamChanged takes each change from the node and writes the other side back
// through the node, with a flag that stops those writes from starting again. Only the booleans are
// saved, so after loading the mode follows from them. The Should tests combine the node's mode
// with the view's to decide what is drawn. The preset colours and their running index are shared
// by all instances.
const char* const apPreviewDisplayOptions::ms_displayModeParam = "preview_options_display_mode";
const char* const apPreviewDisplayOptions::ms_mainHiddenParam = "preview_options_main_hidden";
const char* const apPreviewDisplayOptions::ms_mainBoundingBoxParam =
    "preview_options_main_bounding_box";
const char* const apPreviewDisplayOptions::ms_mainWireframeParam = "preview_options_main_wireframe";
const char* const apPreviewDisplayOptions::ms_WFBoundingBoxParam =
    "preview_options_wf_bounding_box";
const char* const apPreviewDisplayOptions::ms_mainSmoothShadedParam =
    "preview_options_main_smooth_shaded";
const char* const apPreviewDisplayOptions::ms_mainTexturedParam = "preview_options_main_textured";
const char* const apPreviewDisplayOptions::ms_usePreviewColourParam =
    "preview_options_use_preview_colour";
const char* const apPreviewDisplayOptions::ms_previewColourParam = "preview_options_preview_colour";
// White; also what GetPreviewColour answers while the use-preview-colour switch is off.
const nxManRgb apPreviewDisplayOptions::ms_defaultPreviewColour(1.0f, 1.0f, 1.0f, 100);
bool apPreviewDisplayOptions::ms_renderingObjectPreview = false;

namespace {

// The five main booleans in the order every rule walks them; index = display mode.
const char* const kMainParams[] = {
    apPreviewDisplayOptions::ms_mainHiddenParam,
    apPreviewDisplayOptions::ms_mainBoundingBoxParam,
    apPreviewDisplayOptions::ms_mainWireframeParam,
    apPreviewDisplayOptions::ms_mainSmoothShadedParam,
    apPreviewDisplayOptions::ms_mainTexturedParam,
};

// The nine parameters in the order the GUI switches them.
const char* const kAllParams[] = {
    apPreviewDisplayOptions::ms_displayModeParam,
    apPreviewDisplayOptions::ms_mainHiddenParam,
    apPreviewDisplayOptions::ms_mainBoundingBoxParam,
    apPreviewDisplayOptions::ms_mainWireframeParam,
    apPreviewDisplayOptions::ms_WFBoundingBoxParam,
    apPreviewDisplayOptions::ms_mainSmoothShadedParam,
    apPreviewDisplayOptions::ms_mainTexturedParam,
    apPreviewDisplayOptions::ms_usePreviewColourParam,
    apPreviewDisplayOptions::ms_previewColourParam,
};

// Writes through the node, not into the member, so the node knows of the change. The value must be
// an unsigned char, the type of the boolean members.
void SetBool(nxBase* node, const char* name, bool value) {
  const unsigned char byte = value ? 1 : 0;
  node->SetParam(name, byte, nxWhoSystem, true);
}

}  // namespace

// One palette and one running index for every node of the process.
std::vector<nxManRgb> apPreviewDisplayOptions::ms_presetColours;
// Set once the palette is filled, so later instances neither add to it nor reshuffle it.
bool apPreviewDisplayOptions::ms_presetColoursInited = false;
// Place of the next colour to hand out. It may equal the palette's size between calls; the next
// call wraps it.
uint64_t apPreviewDisplayOptions::ms_presetColourRunningIndex = 0;

// The first instance built in the process also fills the shared palette.
apPreviewDisplayOptions::apPreviewDisplayOptions() : m_previewColour(ms_defaultPreviewColour) {
  m_previewColourHint.SetStyleFlags(nxFColHint::kNxFColStyleSwatchOnly);
  SetupColourPresets();
}

// The node is not owned, so the pointer is dropped and nothing is deleted.
apPreviewDisplayOptions::~apPreviewDisplayOptions() { m_node = nullptr; }

// Declares the nine parameters on the node with the layout entries between them. The order of the
// calls is the order of the rows, so moving one changes the interface.
void apPreviewDisplayOptions::DeclareParams(nxBase* node) {
  m_node = node;
  static const char* const kModeTexts[] = {"Hidden", "Bounding Box", "Wireframe", "Smooth Shaded",
                                           "Textured"};
  // Menu position and stored value are the same number, which is also the index into kMainParams.
  for (int i = 0; i < 5; ++i) m_displayModeHint.SetMenuItemTextAndValue(i, kModeTexts[i], i);
  int index = 0;
  // The default of 4 given here, with textured at 1 below, replaces the member initialisers of 1
  // and bounding box. A declared node therefore starts textured.
  node->Param(m_displayMode, ms_displayModeParam, 4, &m_displayModeHint);
  node->FindParam(index, ms_displayModeParam);
  node->SetParamDisplayName(index, "Preview mode");
  // Saving the mode as well would store the choice twice; it is derived again from the saved
  // booleans.
  node->SetParamShouldBeSaved(index, false);
  node->Gui(kNxGuiSameRow);
  node->Gui(kNxGuiNotInLabelGroup);
  node->Gui(kNxGuiPushIndent);
  for (int i = 0; i < 9; ++i) node->Gui(kNxGuiIndent);
  node->Param(m_usePreviewColour, ms_usePreviewColourParam, 0);
  node->FindParam(index, ms_usePreviewColourParam);
  node->SetParamDisplayName(index, "Preview colour");
  node->Gui(kNxGuiPopIndent);
  node->Gui(kNxGuiSameRow);
  node->Gui(kNxGuiNoLabel);
  node->Gui(kNxGuiNotInLabelGroup);
  node->Param(m_previewColour, ms_previewColourParam, ms_defaultPreviewColour,
              &m_previewColourHint);
  // The booleans are hidden from the interface but are still parameters, so they can be saved and
  // set by name.
  node->Gui(kNxGuiBeginHidden);
  node->Param(m_mainHidden, ms_mainHiddenParam, 0);
  node->Param(m_mainBoundingBox, ms_mainBoundingBoxParam, 0);
  node->Param(m_mainWireframe, ms_mainWireframeParam, 0);
  node->Param(m_wfBoundingBox, ms_WFBoundingBoxParam, 0);
  node->Param(m_mainSmoothShaded, ms_mainSmoothShadedParam, 0);
  node->Param(m_mainTextured, ms_mainTexturedParam, 1);
  node->Gui(kNxGuiEndHidden);
}

// Ignores other nodes, an instance not yet declared, and changes caused by its own writes.
void apPreviewDisplayOptions::HandleParamChanged(nxBase* node, int index, nxBase*) {
  if (node != m_node || node == nullptr || m_inParamChange) return;
  m_inParamChange = true;
  const nxString name = node->ParamName(index);
  bool changed = false;
  // Same order as kMainParams, so one index serves both the member and its name.
  unsigned char* const mains[] = {&m_mainHidden, &m_mainBoundingBox, &m_mainWireframe,
                                  &m_mainSmoothShaded, &m_mainTextured};
  for (int i = 0; i < 5 && !changed; ++i) {
    if (name != nxString(kMainParams[i])) continue;
    // Switching one on clears the other four. Switching one off clears nothing, and
    // SetupDisplayMode then finds what is left: wireframe set to 0 with no other on ends as
    // bounding box.
    if (*mains[i]) {
      for (int j = 0; j < 5; ++j)
        if (j != i) SetBool(node, kMainParams[j], false);
    }
    SetupDisplayMode(node);
    changed = true;
  }
  if (!changed && name == nxString(ms_displayModeParam)) {
    // A mode outside 0 to 4 becomes 1, so 7 turns on the bounding box alone.
    const int mode = (m_displayMode >= 0 && m_displayMode <= 4) ? m_displayMode : 1;
    for (int j = 0; j < 5; ++j) SetBool(node, kMainParams[j], j == mode);
    // A mode outside the five would stay and draw unlike the Bounding Box its booleans say.
    if (mode != m_displayMode) node->SetParam(ms_displayModeParam, mode, nxWhoSystem, true);
    changed = true;
  }
  // One message per outside change, however many parameters were rewritten. The wireframe box and
  // colour parameters leave changed false and send none.
  if (changed) LV2SendMessageToCore(node, kPreviewObjectsChangedMessage, node);
  m_inParamChange = false;
}

// Derives the mode from the booleans. If several are on, the first in this chain wins: hidden and
// textured together give 0.
void apPreviewDisplayOptions::SetupDisplayMode(nxBase* node) {
  int mode = 0;
  if (m_mainHidden)
    mode = 0;
  else if (m_mainBoundingBox)
    mode = 1;
  else if (m_mainWireframe)
    mode = 2;
  else if (m_mainSmoothShaded)
    mode = 3;
  else if (m_mainTextured)
    mode = 4;
  else {
    // With none on, the bounding box is switched on so that the booleans and the mode agree.
    SetBool(node, ms_mainBoundingBoxParam, true);
    mode = 1;
  }
  node->SetParam(ms_displayModeParam, mode, nxWhoSystem, true);
}

// Compares the address behind the parameter with the addresses of the members, so it works for
// this instance on its own node and is false before DeclareParams.
bool apPreviewDisplayOptions::IsThisYourParam(int index) const {
  if (!m_node) return false;
  const void* member = m_node->ParamPtr(index);
  if (!member) return false;
  const void* const mine[] = {&m_displayMode,   &m_mainHidden,       &m_mainBoundingBox,
                              &m_mainWireframe, &m_wfBoundingBox,    &m_mainSmoothShaded,
                              &m_mainTextured,  &m_usePreviewColour, &m_previewColour};
  for (const void* m : mine)
    if (m == member) return true;
  return false;
}

// Needs no instance. The whole name must match; a mere prefix does not.
bool apPreviewDisplayOptions::IsThisYourParamByName(const nxString& name) {
  if (name.Length() == 0) return false;
  for (const char* param : kAllParams)
    if (name == nxString(param)) return true;
  return false;
}

void apPreviewDisplayOptions::SetParamGuiEnabled(bool enabled) {
  if (!m_node) return;
  for (const char* param : kAllParams) m_node->SetParamGuiEnabled(param, enabled);
}

// True when the lesser of the two modes is 1: a textured node (4) in a box view (1) shows its box.
// A wireframe node adds its box in views above 1 if that option is on. A 0 on either side draws
// nothing.
bool apPreviewDisplayOptions::ShouldShowBoundingBox(const int& v) const {
  if (ms_renderingObjectPreview) return false;
  const int n = m_displayMode;
  if (n == 1) return v > 0;
  if (v == 1) return n > 0;
  if (n == 2) return m_wfBoundingBox && v > 1;
  return false;
}

// A wireframe node shows it in views from 2 up; shaded and textured nodes only where the view is
// exactly 2.
bool apPreviewDisplayOptions::ShouldShowWireframe(const int& v) const {
  if (ms_renderingObjectPreview) return false;
  const int n = m_displayMode;
  if (n == 2) return v > 1;
  if (n == 3 || n == 4) return v == 2;
  return false;
}

bool apPreviewDisplayOptions::ShouldShowSmoothShaded(const int& v) const {
  if (ms_renderingObjectPreview) return false;
  const int n = m_displayMode;
  if (n == 3) return v > 2;
  if (n == 4) return v == 3;
  return false;
}

// While an object preview is rendered the answer is true even for a hidden node, and the other
// three tests answer false.
bool apPreviewDisplayOptions::ShouldShowTextured(const int& v) const {
  if (ms_renderingObjectPreview) return true;
  return m_displayMode == 4 && v > 3;
}

nxManRgb apPreviewDisplayOptions::GetPreviewColour() const {
  return m_usePreviewColour ? m_previewColour : ms_defaultPreviewColour;
}

void apPreviewDisplayOptions::AssignNextPreviewColour() {
  // Wraps before the index is used: after the 36th colour it is 36, and the next call starts again
  // at 0.
  if (ms_presetColourRunningIndex >= ms_presetColours.size()) ms_presetColourRunningIndex = 0;
  if (m_node && !ms_presetColours.empty())
    m_node->SetParam(ms_previewColourParam, ms_presetColours[ms_presetColourRunningIndex],
                     nxWhoSystem, true);
  // Advances even when there was no node to receive a colour.
  ++ms_presetColourRunningIndex;
}

const std::vector<nxManRgb>& apPreviewDisplayOptions::PresetColours() { return ms_presetColours; }

void apPreviewDisplayOptions::SetupColourPresets() {
  if (ms_presetColoursInited) return;
  struct Band {
    float brightness;
    std::vector<int> hues;
  };
  // 13 + 9 + 8 + 6 hues make 36 colours, all at saturation 100.
  const Band kBands[] = {
      {100.0f, {10, 30, 50, 70, 90, 150, 170, 190, 210, 270, 290, 310, 330}},
      {75.0f, {0, 20, 40, 60, 80, 140, 160, 260, 320}},
      {50.0f, {6, 36, 66, 96, 186, 216, 276, 306}},
      {25.0f, {0, 60, 120, 180, 240, 300}},
  };
  for (const Band& band : kBands) {
    for (int hue : band.hues) {
      Orvane::OVColour c;
      Orvane::OVHSBToOVColour(static_cast<float>(hue), 100.0f, band.brightness, c);
      // The conversion yields bytes, so a channel at brightness 50 is 127 / 255 and not exactly
      // 0.5.
      ms_presetColours.emplace_back(c.red / 255.0f, c.green / 255.0f, c.blue / 255.0f, 100);
    }
  }
  std::random_device device("default");
  std::mt19937 generator(device());
  // A shuffle in place: each position swaps with one from 0 up to and including itself, so a
  // colour may also stay where it is.
  for (size_t i = 1; i < ms_presetColours.size(); ++i) {
    std::uniform_int_distribution<size_t> pick(0, i);
    std::swap(ms_presetColours[i], ms_presetColours[pick(generator)]);
  }
  ms_presetColoursInited = true;
}

void apPreviewDisplayOptions::DumpColourPresets() {
  Orvane::OVFileManager* files = Orvane::OVFileManager::Instance();
  Orvane::OVFile home;
  // Both file manager calls answer 0 for success; any other result ends the dump before a file is
  // opened.
  if (!files || files->GetSpecialFolder(2, 1, false, home) != 0) return;
  Orvane::OVFile file;
  const std::string name = "Preview colours " + Orvane::OVTimestamp() + ".html";
  if (files->CreateFileWithParent(home, name, file, true) != 0) return;
  FILE* out = file.OpenForC("w");
  if (!out) return;
  std::fputs("<html><head></head><body>", out);
  std::fputs("<table><tr>", out);
  int cells = 0;
  for (const nxManRgb& c : ms_presetColours) {
    // Channels are cut to whole numbers, not rounded.
    std::fprintf(out, "<td width=\"%d\" height=\"%d\" bgcolor=\"rgb(%d,%d,%d)\">&nbsp;</td>\n", 40,
                 40, static_cast<int>(c.r * 255.0f), static_cast<int>(c.g * 255.0f),
                 static_cast<int>(c.b * 255.0f));
    // A new row opens after every 13th cell, so 36 colours give rows of 13, 13 and 10.
    if (++cells % 13 == 0) std::fputs("</tr><tr>\n", out);
  }
  std::fputs("</tr></table>", out);
  std::fputs("</body></html>", out);
  file.CloseForC();
}
