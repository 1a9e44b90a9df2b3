// The load-time initialisation of nxlib: every global that needs work at load is set up here.
#pragma once

// Runs the load-time steps in their fixed order; the library's one static initialiser calls it
// when nxlib is loaded, later calls do nothing.
void nxLibraryLoad();
