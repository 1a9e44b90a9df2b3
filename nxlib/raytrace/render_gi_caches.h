// nxRenderGICaches: the render-wide light trees, irradiance caches and sky-direction cache.
#pragma once

#include <memory>
#include <vector>

#include "nxlib/foundation/vector.h"
#include "nxlib/raytrace/irradiance_cache.h"
#include "nxlib/raytrace/light_tree.h"
#include "nxlib/raytrace/sky_direction_cache.h"

class nxRenderState;

// Owned by the render state that created it; its copies share it. The caches lock themselves,
// so all workers of a render use them at once; the holder itself changes only at set-up.
class nxRenderGICaches {
 public:
  // Every cache covers -1e8 to 1e8 on each axis.
  static constexpr double kBoxMin = -1e8;
  static constexpr double kBoxSize = 2e8;

  nxRenderGICaches();
  ~nxRenderGICaches();
  nxRenderGICaches(const nxRenderGICaches&) = delete;
  nxRenderGICaches& operator=(const nxRenderGICaches&) = delete;

  // The next value of the library-wide counter; a final pass after a GI pre-pass takes a new one.
  static int NextIdentifier();

  nxIrradianceCache* PrimaryCache(nxRenderState& state);
  nxIrradianceCache* AforCache(nxRenderState& state);
  nxIrradianceCache* AremCache(nxRenderState& state);
  // Null until created.
  nxIrradianceCache* ExistingAforCache() const { return aforCache_.get(); }
  nxIrradianceCache* ExistingAremCache() const { return aremCache_.get(); }
  void CreateLightTrees();
  // Resizes the list to n entries and creates the missing trees.
  void InitLightTrees(nxRenderState& state, int n);
  // Puts tree at entry i, growing the list where needed (new entries empty).
  void SetLightTree(int i, std::unique_ptr<nxLightTree> tree);
  void SetUp(nxRenderState& state, int n);
  // Replaces any earlier one.
  void CreateSkyDirectionCache();

  nxSkyDirectionCache* SkyDirectionCache() const { return skyDirectionCache.get(); }
  int NumLightTrees() const { return lightTrees ? static_cast<int>(lightTrees->size()) : 0; }
  nxLightTree* LightTree(int i) const { return (*lightTrees)[static_cast<size_t>(i)].get(); }
  bool HasLightTreeList() const { return lightTrees != nullptr; }

  int numLights = 0;
  std::unique_ptr<nxSkyDirectionCache> skyDirectionCache;
  int identifier = 0;

 private:
  std::unique_ptr<std::vector<std::unique_ptr<nxLightTree>>> lightTrees;
  std::unique_ptr<nxIrradianceCache> primaryCache_;
  std::unique_ptr<nxIrradianceCache> aforCache_;
  std::unique_ptr<nxIrradianceCache> aremCache_;
};
