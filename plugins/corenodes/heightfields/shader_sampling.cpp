// The placement and the sampling loop shared by heightfield generate and from shader.
#include "plugins/corenodes/heightfields/shader_sampling.h"

#include "lvlib/app/planet_lookup.h"
#include "nxlib/nodes/report.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/heightfields/heightfield_operator.h"

void HfDeclarePlacementSwitches(nxBase& node, unsigned char& centre, unsigned char& lowerLeft) {
  node.Gui(kNxGuiBeginBoolGroup);
  node.Param(centre, "position_center", 0);
  for (int i = 0; i < 4; ++i) node.Gui(kNxGuiIndent);
  node.Gui(kNxGuiSameRow);
  node.Param(lowerLeft, "position_lower_left", 1);
  node.Gui(kNxGuiEndBoolGroup);
  for (int i = 0; i < 4; ++i) node.Gui(kNxGuiUnindent);
}

HfGridStart HfPlaceGrid(const nxHeightfield& node, bool centre, bool lowerLeft,
                        const nx2Vector& position) {
  HfGridStart s;
  if (lowerLeft) {
    s.x = position.x;
    s.z = position.y;
  }
  if (centre) {
    s.x = position.x - node.HfXScale() * node.HfXSize() * 0.5;
    s.z = position.y - node.HfYScale() * node.HfYSize() * 0.5;
  }
  return s;
}

nxShader* HfFindShader(const nxBase& node, const nxString& linkText, HfLoopRefusal& refusal) {
  refusal.refused = false;
  nxBase* found = linkText.Length() == 0 ? nullptr : node.NodeByPath(linkText);
  if (!found || !found->IsTrue("is_shader")) {
    refusal.reported = nullptr;
    return nullptr;
  }
  // The text outlives a link refused for closing a loop (and one read before its target was
  // made never met the test), so the loop is looked for here: sampling a shader that reads this
  // node evaluates the node again, without end.
  if (found == &node || node.IsLinkedTo(found)) {
    if (refusal.reported != found)
      nxError(node.Name() + " cannot sample " + found->Name() +
              " because this would cause a circular path in the node network.");
    refusal.refused = true;
    refusal.reported = found;
    return nullptr;
  }
  refusal.reported = nullptr;
  return dynamic_cast<nxShader*>(found);
}

bool HfSampleShader(nxHeightfield& node, nxShader& shader, const HfGridStart& start, double xs,
                    double ys, double zScale, unsigned int& progressId, const nxString& text) {
  // Geo-referenced shaders look the planet up at every sample outside a render.
  const apPlanetLookupOnce planetOnce(&node);
  nxShadingState state;
  nxShadingInterface& si = state.ShadingInterface();
  const double divisor = HfGuardedDivisor(zScale);
  const int w = node.Width();
  const int h = node.Height();
  node.ReportProgress(progressId, text, 0.0f, -1.0f);
  double z = start.z;
  for (int j = 0; j < h; ++j, z += ys) {
    if (!node.ReportProgress(progressId, text, static_cast<float>(j) / h, -1.0f)) return false;
    float* out = &node.Pixel(0, j);
    double x = start.x;
    for (int i = 0; i < w; ++i, x += xs) {
      double height = 0.0;
      {
        // Declared in this order, the normals are restored first, then the positions.
        nxShadingInterface::ScopedBackup_P positions(si);
        nxShadingInterface::ScopedBackup_N normals(si);
        const nxVector p(x, 0.0, z);
        si.P() = si.Pg() = si.Pt() = si.Ptg() = p;
        const nxVector up(0.0, 1.0, 0.0);
        si.N() = si.Ng() = si.Nt() = si.Ni() = up;
        shader.Displace(si);
        height = si.P().y;
      }
      out[i] = static_cast<float>(height / divisor);
    }
  }
  return true;
}
