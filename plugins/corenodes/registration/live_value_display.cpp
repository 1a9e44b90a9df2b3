// The live value display's parameters and its display strings.
#include "plugins/corenodes/registration/live_value_display.h"

#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "plugins/corenodes/registration/node_factory.h"

LiveValueDisplay::LiveValueDisplay()
    : DebugValueNode("only_display_during_full_renders", "only_display_once") {
  Gui(kNxGuiStaticText);
  Param(colourStatic, "colour_static", nxString());
  SetParamDisplayName(NumParams() - 1, "Colour :");
  Gui(kNxGuiStaticText);
  Param(scalarStatic, "scalar_static", nxString());
  SetParamDisplayName(NumParams() - 1, "Scalar :");
  Gui(kNxGuiStaticText);
  Param(vectorStatic, "vector_static", nxString());
  SetParamDisplayName(NumParams() - 1, "Vector :");
  Gui(kNxGuiEndLabelGroup);
}

void LiveValueDisplay::DoDisplay(nxShadingInterface& si) {
  const Inputs in = ResolveInputs();
  if (!Triggered(si, in.trigger)) return;
  {
    std::lock_guard<std::mutex> lock(stringsMutex_);
    // nxString of a double writes "%.6g"; the system sets the strings so the view hears of it.
    if (in.colour) {
      const nxFCol c = in.colour->FColValue(si);
      SetParam("colour_static",
               nxString("r = ") + nxString(static_cast<double>(c.r)) +
                   ", g = " + nxString(static_cast<double>(c.g)) +
                   ", b = " + nxString(static_cast<double>(c.b)),
               nxWhoSystem);
    }
    if (in.scalar)
      SetParam("scalar_static", nxString(static_cast<double>(in.scalar->FloatValue(si))),
               nxWhoSystem);
    if (in.vector) {
      const nxVector v = in.vector->VectorValue(si);
      SetParam(
          "vector_static",
          nxString("x = ") + nxString(v.x) + ", y = " + nxString(v.y) + ", z = " + nxString(v.z),
          nxWhoSystem);
    }
  }
  if (beep) nxBeep();
  SetActed();
}

nxBase* LiveValueDisplay_Create() { return CreateNode<LiveValueDisplay>(); }
void LiveValueDisplay_Destroy(nxBase* node) { DestroyNode(node); }
