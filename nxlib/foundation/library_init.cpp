// The load-time initialisation of nxlib, in one place so that its order is defined.
//
// Globals of nxlib that need dynamic initialisation are defined in this file only, in the order
// they must come into being; constant-initialised storage (the noise tables) lives beside its
// code. Later globals join here, before or after the steps they depend on.
#include "nxlib/foundation/library_init.h"

#include "nxlib/foundation/mersenne_twister.h"
#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/path_manager.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/scene/private_globals.h"

// Constant-initialised (constexpr constructor): unseeded until nxNoiseInit seeds it.
nxMersenneTwister nxGlobalRand;

// The path manager's fixed keys, and its marker for "no folder registered".
const nxString nxTemporaryOutputFilesPathKey("temporaryOutputFiles");
const nxString nxSequenceOutputPathKey("sequenceOutput");
const nxString nxRenderOutputPathKey("renderOutput");
const nxString nxDefaultFilePath("09BA0814-9D0C-4AFF-9F34-12CC567D2241");

// The class pool: empty until start-up registers the built-in and plug-in classes.
nxClassPool nxClasses;

// The project's colour-management settings (their menus are nodes, as the pool is).
nxOcio::ProjectSettings nxOcio::gProjectSettings;

void nxLibraryLoad() {
  static bool done = false;
  if (done) return;
  done = true;
  // Leaves nxGlobalRand seeded with 0 and 5375 outputs drawn: the state start-up code relies on.
  nxNoiseInit();
  // After the noise tables; destroyed by the exit handlers, registered as it is built.
  static nxPrivateGlobals globals;
}

namespace {

// The single static initialiser of the library; defined last so that every global above exists.
struct LibraryLoadInitialiser {
  LibraryLoadInitialiser() { nxLibraryLoad(); }
};
const LibraryLoadInitialiser library_load_initialiser;

}  // namespace
