// The sampling of the in-bucket surface-detail pass: the inner ring of the radius at sub-pixel
// resolution.
#pragma once

struct nxBucketSurfaceDetailRing {
  bool runs = false;         // a negative radius skips the pass
  float radius = 0.0f;       // pixels: the settings' radius, at most 2
  float scale = 1.0f;        // sub-pixels per pixel, the operators' view scale
  float outerRadius = 0.0f;  // sub-pixels
  int step = 1;              // between the sub-pixels sampled
};

// For aa sub-pixels per pixel along each axis and the settings' radius in pixels.
nxBucketSurfaceDetailRing nxBucketSurfaceDetailRingFor(int aa, float radius);
