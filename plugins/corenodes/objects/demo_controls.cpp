// DemoControls: parameters, couplings, the push of a changed driver and the drivers' states.
#include "plugins/corenodes/objects/demo_controls.h"

#include <initializer_list>

#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Drives parameters of other nodes from one panel of sliders and switches. The constructor
// declares the controls and the cfg_ entries that say which nodes they reach, then couples each
// driving member to its targets in a map for doubles or one for booleans. When a parameter
// changes, OnParamChanged looks its member up in the map of its type and Push writes the value to
// each target found. A changed cfg_ entry is no driver, so it pushes nothing itself; it only
// refreshes which controls are enabled.
struct HintSetting {
  const char* name;
  double value;
};

void Configure(nxDoubleHint& hint, std::initializer_list<HintSetting> settings) {
  for (const HintSetting& s : settings) hint.SetParam(s.name, s.value, nxWhoSystem, true);
}

}  // namespace

DemoControls::DemoControls()
    : doubleCouplings_(std::make_unique<ParamCouplingMap<double>>()),
      boolCouplings_(std::make_unique<ParamCouplingMap<unsigned char>>()) {
  DeclareTrue(nxString("is_demo_related"));
  Configure(elevationHint_, {{"min_value", -5.0}, {"max_value", 90.0}, {"focus_power", 2.0}});
  Configure(headingHint_, {{"min_value", -180.0}, {"max_value", 180.0}});
  Configure(coverageHint_, {{"max_value", 1.6}});
  Configure(altitudeHint_, {{"max_value", 30000.0}, {"focus_power", 3.321}});
  Configure(depthHint_, {{"max_value", 30000.0}, {"focus_power", 3.321}});

  GuiTab("Demo Controls", "main_tab");
  Gui(kNxGuiBeginLabelGroup);
  Gui(kNxGuiSeparator);
  Param(sunlight_elevation, "sunlight_elevation", 0.0, &elevationHint_);
  Param(sunlight_heading, "sunlight_heading", 0.0, &headingHint_);
  Gui(kNxGuiSeparator);
  Param(atmosphere, "atmosphere", 1);
  Gui(kNxGuiSeparator);
  Param(cloud_1, "cloud_1", 1);
  Gui(kNxGuiSameRowShared);
  Param(cloud_2, "cloud_2", 1);
  Gui(kNxGuiSameRowShared);
  Param(cloud_3, "cloud_3", 1);
  Param(cloud_coverage, "cloud_coverage", 0.4, &coverageHint_);
  // The index has to be taken straight after its Param call, before another entry is added.
  // Everything declared from here to lastCloudParam is enabled and disabled as one block, so a
  // control placed in between joins it.
  firstCloudParam = NumParams() - 1;
  SetParamDisplayName(NumParams() - 1, "Coverage");
  Param(cloud_base_altitude, "cloud_base_altitude", 4500.0, &altitudeHint_);
  SetParamDisplayName(NumParams() - 1, "Base altitude");
  Param(cloud_depth, "cloud_depth", 500.0, &depthHint_);
  lastCloudParam = NumParams() - 1;
  SetParamDisplayName(NumParams() - 1, "Depth (height above base)");
  Gui(kNxGuiSeparator);
  Param(terrain, "terrain", 1);
  // Shares the hint of cloud_depth, so a change to that hint's range or focus power reaches both
  // sliders.
  Param(terrain_displacement_amplitude, "terrain_displacement_amplitude", 5000.0, &depthHint_);
  SetParamDisplayName(NumParams() - 1, "Amplitude");
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  GuiTab("Config", "config_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(cfg_node_sunlight, "cfg_node_sunlight", nxString("/Sunlight 01"));
  Param(cfg_node_atmosphere, "cfg_node_atmosphere", nxString("/Atmosphere 01"));
  Param(cfg_node_cloud_1, "cfg_node_cloud_1", nxString());
  Param(cfg_node_cloud_2, "cfg_node_cloud_2", nxString());
  Param(cfg_node_cloud_3, "cfg_node_cloud_3", nxString());
  Param(cfg_node_cloud_coverage, "cfg_node_cloud_coverage", nxString());
  Param(cfg_param_cloud_coverage, "cfg_param_cloud_coverage", nxString("easycloud_coverage"));
  Param(cfg_cloud_1_altitude_offset, "cfg_cloud_1_altitude_offset", 0.0);
  Param(cfg_cloud_2_altitude_offset, "cfg_cloud_2_altitude_offset", 0.0);
  Param(cfg_cloud_3_altitude_offset, "cfg_cloud_3_altitude_offset", 0.0);
  Param(cfg_cloud_1_depth_factor, "cfg_cloud_1_depth_factor", 1.0);
  Param(cfg_cloud_2_depth_factor, "cfg_cloud_2_depth_factor", 1.0);
  Param(cfg_cloud_3_depth_factor, "cfg_cloud_3_depth_factor", 1.0);
  Param(cfg_node_terrain_object, "cfg_node_terrain_object", nxString("/Planet 01"));
  Param(cfg_param_terrain_enable, "cfg_param_terrain_enable", nxString("render_surface"));
  Param(cfg_node_terrain_shader, "cfg_node_terrain_shader", nxString("/Fractal terrain 01"));
  Param(cfg_param_terrain_altitude, "cfg_param_terrain_altitude",
        nxString("displacement_amplitude"));
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  // Drivers are later found by the address of their member, and the couplings point at the cfg_
  // members instead of copying them. This object therefore has to stay where it was built.
  ParamCouplingMap<double>& d = *doubleCouplings_;
  ParamCouplingMap<unsigned char>& b = *boolCouplings_;
  d.Add(sunlight_heading, SlaveParam(&cfg_node_sunlight, "heading"));
  d.Add(sunlight_elevation, SlaveParam(&cfg_node_sunlight, "elevation"));
  b.Add(atmosphere, SlaveParam(&cfg_node_atmosphere, "enable"));
  b.Add(cloud_1, SlaveParam(&cfg_node_cloud_1, "enable"));
  b.Add(cloud_2, SlaveParam(&cfg_node_cloud_2, "enable"));
  b.Add(cloud_3, SlaveParam(&cfg_node_cloud_3, "enable"));
  // Here the target's parameter name also comes from a cfg_ entry, so the user can redirect the
  // control to another parameter as well as to another node.
  d.Add(cloud_coverage,
        SlaveParam(&cfg_node_cloud_coverage, nxString(), &cfg_param_cloud_coverage));
  // One driver may have several targets. A base altitude of 4500 with an offset of 1000 for the
  // second cloud sends 5500 to that node, while the others get 4500 plus their own offsets.
  d.Add(cloud_base_altitude, SlaveParam(&cfg_node_cloud_1, "cloud_base_altitude"), nullptr,
        &cfg_cloud_1_altitude_offset);
  d.Add(cloud_base_altitude, SlaveParam(&cfg_node_cloud_2, "cloud_base_altitude"), nullptr,
        &cfg_cloud_2_altitude_offset);
  d.Add(cloud_base_altitude, SlaveParam(&cfg_node_cloud_3, "cloud_base_altitude"), nullptr,
        &cfg_cloud_3_altitude_offset);
  d.Add(cloud_depth, SlaveParam(&cfg_node_cloud_1, "cloud_depth"), &cfg_cloud_1_depth_factor);
  d.Add(cloud_depth, SlaveParam(&cfg_node_cloud_2, "cloud_depth"), &cfg_cloud_2_depth_factor);
  d.Add(cloud_depth, SlaveParam(&cfg_node_cloud_3, "cloud_depth"), &cfg_cloud_3_depth_factor);
  b.Add(terrain, SlaveParam(&cfg_node_terrain_object, nxString(), &cfg_param_terrain_enable));
  d.Add(terrain_displacement_amplitude,
        SlaveParam(&cfg_node_terrain_shader, nxString(), &cfg_param_terrain_altitude));

  // Has to come last: it addresses controls by name and by the cloud index range, both of which
  // exist only once the declarations above have run.
  UpdateAllDriverStates();
}

DemoControls::~DemoControls() = default;

namespace {

// The value a coupling hands its target: the driver, times the factor, plus the offset.
double CoupledValue(const ParamCoupling<double>& c, double driver) {
  // The factor applies before the offset: driver 500, factor 2 and offset 100 give 1100, not 1200.
  // Both are read through pointers at push time, so an edited factor or offset counts from the
  // driver's next change.
  double value = driver;
  if (c.factor) value *= *c.factor;
  if (c.offset) value += *c.offset;
  return value;
}

// Boolean couplings carry neither factor nor offset.
unsigned char CoupledValue(const ParamCoupling<unsigned char>&, unsigned char driver) {
  return driver;
}

}  // namespace

template <class T>
void DemoControls::Push(ParamCouplingMap<T>& map, const void* driver) {
  // The cast is valid only if the driver really is a T, which the caller ensures by choosing the
  // map from the parameter's type. Copying the value first gives all targets the same number, even
  // if one target's reaction changes the driver during the loop.
  const T value = *static_cast<const T*>(driver);
  // A parameter without couplings yields an empty range, and nothing is pushed.
  auto range = map.Find(driver);
  for (auto it = range.first; it != range.second; ++it) {
    ParamCoupling<T>& coupling = it->second;
    coupling.slave.Refresh();
    nxBase* target = NodeByPath(coupling.slave.nodePath);
    // A path that finds no node skips this target only; the remaining ones still get their value.
    if (!target) continue;
    // Forced, so the target's reactions run even when it holds the value already; a missing or
    // wrong-typed parameter is the target's own warning.
    const T pushed = CoupledValue(coupling, value);
    target->SetParam(coupling.slave.paramName.Str(), pushed, this, true);
  }
}

void DemoControls::OnParamChanged(int index, nxBase* changer) {
  nxBase::OnParamChanged(index, changer);
  const void* member = ParamPtr(index);
  const nxParamType type = ParamType(index);
  // A coupling that leads back to this node, directly or through another panel, would push
  // forever; the change it makes here is kept but pushes nothing further.
  if (member && !pushing_) {
    // The destructor clears the flag on every way out, including an exception thrown from a
    // target's SetParam. Left set, it would keep the panel from ever pushing again.
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{pushing_};
    pushing_ = true;
    if (type == kNxParamDouble)
      Push(*doubleCouplings_, member);
    else if (type == kNxParamBool)
      Push(*boolCouplings_, member);
  }
  // Stands outside the guard, so a cfg_ entry changed during a push still updates the controls.
  // The test goes by name: a new configuration entry needs the prefix to be noticed here.
  if (ParamName(index).BeginsWith(nxString("cfg_"), true)) UpdateAllDriverStates();
}

void DemoControls::UpdateAllDriverStates() {
  // Only the length of the path is tested, so a path that names no existing node still enables its
  // control.
  SetParamGuiEnabled("atmosphere", cfg_node_atmosphere.Length() > 0);
  SetParamGuiEnabled("cloud_1", cfg_node_cloud_1.Length() > 0);
  SetParamGuiEnabled("cloud_2", cfg_node_cloud_2.Length() > 0);
  SetParamGuiEnabled("cloud_3", cfg_node_cloud_3.Length() > 0);
  for (int i = firstCloudParam; i <= lastCloudParam; ++i)
    SetParamGuiEnabled(i, cfg_node_cloud_1.Length() > 0);
  // Must follow the loop, which also covers cloud_coverage and would enable it again. This step
  // only disables, so coverage needs the first cloud's node, its own node and its parameter name
  // all filled in.
  if (cfg_node_cloud_coverage.Length() == 0 || cfg_param_cloud_coverage.Length() == 0)
    SetParamGuiEnabled("cloud_coverage", false);
}

nxBase* DemoControls_create() { return CreateNode<DemoControls>(); }
void DemoControls_destroy(nxBase* node) { DestroyNode(node); }
