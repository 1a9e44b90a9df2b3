// The global list of the project's group nodes.
#include "lvlib/mainwindow/group_node_menu.h"

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/changer.h"

nxBase* gGroupNodeTable[kApGroupNodeLimit] = {};
uint8_t gGroupNodeGlobalFlags[kApGroupNodeLimit] = {};
int32_t gGroupNodeCount = 0;

namespace {
// Every child in order, and below each child its own children, matched or not.
void Walk(nxBase* parent, int32_t& count) {
  for (int i = 0; parent && i < parent->NumChildren(); ++i) {
    nxBase* child = parent->Child(i);
    if (!child) continue;
    // A project with more groups than the table holds lists the first ones.
    if (child->IsTrue(nxString("is_group")) && count < kApGroupNodeLimit)
      gGroupNodeTable[count++] = child;
    Walk(child, count);
  }
}
}  // namespace

void apBuildGroupNodeMenu(nxBase* root) {
  int32_t count = 0;
  Walk(root, count);
  gGroupNodeCount = count;
  for (int32_t k = 0; k < count; ++k) {
    unsigned char global = 0;
    int index = -1;
    if (gGroupNodeTable[k]->FindParam(index, "global_bookmark"))
      gGroupNodeTable[k]->GetParam(index, global, nxWhoSystem);
    gGroupNodeGlobalFlags[k] = global != 0 ? 1 : 0;
  }
  for (int32_t k = count; k < kApGroupNodeLimit; ++k) {
    gGroupNodeTable[k] = nullptr;
    gGroupNodeGlobalFlags[k] = 0;
  }
}
