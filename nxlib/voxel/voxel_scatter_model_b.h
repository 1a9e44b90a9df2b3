// nxVoxelScatterModelB: the link between the scatter model with its guard and the model used.
#pragma once

#include "nxlib/voxel/voxel_scatter_model_a.h"

class nxVoxelScatterModelB : public nxVoxelScatterModelA {};
