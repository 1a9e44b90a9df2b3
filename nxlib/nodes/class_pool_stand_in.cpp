// Weak stand-ins for the class pool's node functions; the pool's own definitions replace them
// at link time. They let the node framework link and run before any class is registered.
#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/report.h"

// No class is registered: every name is unknown.
__attribute__((weak)) nxBase* nxCreateObject(const nxString& className, nxBase*, unsigned char) {
  nxWarning("CreateObject: Unrecognised class: " + className);
  return nullptr;
}

__attribute__((weak)) nxBase* nxCreateObjectLean(const nxString& className, nxBase*,
                                                 unsigned char) {
  nxWarning("CreateObject: Unrecognised class: " + className);
  return nullptr;
}

// A node with a class id was allocated with new by its class's create function.
__attribute__((weak)) bool nxDestroyObject(nxBase* node) {
  if (!node) return false;
  if (!node->IsRegistered()) {
    nxError(
        "DestroyObject: Object has no registered class id! Not created through nxCreateObject?");
    return false;
  }
  node->PreDestroy();
  delete node;
  return true;
}

__attribute__((weak)) nxString nxClassNameFromId(int) { return kNxUnregisteredClassName; }

__attribute__((weak)) nxString nxClassDisplayNameFromId(int) { return kNxUnregisteredClassName; }

__attribute__((weak)) bool nxFindClassIdFromClassName(int& classId, const nxString&) {
  classId = -1;
  return false;
}
