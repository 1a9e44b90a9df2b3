// nxRenderStateSetup: what a render hands to its render states: its scene and the settings the
// states, their thread contexts and the ray-trace core read.
#pragma once

#include <cstdint>

class nxScene;
class nxView;
class nxBucketRender;
class nxEmbreeRenderData;

// Owned by the render, which keeps it up to date between passes; during a pass every render
// thread only reads it. States made without one read the defaults below (a stand-alone state).
struct nxRenderStateSetup {
  nxScene* scene = nullptr;
  const nxView* view = nullptr;  // the render's working view; may be null
  int renderContext = 0;
  int workerCount = 1;  // at least 1

  // Developer controls.
  bool optimiseAtmoDirectLighting = false;
  float atmoDirectLightQuality = 1.0f;
  bool optimiseCloudDirectLighting = false;
  float cloudDirectLightQuality = 1.0f;
  bool forceOldVoxelScatter = false;
  float directLightSampleMultiplier = 1.0f;
  bool qualityPerPixel = false;
  bool enablePathTracing = false;
  // Bump mapping by ray depth, high then low detail for each of primary, secondary, tertiary
  // and deeper rays.
  bool bumpMap[8] = {true, true, true, false, false, false, false, false};

  // GI settings.
  bool optimiseVoxelScattering = false;
  float voxelScatterQuality = 1.0f;
  int cloudGIQualityPreset = 0;
  int cloudGIMaxRayDepth = 1;

  // Pixel sampler.
  int antiAliasing = 4;
  int firstSamplingLevel = 1;

  // Subdivision cache and subdivision settings.
  int subdivCacheMiB = 0;
  bool subdivCachePreallocate = false;
  bool stabiliseRayDetailInMotion = false;
  int rayDetailStabilisation = 0;

  // Render switches read per trace.
  bool pathTracing = false;      // the render's own path-tracing switch
  bool inPrePass = false;        // the GI pre-pass is running
  int prePassSupersampling = 1;  // 9 with "supersample_prepass", else 1
  int giBlurRadius = 1;          // max(1, integer part of "GI_blur_radius")
  // Surface details of the GI settings ("GI_surface_details", "GI_surface_details_method" and
  // their "PT_" forms for path-traced renders).
  bool giSurfaceDetails = false;
  int giSurfaceDetailsMethod = 1;
  bool ptGISurfaceDetails = false;
  int ptGISurfaceDetailsMethod = 1;
  const nxEmbreeRenderData* embree = nullptr;   // null: no embree scene
  bool tracesAllPrimaryRays = false;            // camera rays see every visible group
  bool rayTracesNotForcedDisplacement = false;  // camera rays see groups not forced to displace
  bool pathTracerSkyForEscapedRays = true;      // for states whose render has no path tracer
  // The render layer's "near_clipping_distance" and "far_clipping_distance" for camera rays'
  // atmosphere; 0 and 1e16 without a layer.
  double nearClip = 0.0;
  double farClip = 1e16;

  // The bucket renderer's pause and abort requests, asked by long-running shaders.
  bool (*bucketPausingOrAborting)(const nxBucketRender*) = nullptr;
  // Whether the bucket renderer is working on a bucket (task kind 1) rather than a pre-pass block.
  bool (*bucketWorkingOnBucket)(const nxBucketRender*) = nullptr;
};
