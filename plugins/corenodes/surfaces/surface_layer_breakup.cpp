// The layering nodes' breakup sibling, link-following switches and hints.
#include "plugins/corenodes/surfaces/surface_layer_breakup.h"

#include "nxlib/nodes/changer.h"

nxBase* CreateBundledBreakupFractal(nxBase* owner, const char* className, const char* name) {
  nxBase* parent = owner->Parent();
  if (!parent) return nullptr;
  nxBase* fractal = parent->CreateChild(className);
  if (!fractal) return nullptr;
  fractal->SetBundledWith(owner);
  fractal->SetName(name);
  return fractal;
}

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

void FollowLinkSwitch(nxBase* node, int index, nxBase* changer, const nxNodeLink& link,
                      const char* switchName, unsigned char switchValue) {
  if (changer != nxWhoUser && changer != nxWhoUserIndirect) return;
  if (node->ParamPtr(index) != &link) return;
  const bool linked = link.LinkString().Length() > 0;
  if (linked && !switchValue) {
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

void SetLayerMenu(nxIntHint& menu, const std::vector<const char*>& items) {
  for (size_t i = 0; i < items.size(); ++i)
    menu.SetMenuItemTextAndValue(static_cast<int>(i), items[i], static_cast<int>(i));
}
