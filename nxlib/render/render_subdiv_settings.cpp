// The subdivision settings node: parameters, the core-dependent cache size and the detail values
// it takes over from the render node.
#include "nxlib/render/render_subdiv_settings.h"

#include <algorithm>
#include <cmath>

#include "nxlib/foundation/cores.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

// OnCreate looks these names up both on this node and on the render node, so a name has to match
// on both sides. It reads a value that is not a bool as a double, so an int parameter listed here
// would be misread.
constexpr const char* kDetailValueNames[] = {"microvertex_jittering", "detail_jittering",
                                             "detail_blending", "displacement_filter"};

// floor((c * 250 + 150) / 200 + 0.5) in single precision.
int CacheSteps(int c) {
  return static_cast<int>(std::floor((static_cast<float>(c) * 250.0f + 150.0f) / 200.0f + 0.5f));
}

}  // namespace

// The core count is clamped to 1..64 and the result is a multiple of 200. For 8 cores 2150 / 200 +
// 0.5 = 11.25 gives 11 steps and 2200 Mb; 64 cores or more give 81 steps and 16200 Mb.
int nxRenderSubdivSettings::DefaultCacheSizeMb(int cores) {
  return 200 * CacheSteps(std::min(64, std::max(1, cores)));
}

// There is no upper clamp here: up to 64 cores the top is twice the default (4400 Mb for 8 cores),
// beyond that it keeps growing while the default stays.
int nxRenderSubdivSettings::CacheSizeRangeMaxMb(int cores) {
  return CacheSteps(std::max(1, cores)) * 400;
}

nxRenderSubdivSettings::nxRenderSubdivSettings() {
  const int cores = nxNumCoresToUse();
  const int defaultSize = DefaultCacheSizeMb(cores);
  stabilisationHint_.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  stabilisationHint_.SetParam("min_value", 1, nxWhoSystem, true);
  stabilisationHint_.SetParam("max_value", 8, nxWhoSystem, true);
  cacheSizeHint_.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  cacheSizeHint_.SetParam("min_value", defaultSize / 4, nxWhoSystem, true);
  cacheSizeHint_.SetParam("max_value", CacheSizeRangeMaxMb(cores), nxWhoSystem, true);

  Gui(kNxGuiSeparator);
  Param(fully_adaptive, "fully_adaptive", 1);
  Gui(kNxGuiSameRowShared);
  Param(microvertex_jittering, "microvertex_jittering", 1);
  Param(force_all_edges, "force_all_edges", 0);
  Gui(kNxGuiSameRowShared);
  Param(detail_jittering, "detail_jittering", 1);
  Gui(kNxGuiHorizontalSpacer);
  Param(detail_blending, "detail_blending", 0.0);
  Param(displacement_filter, "displacement_filter", 1.0);
  Gui(kNxGuiSeparator);
  Param(jitter_shading_points, "jitter_shading_points", 1);
  SetParamDisplayName(NumParams() - 1, "Jitter shading points on visible micropolygons");
  Gui(kNxGuiSeparator);
  Param(ray_detail_multiplier, "ray_detail_multiplier", 0.25);
  Param(stabilise_ray_detail_in_motion, "stabilise_ray_detail_in_motion", 0);
  Gui(kNxGuiIndent);
  Param(ray_detail_stabilisation, "ray_detail_stabilisation", 3, &stabilisationHint_);
  SetParamDisplayName(NumParams() - 1, "Amount of stabilisation");
  Gui(kNxGuiUnindent);
  Gui(kNxGuiHorizontalSpacer);
  Param(override_size_of_subdiv_cache, "override_size_of_subdiv_cache", 0);
  Gui(kNxGuiIndent);
  Param(size_of_subdiv_cache_in_Mb, "size_of_subdiv_cache_in_Mb", defaultSize, &cacheSizeHint_);
  // NumParams() - 1 is the parameter registered last, so this call must directly follow its Param.
  // Both cache parameters start disabled to match the override's default of 0.
  SetParamGuiEnabled(NumParams() - 1, false);
  Param(preallocate_subdiv_cache, "preallocate_subdiv_cache", 0);
  SetParamGuiEnabled(NumParams() - 1, false);
  Gui(kNxGuiUnindent);
  AddGuiAction(std::vector<nxString>{"override_size_of_subdiv_cache"},
               std::vector<nxString>{"size_of_subdiv_cache_in_Mb", "preallocate_subdiv_cache"},
               kNxGuiActionBoolEnableDisable);
}

nxRenderSubdivSettings::~nxRenderSubdivSettings() = default;

// The parameter is recognised by the address of its storage, so the order of registration does not
// matter. The flag only goes from 0 to 1 here, whoever the changer is.
void nxRenderSubdivSettings::OnParamChanged(int index, nxBase* changer) {
  const void* m = ParamPtr(index);
  if (!hasOwnDetailValues && (m == &microvertex_jittering || m == &detail_jittering ||
                              m == &detail_blending || m == &displacement_filter))
    hasOwnDetailValues = 1;
  nxBase::OnParamChanged(index, changer);
}

bool nxRenderSubdivSettings::OnFirstCreate() { return nxBase::OnFirstCreate(); }

bool nxRenderSubdivSettings::OnCreate() {
  nxBase::OnCreate();
  nxWarnIfNotOnlySettingsNodeOfRender(*this);
  if (nxHasRenderNodeParent(*this) && !hasOwnDetailValues) {
    // Set together with the takeover, so that a later OnCreate does not replace the values with
    // the render node's again.
    hasOwnDetailValues = 1;
    nxBase* parent = Parent();
    for (const char* name : kDetailValueNames) {
      int index = 0;
      FindParam(index, name);
      if (ParamType(index) == kNxParamBool) {
        // Starts as the node's own value, which is written back unchanged if GetParam does not
        // overwrite it.
        unsigned char value = *static_cast<unsigned char*>(ParamPtr(index));
        parent->GetParam(name, value, this);
        SetParam(index, value, this, true);
      } else {
        double value = *static_cast<double*>(ParamPtr(index));
        parent->GetParam(name, value, this);
        SetParam(index, value, this, true);
      }
    }
  }
  return true;
}
