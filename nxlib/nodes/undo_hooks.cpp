// Storage of the host undo hooks.
#include "nxlib/nodes/undo_hooks.h"

// Defines the undo hook pointers that the header declares, each starting as null, so a caller must
// test a pointer before calling through it; null is a constant initialiser, set before dynamic
// initialisers run, and so cannot wipe out a hook installed by one.
void (*nxUndoNodeParamInt)(nxBase*, int, const int*, nxBase*) = nullptr;
void (*nxUndoNodeParamDouble)(nxBase*, int, const double*, nxBase*) = nullptr;
void (*nxUndoNodeParamVector)(nxBase*, int, const nxVector*, const int32_t*, nxBase*) = nullptr;
void (*nxUndoNodeParam2Vector)(nxBase*, int, const nx2Vector*, const int32_t*, nxBase*) = nullptr;
void (*nxUndoNodeParamFCol)(nxBase*, int, const nxManRgb*, nxBase*) = nullptr;
void (*nxUndoNodeParamString)(nxBase*, int, const nxString*, nxBase*) = nullptr;
void (*nxUndoNodeParamPtr)(nxBase*, int, const nxPtr*, nxBase*) = nullptr;
void (*nxUndoNodeParamBool)(nxBase*, int, const unsigned char*, nxBase*) = nullptr;
void (*nxUndoNodeParamFile)(nxBase*, int, const nxFile*, nxBase*) = nullptr;
void (*nxUndoNodeCreation)(const std::vector<nxBase*>&) = nullptr;
void (*nxUndoGeneric)(nxUndoOperationData*) = nullptr;
