// Mesh clean-up of a scene's own triangle mesh: welding points, unifying attributes at shared
// points, deleting duplicate or invalid triangles and unused elements.
#pragma once

class nxScene;

// Welds points within 1e-5 (relative and absolute) of a kept point, then drops unused points.
void nxMergeDuplicatePoints(nxScene& scene, bool verbose);
// At each point, unifies nearly equal normals and texture vertices of the corners sharing it,
// then drops unused normals and texture vertices.
void nxMergeDuplicateAttributesAtSharedPoints(nxScene& scene, bool verbose);
// The same for normals only.
void nxMergeDuplicateNormalsAtSharedPoints(nxScene& scene, bool verbose);
// Drops exact duplicates (all index fields and the material) and triangles with a point index 0,
// beyond the points or repeated; the rest keep their order.
void nxDeleteDuplicateOrInvalidTriangles(nxScene& scene, bool verbose);
