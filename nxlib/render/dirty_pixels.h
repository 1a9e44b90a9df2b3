// Dirty pixels of a render target: the rectangles the bucket renderers changed since the last
// fetch, or the whole image after the post effects, converted into the 8-bit display images.
#pragma once

class nxMersenneTwister;
class nxRenderTaskQueue;
class nxRenderTarget;

// Rectangles are inclusive; each out-parameter may be null. (0, 0, -1, -1) when nothing is dirty.

// Processed pixels first, else the buckets; then no update is needed.
bool nxGetDirtyPixels(nxRenderTaskQueue& queue, nxRenderTarget& target, nxMersenneTwister& rand,
                      int* x0, int* y0, int* x1, int* y1);
// The union of the rectangles of every bucket renderer on the target, under the render lock.
bool nxGetDirtyPixelsInBuckets(nxRenderTaskQueue& queue, nxRenderTarget& target, int* x0, int* y0,
                               int* x1, int* y1);
// The whole extent of float image 0, each float image converted into the byte image of its index
// with dithering from rand.
bool nxGetDirtyProcessedPixels(nxRenderTaskQueue& queue, nxRenderTarget& target,
                               nxMersenneTwister& rand, int* x0, int* y0, int* x1, int* y1);
void nxResetDirtyPixels(nxRenderTaskQueue& queue, nxRenderTarget& target);
bool nxIsUpdateNeeded(nxRenderTaskQueue& queue, const nxRenderTarget& target);
