// Host hooks: process-wide globals the application fills at start-up, and the requests using them.
#pragma once

#include <cstdint>

#include "nxlib/foundation/string.h"

class nxBase;
struct LV2PaintManagerCallbacks;  // the application's paint-manager record

// Every hook is null until the host installs it; nxlib never writes them.
extern void (*nxCallBackBeep)();
extern bool (*nxCallBackCanThisThreadBlockRightNow)();
extern int (*nxCallBackSetupErrorsWarningsContext)(const nxBase* node, const nxString* text);
extern void (*nxCallBackClearErrorsWarningsContext)(int context);
extern void (*nxCallBackRequest3DPreviewUpdate)();
extern bool (*nxCallBackLibraryAddItem)(int32_t& kind, nxString file, int32_t& option);
// Resolves a resource file name in place; true when it was found.
extern bool (*nxCallBackLoadUserResource)(nxString& fileName);
extern void (*nxCallbackRegisterGDAL)();
extern void (*nxPaintManagerRegisterNodeCallback)(nxBase* node,
                                                  LV2PaintManagerCallbacks& callbacks);
extern void (*nxPaintManagerUnregisterNodeCallback)(nxBase* node);

// The application's folder, ending in a path separator.
extern nxString nxAppPath;

// Library item kinds handed to nxCallBackLibraryAddItem.
enum nxLibraryItemKind : int32_t {
  nxLibraryItemHeightfield = 2,
  nxLibraryItemImage = 3,
  nxLibraryItemObject = 4,
};

struct nxLibraryAddOption {
  int32_t value = 0;  // 0 the file was just read, 1 just written
};

void nxBeep();
bool nxCanThisThreadBlockRightNow();                                         // true without a hook
int nxSetupErrorsWarningsContext(const nxBase* node, const nxString* text);  // 0 without a hook
void nxClearErrorsWarningsContext(int context);
void nxRequest3DPreviewUpdate();
// False without a hook.
bool nxLibraryAddHeightfield(const nxString& file, const nxLibraryAddOption& option);
bool nxLibraryAddImage(const nxString& file, const nxLibraryAddOption& option);
bool nxLibraryAddObject(const nxString& file, const nxLibraryAddOption& option);
// Nothing for a null node or without the hook.
void nxPaintManagerRegisterNode(nxBase* node, LV2PaintManagerCallbacks& callbacks);
void nxPaintManagerUnregisterNode(nxBase* node);

nxBase* nxScriptNode();
nxBase* nxSetScriptNode(nxBase* node);  // returns the node it was given

// Lets the host label every report raised during a long operation of a node.
class nxScopedErrorsWarningsContext {
 public:
  nxScopedErrorsWarningsContext() = default;
  nxScopedErrorsWarningsContext(nxBase* node, nxString* text);
  ~nxScopedErrorsWarningsContext();
  nxScopedErrorsWarningsContext(const nxScopedErrorsWarningsContext&) = delete;
  nxScopedErrorsWarningsContext& operator=(const nxScopedErrorsWarningsContext&) = delete;

  int Context() const { return context; }

 private:
  int context = 0;  // 0: no context
};
