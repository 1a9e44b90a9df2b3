// The tables and curve of standard sub-region sampling.
#pragma once

#include "nxlib/foundation/vector.h"

// Edge length in sub-pixels of the first-sampling blocks: 32, 16, 8, 4, 2, 1 for levels -2 to 3,
// 64 for any other level.
int nxFirstSampleSpacing(int level);

// The contrast measure of a colour (exposure applied): the newer curve saturates each channel
// towards 1.6 before the luminance, the legacy one takes the luminance's magnitude to the 0.4.
double nxContrastCurve(const nxFCol& colour, bool newCurve);
