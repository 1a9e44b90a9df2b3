// The face table of the sky paint cube maps and the choice of a face for a direction.
#pragma once

#include "nxlib/foundation/vector.h"

constexpr int kSkyPaintNumFaces = 6;

// In face-index order: looking along +z, +x, -z, -x, +y, -y.
extern const char* const kSkyPaintFaceNames[kSkyPaintNumFaces];

// The index of a face name, or -1.
int SkyPaintFaceIndex(const char* name);

// Chooses the face that direction d falls on and its coordinates (u, v), both within
// [0.0001, 0.9999]; false (face -1) for a zero direction or one with a component that is not a
// number. Ties on a cube edge go to the face tested first: n, s, e, w, u, d.
bool SkyPaintChooseFace(const nxVector& d, int& face, float& u, float& v);
