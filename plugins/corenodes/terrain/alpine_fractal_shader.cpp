// The alpine fractal's shared parameters, warp, displacement and mountain recursion, and the
// first version's cell search and change handling.
#include "plugins/corenodes/terrain/alpine_fractal_shader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "nxlib/foundation/noise.h"
#include "nxlib/foundation/voronoi.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/terrain/mask_by_shader.h"

namespace {

// a + b wrapped as 32-bit two's complement: a typed seed near the int limit picks an offset
// instead of overflowing; every sum inside the range is unchanged.
int32_t WrappedSum(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

double Rcp(double x) { return nxGuardedReciprocal(x); }

double Length(const nx2Vector& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
double Dot(const nx2Vector& a, const nx2Vector& b) { return a.x * b.x + a.y * b.y; }
nx2Vector Nrm(const nx2Vector& v) { return v * Rcp(Length(v)); }

void SetHint(nxBase& hint, const char* setting, double value) {
  hint.SetParam(setting, value, nxWhoSystem, true);
}
void SetIntRange(nxIntHint& hint, int lo, int hi) {
  hint.SetParam("do_range", static_cast<unsigned char>(1), nxWhoSystem, true);
  hint.SetParam("min_value", lo, nxWhoSystem, true);
  hint.SetParam("max_value", hi, nxWhoSystem, true);
}

// The most candidates any version keeps.
constexpr int kMaxEntries = 16;

}  // namespace

void AlpineInsertCandidate(AlpineCandidate* list, int count, const nx2Vector& nearest,
                           const nx2Vector& plain) {
  const double d = Dot(nearest, nearest);
  for (int i = 0; i < count; ++i) {
    if (Dot(list[i].nearest, list[i].nearest) > d) {
      for (int j = count - 1; j > i; --j) list[j] = list[j - 1];
      list[i] = {nearest, plain};
      return;
    }
  }
}

AlpineFractalShaderBase::AlpineFractalShaderBase() {
  blendingShader.SetNodeType(kNxNodeTypeShader);
  SetHint(hintA_, "min_value", 0);
  SetHint(hintA_, "max_value", 1000000);
  SetHint(hintA_, "focus_power", 4);
  SetHint(hintB_, "min_value", 0);
  SetHint(hintB_, "max_value", 1000);
  SetHint(hintB_, "focus_power", 4);
  SetHint(hintR_, "min_value", 0.5);
  SetHint(hintR_, "max_value", 1.5);
  SetHint(hintS_, "min_value", 2);
  SetHint(hintS_, "max_value", 6);
  SetHint(hintD_, "min_value", 0);
  SetHint(hintD_, "max_value", 0.5);
  SetHint(hintD_, "focus_power", 2);
  SetHint(hintE_, "min_value", 1);
  SetHint(hintE_, "max_value", 3);
  SetIntRange(hintI3_, 0, 3);
  SetIntRange(hintI10_, 0, 10);
}

AlpineFractalShaderBase::~AlpineFractalShaderBase() = default;

void AlpineFractalShaderBase::DeclareParams(nxGuiPushButton& button) {
  Gui(kNxGuiBeginLabelGroup);
  Param(seed, "seed", nxRandomSeedGuiPushButton::RandomInt());
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiAlignRight);
  Gui(kNxGuiSameRow);
  PushButton(button, "randomise_button");
  Gui(kNxGuiAlignLeft);

  GuiTab("Scale / Displacement", "scale_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(featureScale, "feature_scale", 4000.0, &hintA_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(leadInOctaves, "lead-in_octaves", 0, &hintI3_);
  Gui(kNxGuiBeginHidden);
  Param(leadInScale, "lead-in_scale", 4000.0, &hintA_);
  Gui(kNxGuiEndHidden);
  Param(smallestScale, "smallest_scale", 10.0, &hintB_);
  Param(noiseOctaves, "noise_octaves", 6, &hintI10_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiSeparator);
  Param(applyDisplacement, "apply_displacement", 1);
  Gui(kNxGuiIndent);
  Gui(kNxGuiBeginLabelGroup);
  Param(displacementAmplitude, "displacement_amplitude", 2000.0, &hintA_);
  Param(displacementOffset, "displacement_offset", 0.0);
  Param(displacementRoughness, "displacement_roughness", 1.0, &hintR_);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiUnindent);
  Gui(kNxGuiEndTab);

  GuiTab("Settings", "settings_tab");
  Gui(kNxGuiBeginLabelGroup);
  Param(scaleStep, "scale_step", 3.0, &hintS_);
  Param(stretchFactor, "stretch_factor", 3.0, &hintS_);
  Gui(kNxGuiSeparator);
  Param(lateDeposition, "late_deposition", 0.06125, &hintD_);
  Param(earlyDeposition, "early_deposition", 0.25, &hintD_);
  Param(earlyDepositionRate, "early_deposition_rate", 2.0, &hintE_);
  Gui(kNxGuiSeparator);
  Param(warpAmount, "warp_amount", 0.25);
  Gui(kNxGuiEndLabelGroup);
  Gui(kNxGuiEndTab);

  nxDeclareBlendShaderParams(this, blendByShader, blendingShader, invertBlendShader);
}

double AlpineFractalShaderBase::StepsAboveFeatureScale(int n) const {
  return featureScale * std::pow(scaleStep, n);
}

void AlpineFractalShaderBase::ComputeLargestScale() {
  largestScale_ = featureScale;
  leadInCount_ = 0;
  if (!(featureScale > 1e-6 && featureScale < leadInScale)) return;
  // A step of 1 or less never reaches the lead-in scale.
  if (!(scaleStep > 1.0)) return;
  // A count one too high would move the lead-in scale up a step and count again. A lead-in
  // scale a project kept to ten digits may lie just above the power it was set to, so it counts
  // as reached within a relative 1e-9.
  const double reach = leadInScale * (1.0 - 1e-9);
  // A step just above 1 would take billions of multiplications, so the count starts from its
  // logarithm and is corrected by whole steps, which ends on the same count. It stops at
  // kMaxLeadInCount, more steps than a step of 2 has before leaving double range, so that the
  // octave recursion, which goes ten below it, keeps a bounded depth.
  const double estimate = std::ceil(std::log(reach / featureScale) / std::log(scaleStep));
  int m = estimate > 0.0 ? static_cast<int>(std::min<double>(estimate, kMaxLeadInCount)) : 0;
  while (m > 0 && StepsAboveFeatureScale(m - 1) >= reach) --m;
  while (m < kMaxLeadInCount && StepsAboveFeatureScale(m) < reach) ++m;
  largestScale_ = StepsAboveFeatureScale(m);
  leadInCount_ = m;
}

int AlpineFractalShaderBase::OctavesFromScales() const {
  const double ratio = scaleStep * largestScale_ / std::max(1e-6, smallestScale);
  const double n = std::floor(std::log(ratio) * Rcp(std::log(scaleStep)) + 0.5);
  if (!(n > 0.0)) return 0;
  const int hi = MaxNoiseOctaves();
  if (n > hi) return std::max(hi, 0);
  return static_cast<int>(n);
}

void AlpineFractalShaderBase::LimitReadCounts(const void* changed) {
  if (changed == &leadInOctaves) leadInOctaves = std::clamp(leadInOctaves, 0, kMaxLeadInCount);
  if (changed == &leadInOctaves || changed == &noiseOctaves)
    noiseOctaves = std::clamp(noiseOctaves, 0, MaxNoiseOctaves());
}

bool AlpineFractalShaderBase::SetParamFromString(const char* name, const nxString& text,
                                                 nxBase* changer) {
  if (changer != nxWhoSystem) return nxSurfaceShader::SetParamFromString(name, text, changer);
  const bool outer = reading_;
  reading_ = true;
  const bool ok = nxSurfaceShader::SetParamFromString(name, text, changer);
  reading_ = outer;
  return ok;
}

bool AlpineFractalShaderBase::Displace(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Displace(si);
  if (!IsEnabled() || !applyDisplacement) return true;
  float m = 1.0f;
  if (blendByShader) {
    if (!nxBlendShaderMask(si, blendingShader, nullptr, invertBlendShader, m)) return false;
    if (m == 0.0f) return true;
  }
  double h = 0.0;
  const double l = largestScale_;
  if (std::fabs(displacementAmplitude) > 1e-6 && l > 1e-6) {
    const double x0 = si.Pt().x / l, z0 = si.Pt().z / l;
    const nxVector w = WarpFractal(x0, z0);
    h = Mountain(nx2Vector(x0 + w.x, z0 + w.y), nx2Vector(0, 0), 1.0, 0.0, 0, 10.0) *
        displacementAmplitude;
  }
  const double d = (h + displacementOffset) * static_cast<double>(m);
  si.P() += si.N() * d;
  return true;
}

bool AlpineFractalShaderBase::Shade(nxShadingInterface& si) {
  if (nxShader* input = InputShader()) input->Shade(si);
  return true;
}

nxVector AlpineFractalShaderBase::WarpFractal(double const& x0, double const& z0) const {
  if (warpAmount <= 1e-6) return nxVector(0, 0, 0);
  // 2^-1.25 per octave; without roughness only the coarsest octave (r^0) remains.
  const double r = displacementRoughness > 1e-12 ? 0.42044820762685725 : 0.0;
  double x = x0, z = z0, f = 64.0;
  for (int i = 6; i >= 0; --i) {
    const double a = 0.01 * std::pow(r, i);
    if (std::fabs(a) > 1e-12) {
      const nxVector o = nxNoff3(i), o2 = nxNoff3(i + 5);
      const double qa[3] = {x * f + o.x, z * f + o.y, o.z};
      const double qb[3] = {x * f + o2.x, z * f + o2.y, o2.z};
      const double na = nxNoise3(qa), nb = nxNoise3(qb);
      x += na * a;
      z += nb * a;
    }
    f *= 0.5;
  }
  return nxVector((x - x0) * warpAmount / 0.01, (z - z0) * warpAmount / 0.01, 0.0);
}

double AlpineFractalShaderBase::Mountain(const nx2Vector& p, const nx2Vector& d, double s, double t,
                                         int k, double limit) const {
  const Search shape = SearchShape();
  const double a = std::pow(scaleStep, -Rcp(displacementRoughness));
  const nx2Vector u = Nrm(d) * (1.0 - Rcp(s));

  const int m = leadInCount_;
  const bool edgeMode = k <= m;
  double dp, ds, hs, ls;
  if (k < m) {
    dp = lateDeposition, ds = a, hs = 1.0, ls = 1.0;
  } else {
    dp = k == m ? lateDeposition : earlyDeposition;
    ds = 1.0, hs = a, ls = Rcp(a);
  }

  const nx2Vector q = p + nxNoff2(WrappedSum(k + 65546, seed));
  nx2Vector nearest[kMaxEntries], plain[kMaxEntries];
  const nx2Vector none(0, 0);
  FindCandidates(q, edgeMode ? &none : &u, nearest, plain);

  const int count = edgeMode ? shape.edgeCandidates : shape.cellCandidates;
  double dist[kMaxEntries];
  nx2Vector dir[kMaxEntries], child[kMaxEntries];
  for (int j = 0; j < count; ++j) {
    nx2Vector o;
    if (edgeMode) {
      const nx2Vector mid = (nearest[0] + nearest[j + 1]) * 0.5;
      const nx2Vector e = Nrm(nearest[j + 1] - nearest[0]);
      const nx2Vector g = e * Dot(e, mid);
      dist[j] = Length(g);
      dir[j] = g;
      o = g;
    } else {
      dist[j] = Length(nearest[j]);
      dir[j] = nearest[j];
      o = plain[j];
    }
    child[j] = (o * 2.0 - p) * scaleStep;
  }

  // A step that is not above 1 (NaN included) has no smaller level: its children would not
  // shrink, and a step of 0 or NaN leaves no limit to prune them by.
  const bool smallerLevels = scaleStep > 1.0;
  double best = 1000.0;
  if (k + 1 >= noiseOctaves || !smallerLevels) {
    for (int j = 0; j < count; ++j) best = std::min(best, dist[j]);
  } else {
    double r = limit;
    for (int j = 0; j < count; ++j) {
      double h;
      // Written so that a limit that is not a number prunes too.
      if (!(r > dist[j])) {
        h = r;
      } else {
        double w = 1.0, b = 0.0;
        if (edgeMode && 10.0 * dist[j] <= 1.0) {
          const double c = 1.0 - 10.0 * dist[j];
          w = 1.0 - c * c;
          b = 0.125 * c * c;
        }
        const nx2Vector childDir = Nrm(dir[j]) * ds + d * t;
        const double childLimit =
            edgeMode && shape.tightEdgeLimit ? (r - dist[j] - b) * Rcp(w * hs) : (r - dist[j]) * ls;
        const double below = Mountain(child[j], childDir, stretchFactor, 1.0, k + 1, childLimit);
        h = dist[j] + b + below * w * hs;
        r = std::min(h, r);
      }
      best = std::min(best, h);
    }
  }

  // The deposition floor: a soft minimum that fills valley bottoms.
  const int n = std::max(0, k - m);
  const double pw = std::pow(hs, n * Rcp(earlyDepositionRate));
  const double f = dp * pw + 0.125;
  double x = best - f;
  if (x < 0.0) {
    const double f8 = f / 8.0;
    x = f8 * (std::exp(x * Rcp(f8)) - 1.0);
  }
  return f + x;
}

// --- First version

AlpineFractalShader::AlpineFractalShader() {
  DeclareParams(randomiseButton_);
  ComputeLargestScale();
}

void AlpineFractalShader::OnParamChanged(int index, nxBase* changer) {
  nxShader::OnParamChanged(index, changer);
  const void* changed = ParamPtr(index);
  if (reading_) LimitReadCounts(changed);
  // Every set re-enters here; each rule sets only what differs, so the chain ends. A project
  // read keeps what it reads: the lead-in scale a file gives comes after the two it follows
  // from, and the rest are kept as saved, with L and M following them.
  if (changed == &leadInOctaves || changed == &featureScale)
    SetParam("lead-in_scale", StepsAboveFeatureScale(leadInOctaves), this, true);
  ComputeLargestScale();
  if (reading_) {
    nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
    return;
  }
  if (leadInCount_ != leadInOctaves) SetParam("lead-in_octaves", leadInCount_, this, true);
  if (changed == &leadInScale || changed == &smallestScale || changed == &scaleStep) {
    const int n = OctavesFromScales();
    if (n != noiseOctaves) SetParam("noise_octaves", n, this, true);
  }
  if (changed == &noiseOctaves) {
    noiseOctaves = std::min(std::max(noiseOctaves, 0), std::max(MaxNoiseOctaves(), 0));
    if (OctavesFromScales() != noiseOctaves) {
      SetParam("smallest_scale", scaleStep * largestScale_ * std::pow(scaleStep, -noiseOctaves),
               this, true);
    }
  }
  nxFollowBlendShaderLink(this, index, changer, blendingShader, blendByShader);
}

void AlpineFractalShader::StretchVoronoi2(nx2Vector* nearest, double* point,
                                          nx2Vector const* stretch, nx2Vector* plain) const {
  AlpineCandidate list[kEntries];
  for (AlpineCandidate& c : list) c = {nx2Vector(1000, 1000), nx2Vector(1000, 1000)};
  const nx2Vector p(point[0], point[1]);
  // The feature layout's shifts: the offset table values truncated toward zero.
  const int32_t t1 = nx_voronoi::CellShift(1), t2 = nx_voronoi::CellShift(2);
  const int32_t t4 = nx_voronoi::CellShift(4), t5 = nx_voronoi::CellShift(5);
  const double stretchScale = stretch ? Rcp(Length(*stretch)) : 0.0;
  const int32_t bx = nx_noise::Floor(p.x), by = nx_noise::Floor(p.y);
  for (int dj = -2; dj <= 2; ++dj) {
    for (int di = -2; di <= 2; ++di) {
      const int32_t i = nx_voronoi::Shift(bx, di), j = nx_voronoi::Shift(by, dj);
      const int32_t ca[2] = {nx_voronoi::Shift(i, t1), nx_voronoi::Shift(j, t2)};
      const int32_t cb[2] = {nx_voronoi::Shift(i, t4), nx_voronoi::Shift(j, t5)};
      const nx2Vector f(i + 0.5 + nxCellNoise2(ca), j + 0.5 + nxCellNoise2(cb));
      const nx2Vector u = p - f;
      const nx2Vector s = stretch ? u - *stretch * (Dot(*stretch, u) * stretchScale) : u;
      AlpineInsertCandidate(list, kEntries, s, u);
    }
  }
  for (int e = 0; e < kEntries; ++e) {
    nearest[e] = list[e].nearest;
    plain[e] = list[e].plain;
  }
}

void AlpineFractalShader::FindCandidates(const nx2Vector& p, const nx2Vector* stretch,
                                         nx2Vector* nearest, nx2Vector* plain) const {
  double point[2] = {p.x, p.y};
  StretchVoronoi2(nearest, point, stretch, plain);
}

nxBase* AlpineFractalShader_create() { return CreateNode<AlpineFractalShader>(); }
void AlpineFractalShader_destroy(nxBase* node) { DestroyNode(node); }
