// Unrolling animated Euler angles so that interpolation between keys takes the shorter way.
#pragma once

class nxBase;

// Each key of each component of the parameter's animation (degrees) is moved by whole turns
// until it lies within 180 degrees of the key before it, as adjusted. A difference of exactly
// 180 stays. Keys change in place; nothing is notified. Nothing happens for a parameter
// without keys. Main thread: it changes the node's animation.
void nxUnrollEulerParam(nxBase* node, int index);
