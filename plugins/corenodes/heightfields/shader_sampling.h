// Sampling a shader's displacement over a heightfield's grid: the placement of the grid in the
// X-Z plane and the per-sample call with the shading interface backed up around it.
#pragma once

#include "nxlib/foundation/string.h"
#include "nxlib/foundation/vector.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shader.h"

// Where the grid's first sample lies: position when lowerLeft is on, else (0, 0); centred on
// position when centre is on, by the node's reported scale and its own size.
struct HfGridStart {
  double x = 0.0;
  double z = 0.0;
};
HfGridStart HfPlaceGrid(const nxHeightfield& node, bool centre, bool lowerLeft,
                        const nx2Vector& position);

// Declares the two switches of the grid's placement side by side, as one choice of two.
void HfDeclarePlacementSwitches(nxBase& node, unsigned char& centre, unsigned char& lowerLeft);

// A shader refused for reading the node that samples it: `refused` for the last lookup, and
// the shader last reported, so that evaluations retried in one loop say it once.
struct HfLoopRefusal {
  bool refused = false;
  const nxBase* reported = nullptr;  // compared only, never followed
};

// The link's shader found by path from the node; null when the text is empty, names no node
// or a node that is not a shader. Null with `refused` set, and an "ERROR: " line, for a shader
// that takes its input from the node, directly or through other nodes.
nxShader* HfFindShader(const nxBase& node, const nxString& linkText, HfLoopRefusal& refusal);

// Fills every sample of the node's own grid with the height of the displaced point (x, 0, z),
// divided by the guarded zScale; column i at x = start.x + i * xs (by repeated addition), row j
// at z = start.z + j * ys. Progress text at 0 and row / rows before each row; false when the
// report asks to stop (the rows done stay). Exceptions of the shader pass on, with the shading
// interface restored.
bool HfSampleShader(nxHeightfield& node, nxShader& shader, const HfGridStart& start, double xs,
                    double ys, double zScale, unsigned int& progressId, const nxString& text);
