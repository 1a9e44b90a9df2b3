// The MOLA map shader: displaces a sphere-like surface by Mars topography tiles, read on first
// use into a small per-node cache.
#pragma once

#include <memory>
#include <mutex>

#include "nxlib/foundation/string.h"
#include "nxlib/image/image.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_hint.h"
#include "nxlib/scene/shader.h"

// One tile of a data set: its cache index, file name and bounds in degrees (longitude east
// 0..360).
struct MOLATile {
  int index = 0;
  const char* name = "";
  double south = 0.0, west = 0.0, north = 0.0, east = 0.0;
};

// Render threads call Displace and Shade at once: the node's mutex is held for the whole lookup
// (tile choice, loading, sampling and the mask), and for every access to the cache.
class MOLAMapShader : public nxSurfaceShader {
 public:
  using TileFunction = bool (*)(double latitude, double longitude, MOLATile& tile);
  static constexpr int kCacheSlots = 16;

  MOLAMapShader();
  ~MOLAMapShader() override;

  bool OnCreate() override { return true; }
  bool OnFirstCreate() override { return true; }
  void OnParamChanged(int index, nxBase* changer) override;
  bool Displace(nxShadingInterface& si) override;
  bool Shade(nxShadingInterface& si) override;
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }

  // The tile functions of the four data sets; false where the data set has no tile.
  static bool WhichTile016(double latitude, double longitude, MOLATile& tile);
  static bool WhichTile032(double latitude, double longitude, MOLATile& tile);
  static bool WhichTile064(double latitude, double longitude, MOLATile& tile);
  static bool WhichTile128(double latitude, double longitude, MOLATile& tile);

  // --- Parameters, in declaration order
  nxFileForRead imageFilename;
  int dataSet = 2;
  unsigned char flipEW = 0;
  unsigned char flipSN = 0;
  unsigned char positionCenter = 0;
  unsigned char positionLowerLeft = 1;
  nxVector position;
  nx2Vector size{1.0, 1.0};
  double heightMultiplier = 1.0;
  unsigned char smoothInterpolation = 1;
  double borderBlending = 0.0;
  unsigned char blendByShader = 0;
  nxShaderLink blendingShader;
  unsigned char invertBlendShader = 0;

 private:
  // The shared lookup: the height (displace) or colour (shade) and the weight colour; 0 when
  // the shader cannot work here. Takes the mutex.
  int CriticalSection(nxShadingInterface& si, bool displace, double& height, nxFCol& colour,
                      nxFCol& weight);
  // Makes the tile at a cache index available; called with the mutex held.
  int GetImage(int index, const char* fileName);
  // Drops every tile and sets the tile function from "data_set"; called with the mutex held.
  void ResetCache();

  nxIntHint dataSetMenu_;
  std::mutex lock_;  // guards everything below
  std::unique_ptr<nxImage> tiles_[kCacheSlots];
  bool tried_[kCacheSlots] = {};
  int loaded_ = 0;
  int ring_[kCacheSlots] = {};
  int head_ = 0;
  TileFunction whichTile_ = WhichTile064;
  MOLATile lastTile_;
};

nxBase* MOLAMapShader_create();
void MOLAMapShader_destroy(nxBase* node);
