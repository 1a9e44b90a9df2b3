// Processor counts: the detected count, the user's preferred count and a final override.
#pragma once

// Settled on the main thread at start-up; read from anywhere afterwards.
void nxSetPreferredNumCores(bool enabled, int count);
void nxSetFinalOverrideNumCores(bool enabled, int count);

// Hardware threads the platform reports, asked once and cached; `detected` gets the result.
int nxDetectedNumCores(bool& detected);
int nxDetectedNumCores();

// Final override when set, else the preferred count when set, else the detected count.
int nxNumCoresToUse(bool& known);
int nxNumCoresToUse();
