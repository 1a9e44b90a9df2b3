// The live value display: a pass-through debugging node that shows its inputs' values in
// read-only text parameters whenever its trigger is non-zero.
#pragma once

#include <mutex>

#include "plugins/corenodes/registration/debug_value_node.h"

class LiveValueDisplay : public DebugValueNode {
 public:
  LiveValueDisplay();

  void DoDisplay(nxShadingInterface& si);

  nxString colourStatic;
  nxString scalarStatic;
  nxString vectorStatic;

 protected:
  void Act(nxShadingInterface& si) override { DoDisplay(si); }

 private:
  // One node's three strings are set by one thread at a time.
  std::mutex stringsMutex_;
};

nxBase* LiveValueDisplay_Create();
void LiveValueDisplay_Destroy(nxBase* node);
