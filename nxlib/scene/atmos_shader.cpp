// nxAtmosShader: an atmosphere shader used directly shades through its own atmosphere list.
#include "nxlib/scene/atmos_shader.h"

#include "nxlib/raytrace/atmos_list.h"
#include "nxlib/scene/shading_interface.h"

bool nxAtmosShader::Shade(nxShadingInterface& si) { return CachedAtmosList()->Shade(si); }
