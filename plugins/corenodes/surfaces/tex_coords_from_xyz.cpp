// Pt set to P after the main input's displacement, and left so.
#include "plugins/corenodes/surfaces/tex_coords_from_xyz.h"

#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

bool TexCoordsFromXYZ::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (IsEnabled()) si.Pt() = si.P();
  return true;
}

bool TexCoordsFromXYZ::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxBase* TexCoordsFromXYZ_create() { return CreateNode<TexCoordsFromXYZ>(); }
void TexCoordsFromXYZ_destroy(nxBase* node) { DestroyNode(node); }
