// The transform shaders' parameters, exclusive space switches and the texture-space transform.
#include "plugins/corenodes/surfaces/transform_shaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "nxlib/nodes/gui_action.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Radians per degree. The last digits sit a few units below pi/180 rounded to double, so putting a
// computed value here can shift rotated points in their last bits.
constexpr double kDegrees = 0.017453292519943278;

// |s| at most 1e-12 becomes 1e-12 with the sign of s, zero counting as positive.
double GuardedDivisor(double s) {
  // A NaN fails this comparison and the next one too, so it comes out as 1e-12.
  if (std::fabs(s) > 1e-12) return s;
  return s < 0.0 ? -1e-12 : 1e-12;
}

}  // namespace

// Declaration order is the parameter order that users of the list see. Each NumParams() - 1 means
// the parameter declared just before it, so nothing may be declared between a Param call and the
// line that uses the index.
void TransformShaderBase::DeclareTransformParams(const char* translateName, const char* rotateName,
                                                 const char* scaleName) {
  Param(useWorldSpace, "use_world_space", 0);
  SetParamDisplayName(NumParams() - 1, "Use world space (final position)");
  Param(useUndisplacedSpace, "use_undisplaced_space", 0);
  SetParamDisplayName(NumParams() - 1, "Use undisplaced space (position in geometry)");
  Param(useStickyWorldSpace, "use_sticky_world_space", 0);
  SetParamDisplayName(NumParams() - 1, "Use sticky world space");
  struct Step {
    unsigned char* on;
    const char* name;
    nxVector* by;
    const char* byName;
    nxVector byDefault;
  };
  // Only the switch names differ between the two classes; translate_by, rotate_by and scale_by are
  // shared.
  const Step steps[] = {{&translate, translateName, &translateBy, "translate_by", nxVector()},
                        {&rotate, rotateName, &rotateBy, "rotate_by", nxVector()},
                        {&scale, scaleName, &scaleBy, "scale_by", nxVector(1, 1, 1)}};
  for (const Step& step : steps) {
    Param(*step.on, step.name, 0);
    Gui(kNxGuiSameRow);
    Gui(kNxGuiNoLabel);
    Param(*step.by, step.byName, step.byDefault);
    // Sets the vector field's starting state from its switch; the GUI action below handles later
    // changes.
    SetParamGuiEnabled(NumParams() - 1, *step.on != 0);
    AddGuiAction(std::vector<nxString>{step.name}, std::vector<nxString>{step.byName},
                 kNxGuiActionBoolEnableDisable);
  }
}

// The changed parameter is recognised by its address, not its name. Switching one space on writes
// 0 to the other two; should such a write lead back here, it finds its flag at 0 and goes no
// further.
void TransformShaderBase::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  struct Switch {
    const unsigned char* flag;
    const char* others[2];
  };
  const Switch switches[] = {
      {&useWorldSpace, {"use_undisplaced_space", "use_sticky_world_space"}},
      {&useUndisplacedSpace, {"use_world_space", "use_sticky_world_space"}},
      {&useStickyWorldSpace, {"use_world_space", "use_undisplaced_space"}},
  };
  for (const Switch& s : switches) {
    // Switching a space off is skipped, so all three may be off together, and the transform then
    // starts from the current Pt.
    if (ParamPtr(index) != s.flag || !*s.flag) continue;
    for (const char* other : s.others) SetParam(other, static_cast<unsigned char>(0), this, true);
  }
}

void TransformShaderBase::TransformPtAndSmoothing(nxShadingInterface& si) const {
  nxVector& Pt = si.Pt();
  // The order of the tests decides when several switches are on, which direct writes to the fields
  // can cause: sticky wins over undisplaced, undisplaced over world.
  if (useStickyWorldSpace)
    Pt = si.Ph();
  else if (useUndisplacedSpace)
    Pt = si.Pg();
  else if (useWorldSpace)
    Pt = si.P();
  if (translate) Pt = Pt - translateBy;
  if (rotate) {
    // Each turn feeds the next, so the order cannot change. With rotateBy (90, 90, 0) the point
    // (1, 0, 0) becomes (0, 0, 1) about Y and then (0, -1, 0) about X.
    const double ax = rotateBy.x * kDegrees, ay = rotateBy.y * kDegrees, az = rotateBy.z * kDegrees;
    const double x = Pt.x, y = Pt.y, z = Pt.z;
    const double x1 = x * std::cos(ay) - z * std::sin(ay);
    const double z1 = z * std::cos(ay) + x * std::sin(ay);
    const double y2 = y * std::cos(ax) - z1 * std::sin(ax);
    const double z2 = z1 * std::cos(ax) + y * std::sin(ax);
    const double x3 = x1 * std::cos(az) - y2 * std::sin(az);
    const double y3 = y2 * std::cos(az) + x1 * std::sin(az);
    Pt = nxVector(x3, y3, z2);
  }
  if (scale) {
    // Scaling divides, so a factor of 2 halves the coordinates and makes a pattern look twice as
    // large. The sign is kept, so a negative factor mirrors.
    const double sx = GuardedDivisor(scaleBy.x), sy = GuardedDivisor(scaleBy.y),
                 sz = GuardedDivisor(scaleBy.z);
    Pt = nxVector(Pt.x / sx, Pt.y / sy, Pt.z / sz);
    // The material's start value (1e-6 in single precision) is left alone.
    if (si.SmoothSize() > static_cast<double>(1e-6f)) {
      // One number must serve all three axes, so the smallest factor by size is taken, the one
      // that stretches coordinates most. For scaleBy (-2, 4, 0.5) that is 0.5, and the smoothing
      // size doubles.
      const double m = std::min({std::fabs(sx), std::fabs(sy), std::fabs(sz)});
      si.SmoothSize() *= nxGuardedNormFactor(m);
    }
  }
}

bool TransformShaderBase::CallTransformed(const TransformShaderBase& node, nxShadingInterface& si,
                                          nxShader* shader, bool displace) {
  // Pt() and SmoothSize() give access to the live state, so copies are taken before the transform
  // writes to it. Other changes made by the shader, such as to P or the colour, stay.
  const nxVector Pt = si.Pt();
  const double smoothSize = si.SmoothSize();
  node.TransformPtAndSmoothing(si);
  displace ? shader->Displace(si) : shader->Shade(si);
  si.Pt() = Pt;
  si.SmoothSize() = smoothSize;
  return true;
}

TransformShader::TransformShader() {
  shader.SetNodeType(kNxNodeTypeShader);
  Gui(kNxGuiSeparator);
  Param(shader, "shader", nxString());
  DeclareTransformParams("translate_shader", "rotate_shader", "scale_shader");
}

// An empty link and a linked node that is not a shader both end as a null pointer here and count
// as no displacement.
bool TransformShader::HasDisplacement() {
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  return linked ? linked->HasDisplacement() : false;
}

bool TransformShader::HasShade() {
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  return linked ? linked->HasShade() : false;
}

// The main input runs before the enable test and in the untransformed space, so disabling the node
// drops only the linked shader. Any change the input makes to Pt is the starting point of the
// transform.
bool TransformShader::Run(nxShadingInterface& si, bool displace) {
  if (nxShader* input = InputShader()) displace ? input->Displace(si) : input->Shade(si);
  if (!IsEnabled()) return true;
  auto* linked = dynamic_cast<nxShader*>(shader.LinkedNode(true));
  if (!linked) return true;
  return CallTransformed(*this, si, linked, displace);
}

TransformInputShader::TransformInputShader() {
  Gui(kNxGuiSeparator);
  DeclareTransformParams("translate", "rotate", "scale");
}

bool TransformInputShader::HasDisplacement() {
  nxShader* input = InputShader();
  return input ? input->HasDisplacement() : false;
}

bool TransformInputShader::HasShade() {
  nxShader* input = InputShader();
  return input ? input->HasShade() : false;
}

// The input runs once at most: plainly when the node is disabled, otherwise between the saving and
// restoring of Pt and the smoothing size.
bool TransformInputShader::Run(nxShadingInterface& si, bool displace) {
  nxShader* input = InputShader();
  if (!input) return true;
  if (!IsEnabled()) {
    displace ? input->Displace(si) : input->Shade(si);
    return true;
  }
  return CallTransformed(*this, si, input, displace);
}

nxBase* TransformShader_create() { return CreateNode<TransformShader>(); }
void TransformShader_destroy(nxBase* node) { DestroyNode(node); }
nxBase* TransformInputShader_create() { return CreateNode<TransformInputShader>(); }
void TransformInputShader_destroy(nxBase* node) { DestroyNode(node); }
