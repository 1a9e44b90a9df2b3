// Creation and destruction of nodes by class name, and the class names of registered ids.
#pragma once

#include "nxlib/foundation/string.h"

class nxBase;

// Creates a node of a registered class, initialised, named and (with addAsChild) added to
// parent; null with a warning when the class is not registered. The full form also runs the
// class's first-creation defaults.
nxBase* nxCreateObject(const nxString& className, nxBase* parent, unsigned char addAsChild);
nxBase* nxCreateObjectLean(const nxString& className, nxBase* parent, unsigned char addAsChild);
// PreDestroy, then the class's destroy function; false (with an error) for a node the pool did
// not make.
bool nxDestroyObject(nxBase* node);

// The pool's class name and display name of a registered class id.
nxString nxClassNameFromId(int classId);
nxString nxClassDisplayNameFromId(int classId);
// True and the id when className is registered; false and -1 otherwise.
bool nxFindClassIdFromClassName(int& classId, const nxString& className);
