// Recalculation of a mesh's vertex normals after its points moved, in three topologies.
#pragma once

class nxScene;

// One normal per point, shared by every corner at it; normal k belongs to point k.
void apCalculateNormalsSmoothingEverything(nxScene& scene);
// Every existing normal keeps its corners and is recomputed from them.
void apUpdateNormalsConservatively(nxScene& scene);
// Equal normals at a point merge first; creases stay apart.
void apCalculateNormalsPreservingCreases(nxScene& scene);
