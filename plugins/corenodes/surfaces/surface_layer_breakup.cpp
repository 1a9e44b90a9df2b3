// The layering nodes' breakup sibling, link-following switches, hints and soft limits.
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"

#include "nxlib/nodes/changer.h"

// Gives layering nodes their common setup: a breakup fractal beside the node, switches that follow
// edited links, hints and menus, and the altitude and slope tabs. The fractal is made first and
// given its values by a separate call, so the caller can link it in between. The tabs are built in
// three levels, from both tabs to one tab to a single limit, with a table supplying the names and
// fields of each limit.
nxBase* CreateBundledBreakupFractal(nxBase* owner, const char* className, const char* name) {
  nxBase* parent = owner->Parent();
  if (!parent) return nullptr;
  nxBase* fractal = parent->CreateChild(className);
  if (!fractal) return nullptr;
  fractal->SetBundledWith(owner);
  fractal->SetName(name);
  return fractal;
}

// The type of each value matters as well as its number: switches are passed as unsigned char, real
// parameters as 1.0 and the integer one as 1.
void SetLayerBreakupFractalValues(nxBase* fractal, nxBase* changer) {
  fractal->SetParam("colour_contrast", 0.5, changer, true);
  fractal->SetParam("clamp_high_colour", static_cast<unsigned char>(0), changer, true);
  fractal->SetParam("clamp_low_colour", static_cast<unsigned char>(0), changer, true);
  fractal->SetParam("apply_displacement", static_cast<unsigned char>(0), changer, true);
  fractal->SetParam("noise_variation", 1.0, changer, true);
  fractal->SetParam("buoyancy_from_variation", 0.0, changer, true);
  fractal->SetParam("distort_by_normal", static_cast<unsigned char>(1), changer, true);
  fractal->SetParam("lead-in_warp_effect", 1, changer, true);
  fractal->SetParam("lead-in_warp_amount", 1.0, changer, true);
}

// The link is recognised by address, so the caller must pass the node's own member and not a copy.
// An edit that swaps one non-empty link for another leaves a switch that is already on untouched.
void FollowLinkSwitch(nxBase* node, int index, nxBase* changer, const nxNodeLink& link,
                      const char* switchName, unsigned char switchValue) {
  if (changer != nxWhoUser && changer != nxWhoUserIndirect) return;
  if (node->ParamPtr(index) != &link) return;
  const bool linked = link.LinkString().Length() > 0;
  if (linked && !switchValue) {
    // Set as the system and not as the user, so a change notice for the switch does not pass the
    // user test above.
    node->SetParam(switchName, static_cast<unsigned char>(1), nxWhoSystem, true);
  } else if (!linked && switchValue) {
    node->SetParam(switchName, static_cast<unsigned char>(0), nxWhoSystem, true);
  }
}

void SetLayerHint(nxDoubleHint& hint, double minValue, double maxValue, double focusPower) {
  hint.SetParam("min_value", minValue, nxWhoSystem, true);
  hint.SetParam("max_value", maxValue, nxWhoSystem, true);
  hint.SetParam("focus_power", focusPower, nxWhoSystem, true);
}

// The index serves as both position and value, so three items get the values 0, 1 and 2.
void SetLayerMenu(nxIntHint& menu, const std::vector<const char*>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    menu.SetMenuItemTextAndValue(static_cast<int>(i), items[i], static_cast<int>(i));
}

namespace {

// The names and fields of one soft limit.
struct LayerLimitParams {
  // Pointers to members let one function declare any of the four limits on whichever LayerLimits
  // it is given.
  unsigned char LayerLimits::*on;
  const char* onName;
  double LayerLimits::*value;
  const char* valueName;
  double LayerLimits::*zone;
  const char* zoneName;
};
// Indexed by the number of the LayerLimit value, so the rows must keep the order of that enum; a
// swapped row would tie a limit to another's names and fields.
constexpr LayerLimitParams kLayerLimitParams[] = {
    {&LayerLimits::limitMaximumAltitude, "limit_maximum_altitude", &LayerLimits::maximumAltitude,
     "maximum_altitude", &LayerLimits::maxAltFuzzyZone, "max_alt_fuzzy_zone"},
    {&LayerLimits::limitMinimumAltitude, "limit_minimum_altitude", &LayerLimits::minimumAltitude,
     "minimum_altitude", &LayerLimits::minAltFuzzyZone, "min_alt_fuzzy_zone"},
    {&LayerLimits::limitMaximumSlope, "limit_maximum_slope", &LayerLimits::maximumSlopeAngle,
     "maximum_slope_angle", &LayerLimits::maxSlopeFuzzyZone, "max_slope_fuzzy_zone"},
    {&LayerLimits::limitMinimumSlope, "limit_minimum_slope", &LayerLimits::minimumSlopeAngle,
     "minimum_slope_angle", &LayerLimits::minSlopeFuzzyZone, "min_slope_fuzzy_zone"},
};

}  // namespace

// The switch is declared first because the enabled state of the two fields after it is read from
// its value. Each EnableByLast must directly follow its own Param.
void DeclareLayerLimit(nxBase* node, LayerLimits& limits, const LayerLimitDecl& decl,
                       bool enableBySwitch) {
  const LayerLimitParams& names = kLayerLimitParams[static_cast<int>(decl.limit)];
  unsigned char& on = limits.*names.on;
  node->Param(on, names.onName, decl.on);
  node->Gui(kNxGuiIndent);
  node->Param(limits.*names.value, names.valueName, decl.value, decl.valueHint);
  if (enableBySwitch) EnableByLast(node, on);
  node->Param(limits.*names.zone, names.zoneName, decl.zone, decl.zoneHint);
  if (enableBySwitch) EnableByLast(node, on);
  node->Gui(kNxGuiUnindent);
}

namespace {

// Both declarations must be of the same kind, altitude or slope: only the maximum is looked at
// when choosing the key's name and the "Use Y" switch.
void DeclareLayerLimitsTab(nxBase* node, LayerLimits& limits, const LayerLimitDecl& maximum,
                           const LayerLimitDecl& minimum, bool enableBySwitch, int& key,
                           int keyDefault, nxIntHint* keyMenu) {
  const bool altitude = maximum.limit == LayerLimit::kMaximumAltitude;
  node->Gui(kNxGuiBeginLabelGroup);
  DeclareLayerLimit(node, limits, maximum, enableBySwitch);
  DeclareLayerLimit(node, limits, minimum, enableBySwitch);
  node->Gui(kNxGuiEndLabelGroup);
  node->Gui(kNxGuiHorizontalSpacer);
  node->Gui(kNxGuiBeginLabelGroup);
  node->Param(key, altitude ? "altitude_key" : "slope_key", keyDefault, keyMenu);
  node->Gui(kNxGuiSameRow);
  node->Gui(kNxGuiPushIndent);
  // The switch lines up under the longer of the two menus' labels.
  node->Gui(kNxGuiIndent, altitude ? 9 : 8);
  // The two switches are separate fields with separate names, so altitude and slope can be set to
  // use Y independently.
  if (altitude) {
    node->Param(limits.useYForAltitude, "use_Y_for_altitude", 0);
  } else {
    node->Param(limits.useYForSlope, "use_Y_for_slope", 0);
  }
  LabelLast(node, "Use Y");
  node->Gui(kNxGuiPopIndent);
  node->Gui(kNxGuiEndLabelGroup);
}

}  // namespace

// All four limits start switched off, with values ready for when they are turned on: altitude 200
// to 1000 with zones of 200, slope 30 to 60 with zones of 10 and 20. The default altitude key
// comes from the caller, while the slope key's is 0 for every node.
void DeclareLayerLimitTabs(nxBase* node, LayerLimits& limits, int& altitudeKey,
                           int altitudeKeyDefault, int& slopeKey, const LayerLimitTabsHints& hints,
                           bool enableBySwitch, bool closeExtraGroup) {
  node->GuiTab("Altitude constraints", "altitude_tab");
  DeclareLayerLimitsTab(
      node, limits,
      {LayerLimit::kMaximumAltitude, 0, 1000.0, 200.0, hints.altitude, hints.altitudeZone},
      {LayerLimit::kMinimumAltitude, 0, 200.0, 200.0, hints.altitude, hints.altitudeZone},
      enableBySwitch, altitudeKey, altitudeKeyDefault, hints.altitudeKeyMenu);
  node->Gui(kNxGuiEndTab);

  node->GuiTab("Slope constraints", "slope_tab");
  DeclareLayerLimitsTab(node, limits,
                        {LayerLimit::kMaximumSlope, 0, 60.0, 20.0, hints.degrees, hints.degrees},
                        {LayerLimit::kMinimumSlope, 0, 30.0, 10.0, hints.degrees, hints.degrees},
                        enableBySwitch, slopeKey, 0, hints.slopeKeyMenu);
  // Balances a label group that the caller opened beforehand; pass false when there is none, as
  // SurfaceLayer does.
  if (closeExtraGroup) node->Gui(kNxGuiEndLabelGroup);
  node->Gui(kNxGuiEndTab);
}
