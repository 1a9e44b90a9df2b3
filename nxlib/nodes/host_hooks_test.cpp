// Tests of the host hook defaults and of the requests that go through installed hooks.
#include "nxlib/nodes/host_hooks.h"

#include <gtest/gtest.h>

namespace {

// The hooks are plain function pointers, so the lambdas installed below cannot capture anything
// and must record into a global. The option starts at -1, a value no test passes, so an unset one
// shows.
struct Calls {
  int setup = 0, clear = 0, lastCleared = 0, paint = 0, libraryKind = 0, libraryOption = -1;
  nxString libraryFile;
  int setupAnswer = 0;
};
Calls calls;

// Puts every hook back to empty, as in a command-line run.
class HostHooks : public testing::Test {
 protected:
  void SetUp() override { calls = Calls(); }
  // The hooks are process-wide: one left installed would answer in the next test and spoil the
  // check of the defaults.
  void TearDown() override {
    nxCallBackBeep = nullptr;
    nxCallBackCanThisThreadBlockRightNow = nullptr;
    nxCallBackSetupErrorsWarningsContext = nullptr;
    nxCallBackClearErrorsWarningsContext = nullptr;
    nxCallBackRequest3DPreviewUpdate = nullptr;
    nxCallBackLibraryAddItem = nullptr;
    nxPaintManagerRegisterNodeCallback = nullptr;
    nxPaintManagerUnregisterNodeCallback = nullptr;
  }
};

TEST_F(HostHooks, EmptyHooksGiveFixedDefaults) {
  nxBeep();
  nxRequest3DPreviewUpdate();
  // Any context number will do, since without the hook the call does nothing.
  nxClearErrorsWarningsContext(3);
  EXPECT_TRUE(nxCanThisThreadBlockRightNow());
  EXPECT_EQ(nxSetupErrorsWarningsContext(nullptr, nullptr), 0);
  const nxLibraryAddOption option;
  EXPECT_FALSE(nxLibraryAddHeightfield("h.tif", option));
  EXPECT_FALSE(nxLibraryAddImage("i.tif", option));
  EXPECT_FALSE(nxLibraryAddObject("o.obj", option));
  nxScopedErrorsWarningsContext context(nullptr, nullptr);
  EXPECT_EQ(context.Context(), 0);
}

TEST_F(HostHooks, ScopedContextClearsOnlyAContextItGot) {
  nxCallBackSetupErrorsWarningsContext = [](const nxBase*, const nxString*) {
    ++calls.setup;
    return calls.setupAnswer;
  };
  nxCallBackClearErrorsWarningsContext = [](int context) {
    ++calls.clear;
    calls.lastCleared = context;
  };
  { nxScopedErrorsWarningsContext none(nullptr, nullptr); }
  // The setup hook ran but answered 0, which means no context, so the destructor must not call the
  // clear hook.
  EXPECT_EQ(calls.setup, 1);
  EXPECT_EQ(calls.clear, 0);

  // A nonzero answer is a real context: 12 must be visible during the scope and come back to the
  // clear hook at its end.
  calls.setupAnswer = 12;
  nxString label("loading");
  {
    nxScopedErrorsWarningsContext context(nullptr, &label);
    EXPECT_EQ(context.Context(), 12);
    // Nothing is cleared while the scope is still open.
    EXPECT_EQ(calls.clear, 0);
  }
  EXPECT_EQ(calls.clear, 1);
  EXPECT_EQ(calls.lastCleared, 12);
  { nxScopedErrorsWarningsContext idle; }
  // A default-constructed object holds context 0, so its end leaves the count at 1.
  EXPECT_EQ(calls.clear, 1);
}

TEST_F(HostHooks, LibraryAddPassesKindFileAndOption) {
  nxCallBackLibraryAddItem = [](int32_t& kind, nxString file, int32_t& option) {
    calls.libraryKind = kind;
    calls.libraryFile = file;
    calls.libraryOption = option;
    return true;
  };
  struct Case {
    bool (*add)(const nxString&, const nxLibraryAddOption&);
    int kind;
  };
  // The kinds are written as numbers and not as enum names, so renumbering the enum would fail
  // here.
  const Case kCases[] = {
      {nxLibraryAddHeightfield, 2}, {nxLibraryAddImage, 3}, {nxLibraryAddObject, 4}};
  for (const Case& c : kCases) {
    // Adds the kind to any failure message, which tells the three cases apart.
    SCOPED_TRACE(c.kind);
    nxLibraryAddOption written;
    // The value 1 differs from both the option's default 0 and the recorder's -1, so it can only
    // have come through the call.
    written.value = 1;
    EXPECT_TRUE(c.add("/data/file", written));
    EXPECT_EQ(calls.libraryKind, c.kind);
    EXPECT_STREQ(calls.libraryFile.Str(), "/data/file");
    EXPECT_EQ(calls.libraryOption, 1);
  }
}

TEST_F(HostHooks, PaintManagerSkipsNullNodes) {
  nxPaintManagerRegisterNodeCallback = [](nxBase*, LV2PaintManagerCallbacks&) { ++calls.paint; };
  nxPaintManagerUnregisterNodeCallback = [](nxBase*) { ++calls.paint; };
  // Only an address is needed: the library passes the reference on and the hook below ignores it.
  LV2PaintManagerCallbacks* record = reinterpret_cast<LV2PaintManagerCallbacks*>(&calls);
  nxPaintManagerRegisterNode(nullptr, *record);
  nxPaintManagerUnregisterNode(nullptr);
  // Both hooks are installed, so a count of 0 shows that the null test alone stopped the calls.
  EXPECT_EQ(calls.paint, 0);
  nxBase* node = reinterpret_cast<nxBase*>(&calls);  // never dereferenced by the library
  nxPaintManagerRegisterNode(node, *record);
  nxPaintManagerUnregisterNode(node);
  // One registration and one removal reached the hooks.
  EXPECT_EQ(calls.paint, 2);
}

TEST_F(HostHooks, InstalledHooksAnswer) {
  // Answers false because the default without a hook is true; only the hook can produce this
  // result.
  nxCallBackCanThisThreadBlockRightNow = [] { return false; };
  EXPECT_FALSE(nxCanThisThreadBlockRightNow());
  nxCallBackBeep = [] { ++calls.paint; };
  nxCallBackRequest3DPreviewUpdate = [] { ++calls.paint; };
  nxBeep();
  nxRequest3DPreviewUpdate();
  EXPECT_EQ(calls.paint, 2);
}

TEST_F(HostHooks, ScriptNodeIsStoredAndReturned) {
  EXPECT_EQ(nxScriptNode(), nullptr);
  nxBase* node = reinterpret_cast<nxBase*>(&calls);
  EXPECT_EQ(nxSetScriptNode(node), node);
  EXPECT_EQ(nxScriptNode(), node);
  // Also puts the stored node back to null, which TearDown does not do and the first check of this
  // test relies on when it is run again.
  EXPECT_EQ(nxSetScriptNode(nullptr), nullptr);
}

}  // namespace
