// The merge shader's parameters, weight, two passes and combination tables.
#include "plugins/corenodes/surfaces/merge_shader.h"

#include <algorithm>
#include <cmath>

#include "nxlib/nodes/changer.h"
#include "nxlib/raytrace/render_state.h"
#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shade_attributes.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"

namespace {

// Blends an input shader with shader A, in colour and in displacement. Setup first finds the
// weight m from the fixed mix, a controller shader or a comparison of heights, and in the mix mode
// tells whether one of the two can be skipped. When both are needed, Displace and Shade save the
// starting state, run the input, save its result, put the start back, run A and combine. The
// render state is the shared work area: after the second pass it holds A's result, on which the
// colour blends build. The position in this list is the mode number that selects the formula.
const char* const kMergeModes[] = {"Mix (Normal)",
                                   "Add",
                                   "Subtract (Input - A)",
                                   "Subtract (A - Input)",
                                   "Difference",
                                   "Multiply (Input * A's diffuse colour)",
                                   "Multiply (A * Input's diffuse colour)",
                                   "Screen by A's diffuse colour",
                                   "Screen by Input's diffuse colour"};

const nxFCol kOne(1.0f, 1.0f, 1.0f);

// The four positions and normals that the two passes start from.
struct Positions {
  // Of fills the members by position, so this order must match its braces; as all four have one
  // type, a swap would compile unnoticed.
  nxVector Pt, P, Nt, N;
  static Positions Of(nxShadingInterface& si) { return {si.Pt(), si.P(), si.Nt(), si.N()}; }
  void WriteTo(nxShadingInterface& si) const {
    si.Pt() = Pt;
    si.P() = P;
    si.Nt() = Nt;
    si.N() = N;
  }
};

// The BSDF and every surface output of the state: the blended attributes, coverage, opacity
// and the five further colour outputs (the first three and the last two after the opacity).
struct ResultSet {
  nxShadeAttributesCSurf surf;
  nxFCol coverage, opacity;
  nxFCol further[5];

  // One table for Save, Restore and the final mix in Shade, so an index means the same output in
  // all three.
  static nxFCol* Further(nxRenderState& rs, int i) {
    nxFCol* const outputs[5] = {&rs.Cdirect_atmo, &rs.Cindirect_atmo, &rs.Ao_atmo, &rs.Ao_cloud,
                                &rs.Oo_atmo};
    return outputs[i];
  }
  // Takes copies, the BSDF included, so that the next pass can overwrite the state without
  // changing them.
  void Save(nxRenderState& rs) {
    if (rs.bsdf) surf.bsdf = *rs.bsdf;
    surf.diffuse = rs.Cutil;
    surf.emission = rs.Cemit_surf;
    surf.directDiffuse = rs.directDiff;
    surf.indirectDiffRefl = rs.indirectDiffRefl;
    surf.indirectDiffTrans = rs.indirectDiffTrans;
    surf.directSpecular = rs.directSpec;
    surf.indirectSpecRefl = rs.indirectSpecRefl;
    surf.indirectSpecTrans = rs.indirectSpecTrans;
    coverage = rs.Ao_surf;
    opacity = rs.Oo_surf;
    for (int i = 0; i < 5; ++i) further[i] = *Further(rs, i);
  }
  // Mirrors Save field by field. A field missing from either one would let the input's output
  // carry over into shader A's pass.
  void Restore(nxRenderState& rs) const {
    if (rs.bsdf) *rs.bsdf = surf.bsdf;
    rs.Cutil = surf.diffuse;
    rs.Cemit_surf = surf.emission;
    rs.directDiff = surf.directDiffuse;
    rs.indirectDiffRefl = surf.indirectDiffRefl;
    rs.indirectDiffTrans = surf.indirectDiffTrans;
    rs.directSpec = surf.directSpecular;
    rs.indirectSpecRefl = surf.indirectSpecRefl;
    rs.indirectSpecTrans = surf.indirectSpecTrans;
    rs.Ao_surf = coverage;
    rs.Oo_surf = opacity;
    for (int i = 0; i < 5; ++i) *Further(rs, i) = further[i];
  }
};

// One deviating channel is enough, so a shader is skipped only when all three channels agree. For
// m = (1, 1, 0.5) the tests against 1 and against 0 are both true, and both shaders run.
bool Differs(const nxFCol& m, float value) {
  for (int i = 0; i < 3; ++i)
    if (std::fabs(static_cast<double>(m[i]) - value) > 1e-12) return true;
  return false;
}

nxFCol Abs(const nxFCol& c) { return {std::fabs(c.r), std::fabs(c.g), std::fabs(c.b)}; }

nxFCol MinOne(const nxFCol& c) {
  return {std::min(1.0f, c.r), std::min(1.0f, c.g), std::min(1.0f, c.b)};
}

// m x base x (1 - other), 0 in channels where other is at least 1.
nxFCol Screen(const nxFCol& m, const nxFCol& base, const nxFCol& other) {
  nxFCol e;
  // With m = 1, base 0.5 and other 0.6 this gives 0.5 x 0.4 = 0.2; added to other that is 0.8, the
  // screen result 1 - 0.4 x 0.5. The cut-off stops an other above 1 from turning the term
  // negative.
  for (int i = 0; i < 3; ++i) e[i] = other[i] >= 1.0f ? 0.0f : m[i] * base[i] * (1.0f - other[i]);
  return e;
}

// The BSDF plus one diffuse lobe of colour e, which the blend merges into its first one.
void AddDiffuse(nxBsdf& bsdf, const nxFCol& e) {
  nxBsdf extra;
  extra.lobes.emplace_back(kNxLobeDiffuseRefl, e);
  bsdf += extra;
}

// Signed distance along Nt: negative when the shader pushed the point below its start.
double Height(const nxVector& displaced, const nxVector& from, const nxVector& Nt) {
  return (displaced - from).Dot(Nt);
}

}  // namespace

// Only mode 2 changes the state; the return value tells whether it did.
bool SetupTextureSpaceForDisplacement(nxShadingInterface& si, int mode) {
  if (mode != 2) return false;
  si.Pt() = si.Ptg();
  si.Nt() = si.N() = si.Ni();
  return true;
}

// Unlike the variant for displacement this leaves N alone, so only Pt and Nt have to be put back
// afterwards.
bool SetupTextureSpaceForShading(nxShadingInterface& si, int mode) {
  if (mode != 2) return false;
  si.Pt() = si.Ptg();
  si.Nt() = si.Ni();
  return true;
}

void RestoreTextureSpaceAfterDisplacement(nxShadingInterface& si, const nxVector& Pt,
                                          const nxVector& Nt, const nxVector& N) {
  si.Pt() = Pt;
  si.Nt() = Nt;
  si.N() = N;
}

void RestoreTextureSpaceAfterShading(nxShadingInterface& si, const nxVector& Pt,
                                     const nxVector& Nt) {
  si.Pt() = Pt;
  si.Nt() = Nt;
}

nxFCol CallShaderWithTextureSpace(nxShadingInterface& si, nxShader* shader, int mode) {
  if (mode == 2) {
    const nxVector Ptg = si.Ptg(), Ni = si.Ni();
    return si.RenderState()->CallShaderCd(shader, true, &Ptg, &Ni);
  }
  return si.RenderState()->CallShaderCd(shader, true, nullptr, nullptr);
}

MergeShader::MergeShader() {
  shaderALink.SetNodeType(kNxNodeTypeShader);
  mixController.SetNodeType(kNxNodeTypeShader);
  altitudeMenu_.SetMenuItemTextAndValue(0, "All", 0);
  altitudeMenu_.SetMenuItemTextAndValue(1, "Highest (raise)", 1);
  altitudeMenu_.SetMenuItemTextAndValue(2, "Lowest (cut away)", 2);
  // Position and value differ in this menu: the first item stores 1, the second 2 and the last 0.
  // The code compares stored values.
  spaceMenu_.SetMenuItemTextAndValue(0, "Current texture space (most uses)", 1);
  spaceMenu_.SetMenuItemTextAndValue(1, "Undisplaced space (for alignment)", 2);
  spaceMenu_.SetMenuItemTextAndValue(2, "Legacy", 0);
  // Values equal positions, so reordering kMergeModes would change the meaning of stored modes and
  // break the match with the case numbers in Displace and Shade. Both mode parameters share this
  // menu.
  for (int i = 0; i < 9; ++i) modeMenu_.SetMenuItemTextAndValue(i, kMergeModes[i], i);

  Gui(kNxGuiSeparator);
  Param(shaderALink, "shader_A", nxString());
  Gui(kNxGuiSeparator);
  GuiTab("Mix control", "mix_control_tab");
  Param(mixToA, "mix_to_A", 0.5);
  Param(mixController, "mix_controller", nxString());
  Param(chooseByAltitude, "choose_by_altitude", 0, &altitudeMenu_);
  Param(textureSpace, "texture_space", 0, &spaceMenu_);
  Gui(kNxGuiEndTab);
  GuiTab("Merge mode", "merge_mode_tab");
  Param(mergeColour, "merge_colour", 1);
  Param(colourMergeMode, "colour_merge_mode", 0, &modeMenu_);
  Param(mergeDisplacement, "merge_displacement", 1);
  Param(displaceMergeMode, "displace_merge_mode", 0, &modeMenu_);
  Gui(kNxGuiEndTab);
}

MergeShader::~MergeShader() = default;

bool MergeShader::OnFirstCreate() {
  nxShader::OnFirstCreate();
  // The declared default stays 0, the legacy space; only a node that passes through here starts
  // with 1.
  SetParam("texture_space", 1, nxWhoSystem, true);
  return true;
}

bool MergeShader::Setup(nxShadingInterface& si, nxShader* input, nxShader*& shaderA,
                        bool& needInput, bool& needA, nxFCol& weight, nxFCol& factorInput,
                        nxFCol& factorA, bool decide) {
  // Gives null both for an empty link and for a linked node that is not a shader.
  shaderA = dynamic_cast<nxShader*>(shaderALink.LinkedNode(true));
  if (!shaderA || !input) return false;
  const float mix = static_cast<float>(mixToA);
  nxFCol m(mix, mix, mix);
  // Weight 1 makes the input superfluous and weight 0 shader A. Both flags stay true for a weight
  // between, such as 0.5.
  const auto decideNeeds = [&] {
    needInput = Differs(m, 1.0f);
    needA = Differs(m, 0.0f);
  };
  // Decided early so that a fixed mix of exactly 0 or 1 ends the matter without calling the
  // controller. Callers pass decide only for mode 0, as the other modes combine both shaders even
  // at weight 1.
  if (decide && chooseByAltitude == 0) decideNeeds();
  if (needInput && needA) {
    if (chooseByAltitude <= 0) {
      // A linked controller replaces the fixed mix altogether, and may give each channel its own
      // weight.
      if (auto* controller = dynamic_cast<nxShader*>(mixController.LinkedNode(true)))
        m = CallShaderWithTextureSpace(si, controller, textureSpace);
    } else {
      nxRenderState& rs = *si.RenderState();
      const nxVector Nt = si.Nt();
      double hI, hA;
      if (textureSpace == 0) {
        // Both heights are taken the same way within a branch, as only their comparison counts.
        hI = rs.CallDisplacementOnPlane(input, true, nullptr, &Nt).Dot(Nt);
        hA = rs.CallDisplacementOnPlane(shaderA, true, nullptr, &Nt).Dot(Nt);
      } else if (textureSpace == 1) {
        const nxVector P = si.P();
        hI = Height(rs.CallDisplacement(input, true, nullptr, nullptr), P, Nt);
        hA = Height(rs.CallDisplacement(shaderA, true, nullptr, nullptr), P, Nt);
      } else {
        // Displaces from Ptg along Ni, and so measures from Ptg too; the direction of measurement
        // remains Nt.
        const nxVector Ptg = si.Ptg(), Ni = si.Ni();
        hI = Height(rs.CallDisplacement(input, true, &Ptg, &Ni), Ptg, Nt);
        hA = Height(rs.CallDisplacement(shaderA, true, &Ptg, &Ni), Ptg, Nt);
      }
      // Ties, and unknown choices, keep the input.
      const bool aWins = (chooseByAltitude == 1 && hA > hI) || (chooseByAltitude == 2 && hA < hI);
      // The weight is all or nothing. With heights 1 for the input and 3 for A, "Highest" gives A
      // and m = 1, "Lowest" gives the input and m = 0.
      m = aWins ? kOne : nxFCol();
    }
    // Second decision, now on the controller's or the altitude's weight; in mode 0 an altitude
    // choice always ends with just one shader to run.
    if (decide) decideNeeds();
  }
  weight = m;
  factorInput = MinOne((kOne - m) * 2.0f);
  factorA = MinOne(nxFCol(mix, mix, mix) * 2.0f);
  return true;
}

// Without an input the state stays as it is, and the call still reports success.
bool MergeShader::OnlyInput(nxShadingInterface& si, bool displace) {
  if (nxShader* input = InputShader()) displace ? input->Displace(si) : input->Shade(si);
  return true;
}

bool MergeShader::Displace(nxShadingInterface& si) {
  if (!IsEnabled() || !mergeDisplacement) return OnlyInput(si, true);
  nxShader* input = InputShader();
  // An unfinished merge keeps its input's terrain rather than erasing it.
  if (input && !shaderALink.LinkedNode(true)) return OnlyInput(si, true);
  nxShader* shaderA = nullptr;
  bool needInput = true, needA = true;
  nxFCol m, factorInput, factorA;
  // Fails here when there is no input, or when the node linked as A is not a shader; nothing is
  // displaced then, by either of them.
  if (!Setup(si, input, shaderA, needInput, needA, m, factorInput, factorA,
             displaceMergeMode == 0)) {
    return true;
  }
  if (!needInput || !needA) {
    // The texture-space change stays: the shader that ran displaced in it.
    SetupTextureSpaceForDisplacement(si, textureSpace);
    (needInput ? input : shaderA)->Displace(si);
    return true;
  }

  nxRenderState& rs = *si.RenderState();
  // Taken before the texture space changes, as the formulas below measure offsets from these
  // points.
  const Positions start = Positions::Of(si);
  ResultSet startSet;
  startSet.Save(rs);
  const int mode = displaceMergeMode;

  SetupTextureSpaceForDisplacement(si, textureSpace);
  input->Displace(si);
  float gI = 0.0f, gA = 0.0f;
  // These modes scale by the input's brightness, so it is read while the state is still the one
  // the input displaced.
  if (mode == 6 || mode == 8) gI = nxShader::Grey(input->FColValue(si));
  const Positions in = Positions::Of(si);
  // Puts positions and outputs back, so that A starts where the input did instead of on top of its
  // displacement.
  start.WriteTo(si);
  startSet.Restore(rs);

  SetupTextureSpaceForDisplacement(si, textureSpace);
  // Here A counts only through its diffuse brightness, so it is evaluated for colour and does not
  // displace.
  if (mode == 5 || mode == 7)
    gA = nxShader::Grey(shaderA->FColValue(si));
  else
    shaderA->Displace(si);
  const Positions a = Positions::Of(si);

  // Positions need a single factor, so a coloured weight is reduced to its luminance.
  const double s = nxShader::Grey(m);
  const auto position = [&](const nxVector& X0, const nxVector& Xi, const nxVector& Xa) {
    switch (mode) {
      case 0:
        return Xa * s + Xi * (1.0 - s);
      case 1:
        // Adds only A's offset from the start. Along one axis, with start 0, input 2, A 3 and s =
        // 0.5, the result is 3.5.
        return Xi + (Xa - X0) * s;
      case 2:
      case 4:
        return Xi - (Xa - X0) * s;
      case 3:
        // Weighted offset of A minus the full offset of the input: with start 0, A 5, input 2 and
        // s = 1 the result is 3.
        return X0 + (Xa - X0) * s - (Xi - X0);
      case 5:
        // Scales the input's offset by A's brightness, then mixes by s. With start 0, input 4, gA
        // = 0.5 and s = 0.5 this is 2 x 0.5 + 4 x 0.5 = 3.
        return (X0 + (Xi - X0) * gA) * s + Xi * (1.0 - s);
      case 6:
        return (X0 + (Xa - X0) * gI) * s + Xi * (1.0 - s);
      default:
        return Xi;
    }
  };
  // Only mixing and adding blend normals, renormalised because a weighted sum loses unit length;
  // the other modes keep the input's.
  const auto normal = [&](const nxVector& N0, const nxVector& Ni, const nxVector& Na) {
    if (mode == 0) return (Na * s + Ni * (1.0 - s)).Normalized();
    if (mode == 1) return (Ni + (Na - N0) * s).Normalized();
    return Ni;
  };
  if (mode < 0 || mode > 8) return true;  // left as shader A wrote them
  si.Pt() = position(start.Pt, in.Pt, a.Pt);
  si.P() = position(start.P, in.P, a.P);
  si.Nt() = normal(start.Nt, in.Nt, a.Nt);
  si.N() = normal(start.N, in.N, a.N);
  return true;
}

bool MergeShader::Shade(nxShadingInterface& si) {
  if (!IsEnabled() || !mergeColour) return OnlyInput(si, false);
  nxShader* input = InputShader();
  if (input && !shaderALink.LinkedNode(true)) return OnlyInput(si, false);
  nxShader* shaderA = nullptr;
  bool needInput = true, needA = true;
  nxFCol m, factorInput, factorA;
  if (!Setup(si, input, shaderA, needInput, needA, m, factorInput, factorA, colourMergeMode == 0)) {
    return true;
  }
  if (!needInput || !needA) {
    // Kept because shading, unlike displacement, must leave the caller's texture point and normal
    // as they were.
    const nxVector Pt = si.Pt(), Nt = si.Nt();
    const bool changed = SetupTextureSpaceForShading(si, textureSpace);
    (needInput ? input : shaderA)->Shade(si);
    if (changed) RestoreTextureSpaceAfterShading(si, Pt, Nt);
    return true;
  }

  nxRenderState& rs = *si.RenderState();
  const Positions start = Positions::Of(si);
  ResultSet startSet;
  startSet.Save(rs);
  input->Shade(si);
  ResultSet SI;
  SI.Save(rs);
  const nxFCol dI = SI.surf.diffuse;
  // The input's result is safe in SI by now, so the state can go back to the start for A.
  start.WriteTo(si);
  startSet.Restore(rs);
  shaderA->Shade(si);
  ResultSet SA;
  SA.Save(rs);
  const nxFCol dA = SA.surf.diffuse;
  // Resets the positions only; the outputs of A stay in the state as the second operand of the
  // blends.
  start.WriteTo(si);

  const bool lobes = si.doCo() && rs.bsdf;
  const nxFCol zero;
  switch (colourMergeMode) {
    case 0:
      // The first weight applies to the input's saved result, the second to A's result already in
      // the state.
      SI.surf.WeightedCopyTo(rs, kOne - m, m);
      break;
    case 1:
      SI.surf.WeightedCopyTo(rs, kOne, m);
      break;
    case 2:
      SI.surf.WeightedCopyTo(rs, kOne, zero - m);
      // A negative weight for A turns the weighted sum into input - m x A.
      break;
    case 3:
      SI.surf.WeightedCopyTo(rs, zero - kOne, m);
      break;
    case 4: {
      SI.surf.WeightedCopyTo(rs, kOne - m, m);
      // Fades from the input's colour to the difference. With dI = 0.8, dA = 0.3 and m = 0.5 this
      // is 0.8 + (0.5 - 0.8) x 0.5 = 0.65.
      const nxFCol d = dI + (Abs(dI - dA) - dI) * m;
      rs.Cutil = d;
      if (lobes) {
        // The absolute difference is no weighted sum of lobes, so the diffuse lobe is set to the
        // colour directly, or added if there is none.
        if (nxBsdfComponent* lobe = rs.bsdf->FirstLobeOfKind(kNxLobeDiffuseRefl))
          lobe->colour1 = lobe->colour2 = lobe->weightColour = d;
        else
          rs.bsdf->lobes.emplace_back(kNxLobeDiffuseRefl, d);
      }
      break;
    }
    case 5:
      // Drops A's result and scales the input's by a factor between 1 and dA: dA = 0.4 at m = 0.5
      // gives 0.7.
      SI.surf.WeightedCopyTo(rs, kOne + (dA - kOne) * m, zero);
      break;
    case 6:
      // Two steps, as A's weight depends on the input's colour: first the state becomes (1 - m) x
      // input, then m x dI x A is added to it.
      SI.surf.WeightedCopyTo(rs, kOne - m, zero);
      SA.surf.WeightedCopyTo(rs, dI * m, kOne);
      break;
    case 7: {
      // The input screened by A: the input's result with e added, colour and lobe alike.
      const nxFCol e = Screen(m, dA, dI);
      // Needed because the state holds A's result, while this mode builds on the input's.
      SI.Restore(rs);
      rs.Cutil += e;
      if (lobes) AddDiffuse(*rs.bsdf, e);
      break;
    }
    case 8: {
      // No restore here: A's result, the base of this mode, is already in the state.
      const nxFCol e = Screen(m, dI, dA);
      rs.Cutil += e;
      if (lobes) AddDiffuse(*rs.bsdf, e);
      break;
    }
    default:
      return true;  // shader A's result stays
  }
  // Coverage, opacity and the further outputs are mixed linearly by m in all nine modes, whatever
  // formula the colour used.
  const auto mix = [&](const nxFCol& i, const nxFCol& a) { return (kOne - m) * i + m * a; };
  rs.Ao_surf = mix(SI.coverage, SA.coverage);
  rs.Oo_surf = mix(SI.opacity, SA.opacity);
  for (int i = 0; i < 5; ++i) *ResultSet::Further(rs, i) = mix(SI.further[i], SA.further[i]);
  return true;
}

nxBase* MergeShader_create() { return CreateNode<MergeShader>(); }
void MergeShader_destroy(nxBase* node) { DestroyNode(node); }
