// The cloud-layer presets of the atmosphere view's "Add Cloud Layer" menu: their menu, and the
// creation of one cloud node from a preset number.
#pragma once

class nxBase;

namespace CloudLayerPresets {

// The preset numbers; the add menu's item ids carry them. 5005, 5006, 5012, 5013 and 5019 are
// not in the menu.
enum PresetId : int {
  kGlobalDense = 5000,
  kGlobalThin = 5001,
  kGlobalVeryThin = 5002,
  kCirrus2D = 5003,
  kCirrocumulus = 5004,
  kHighGlobal = 5005,
  kAltocumulusClassic = 5006,
  kMidGeneric = 5007,
  kAltocumulusCastellanusSmall = 5008,
  kAltocumulusCastellanusLarge = 5009,
  kAltoStratocumulusSmall = 5010,
  kAltoStratocumulusLarge = 5011,
  kMidGlobal = 5012,
  kUnused = 5013,
  kLowGeneric = 5014,
  kCumulusSmall = 5015,
  kCumulusMedium = 5016,
  kCumulusLarge = 5017,
  kStratocumulus = 5018,
  kLowGlobal = 5019,
};

// One entry of the add menu, top first; a null text is a separator.
struct MenuEntry {
  const char* text;
  int preset;
};
extern const MenuEntry kMenu[];
extern const int kMenuSize;

}  // namespace CloudLayerPresets

// Creates the preset's cloud node as a child of parent, named, user-created and set up; null
// for an unknown preset or a class that cannot be made.
nxBase* apCreateCloudLayerFromPreset(nxBase* parent, int preset);
