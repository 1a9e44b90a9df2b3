// Host undo hooks for parameter values, node creation and generic records.
#pragma once

#include <cstdint>
#include <vector>

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/image/man_rgb.h"
#include "nxlib/nodes/param_type.h"

class nxBase;
class nxFile;

// Base of the records the generic hook receives; the animation code derives its records.
struct nxUndoOperationData {
  explicit nxUndoOperationData(int32_t code_ = 0) : code(code_) {}
  virtual ~nxUndoOperationData() = default;
  int32_t code;
};

// Null until a host installs them; no deliverable of this system does. The parameter hooks take
// the node, the parameter index, the value before the change and the changer; the vector hooks
// also take the changed component (1, 2 or 3; 0 when more than one changed).
extern void (*nxUndoNodeParamInt)(nxBase* node, int index, const int* old, nxBase* changer);
// Also for single reals, with the old value widened.
extern void (*nxUndoNodeParamDouble)(nxBase* node, int index, const double* old, nxBase* changer);
extern void (*nxUndoNodeParamVector)(nxBase* node, int index, const nxVector* old,
                                     const int32_t* component, nxBase* changer);
extern void (*nxUndoNodeParam2Vector)(nxBase* node, int index, const nx2Vector* old,
                                      const int32_t* component, nxBase* changer);
extern void (*nxUndoNodeParamFCol)(nxBase* node, int index, const nxManRgb* old, nxBase* changer);
// Strings and file or link texts.
extern void (*nxUndoNodeParamString)(nxBase* node, int index, const nxString* old, nxBase* changer);
extern void (*nxUndoNodeParamPtr)(nxBase* node, int index, const nxPtr* old, nxBase* changer);
extern void (*nxUndoNodeParamBool)(nxBase* node, int index, const unsigned char* old,
                                   nxBase* changer);
extern void (*nxUndoNodeParamFile)(nxBase* node, int index, const nxFile* old, nxBase* changer);
extern void (*nxUndoNodeCreation)(const std::vector<nxBase*>& nodes);
extern void (*nxUndoGeneric)(nxUndoOperationData* data);
