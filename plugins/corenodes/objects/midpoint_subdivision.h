// The finishing steps of the shatter-plane generators: midpoint subdivision of every triangle,
// level by level with progress the user may abort, and the mesh displacer.
#pragma once

#include <cstdint>

class nxBase;
class nxFile;
class nxScene;

inline constexpr int32_t kMaxSubdivisionLevel = 8;

// Splits every triangle into four at its edge midpoints, levels times (at most 8, with a warning
// under the node's name), adding three unshared points, texture vertices and normals per split.
// Progress goes through node every 100,000 splits; a stop ends after the triangle at hand. The
// closing report of fraction 1 is always made.
void SubdivideMeshAtMidpoints(nxBase& node, nxScene& scene, int32_t levels);

// Moves every point with the shader the link resolves to (chains followed), keeping the points
// before the move as historical points; nothing when it resolves to no shader.
void ApplyMeshDisplacer(const nxFile& meshDisplacer, nxScene& scene);
