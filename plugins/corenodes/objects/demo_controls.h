// DemoControls: a control panel whose drivers (sun, atmosphere, clouds, terrain) push their
// values into parameters of other nodes of the project, named on its configuration tab.
#pragma once

#include <memory>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_hint.h"
#include "plugins/corenodes/objects/param_coupling.h"

// Runs on the main thread like every node-tree operation. A push happens only when a driver
// changes; changing the configuration only updates which drivers are enabled.
class DemoControls : public nxBase {
 public:
  DemoControls();
  ~DemoControls() override;

  void OnParamChanged(int index, nxBase* changer) override;
  // Enables the drivers whose target nodes are configured.
  void UpdateAllDriverStates();

  double sunlight_elevation = 0.0;
  double sunlight_heading = 0.0;
  unsigned char atmosphere = 1;
  unsigned char cloud_1 = 1;
  unsigned char cloud_2 = 1;
  unsigned char cloud_3 = 1;
  double cloud_coverage = 0.4;
  double cloud_base_altitude = 4500.0;
  double cloud_depth = 500.0;
  unsigned char terrain = 1;
  double terrain_displacement_amplitude = 5000.0;

  nxString cfg_node_sunlight;
  nxString cfg_node_atmosphere;
  nxString cfg_node_cloud_1;
  nxString cfg_node_cloud_2;
  nxString cfg_node_cloud_3;
  nxString cfg_node_cloud_coverage;
  nxString cfg_param_cloud_coverage;
  double cfg_cloud_1_altitude_offset = 0.0;
  double cfg_cloud_2_altitude_offset = 0.0;
  double cfg_cloud_3_altitude_offset = 0.0;
  double cfg_cloud_1_depth_factor = 1.0;
  double cfg_cloud_2_depth_factor = 1.0;
  double cfg_cloud_3_depth_factor = 1.0;
  nxString cfg_node_terrain_object;
  nxString cfg_param_terrain_enable;
  nxString cfg_node_terrain_shader;
  nxString cfg_param_terrain_altitude;

 private:
  template <class T>
  void Push(ParamCouplingMap<T>& map, const void* driver);

  nxDoubleHint elevationHint_;
  nxDoubleHint headingHint_;
  nxDoubleHint coverageHint_;
  nxDoubleHint altitudeHint_;
  nxDoubleHint depthHint_;
  // The block of cloud parameters, both ends included.
  int32_t firstCloudParam = 0;
  int32_t lastCloudParam = 0;
  std::unique_ptr<ParamCouplingMap<double>> doubleCouplings_;
  std::unique_ptr<ParamCouplingMap<unsigned char>> boolCouplings_;
  bool pushing_ = false;
};

nxBase* DemoControls_create();
void DemoControls_destroy(nxBase* node);
