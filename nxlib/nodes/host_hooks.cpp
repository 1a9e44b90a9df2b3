// Host hook globals and the requests that go through them, with their defaults without a host.
#include "nxlib/nodes/host_hooks.h"

void (*nxCallBackBeep)() = nullptr;
bool (*nxCallBackCanThisThreadBlockRightNow)() = nullptr;
int (*nxCallBackSetupErrorsWarningsContext)(const nxBase*, const nxString*) = nullptr;
void (*nxCallBackClearErrorsWarningsContext)(int) = nullptr;
void (*nxCallBackRequest3DPreviewUpdate)() = nullptr;
bool (*nxCallBackLibraryAddItem)(int32_t&, nxString, int32_t&) = nullptr;
bool (*nxCallBackLoadUserResource)(nxString&) = nullptr;
void (*nxCallbackRegisterGDAL)() = nullptr;
void (*nxPaintManagerRegisterNodeCallback)(nxBase*, LV2PaintManagerCallbacks&) = nullptr;
void (*nxPaintManagerUnregisterNodeCallback)(nxBase*) = nullptr;

nxString nxAppPath;

namespace {

// Stored without ownership; it stays as it is until the next nxSetScriptNode call.
nxBase* currentScriptNode = nullptr;

// The shared path of the three add requests. The hook takes kind and option by non-const
// reference, so it gets locals: anything it writes there is dropped and the caller's option stays
// unchanged.
bool LibraryAdd(int32_t kind, const nxString& file, const nxLibraryAddOption& option) {
  if (!nxCallBackLibraryAddItem) return false;
  // The hook gets references to these copies and must not keep them.
  int32_t value = option.value;
  return nxCallBackLibraryAddItem(kind, file, value);
}

}  // namespace

void nxBeep() {
  if (nxCallBackBeep) nxCallBackBeep();
}

bool nxCanThisThreadBlockRightNow() {
  return nxCallBackCanThisThreadBlockRightNow ? nxCallBackCanThisThreadBlockRightNow() : true;
}

int nxSetupErrorsWarningsContext(const nxBase* node, const nxString* text) {
  // The value 0 also stands for "no context", so a caller can hand the result on without knowing
  // whether a host is present.
  return nxCallBackSetupErrorsWarningsContext ? nxCallBackSetupErrorsWarningsContext(node, text)
                                              : 0;
}

void nxClearErrorsWarningsContext(int context) {
  if (nxCallBackClearErrorsWarningsContext) nxCallBackClearErrorsWarningsContext(context);
}

void nxRequest3DPreviewUpdate() {
  if (nxCallBackRequest3DPreviewUpdate) nxCallBackRequest3DPreviewUpdate();
}

bool nxLibraryAddHeightfield(const nxString& file, const nxLibraryAddOption& option) {
  return LibraryAdd(nxLibraryItemHeightfield, file, option);
}

bool nxLibraryAddImage(const nxString& file, const nxLibraryAddOption& option) {
  return LibraryAdd(nxLibraryItemImage, file, option);
}

bool nxLibraryAddObject(const nxString& file, const nxLibraryAddOption& option) {
  return LibraryAdd(nxLibraryItemObject, file, option);
}

void nxPaintManagerRegisterNode(nxBase* node, LV2PaintManagerCallbacks& callbacks) {
  // The node is tested as well as the hook, so an installed hook is never called with a null node.
  if (node && nxPaintManagerRegisterNodeCallback)
    nxPaintManagerRegisterNodeCallback(node, callbacks);
}

void nxPaintManagerUnregisterNode(nxBase* node) {
  if (node && nxPaintManagerUnregisterNodeCallback) nxPaintManagerUnregisterNodeCallback(node);
}

nxBase* nxScriptNode() { return currentScriptNode; }

// Returns the new node, not the previous one: a caller that wants to restore the old node must
// read nxScriptNode() before this call.
nxBase* nxSetScriptNode(nxBase* node) {
  currentScriptNode = node;
  return node;
}

// Without the hook, context keeps its initial 0 and the destructor has nothing to clear.
nxScopedErrorsWarningsContext::nxScopedErrorsWarningsContext(nxBase* node, nxString* text) {
  if (nxCallBackSetupErrorsWarningsContext)
    context = nxCallBackSetupErrorsWarningsContext(node, text);
}

nxScopedErrorsWarningsContext::~nxScopedErrorsWarningsContext() {
  // Only a nonzero context is given back, so each one the host handed out is cleared once, when
  // the scope ends. The hook is looked up again here, so the one installed at that moment is
  // called.
  if (context != 0 && nxCallBackClearErrorsWarningsContext) {
    nxCallBackClearErrorsWarningsContext(context);
  }
}
