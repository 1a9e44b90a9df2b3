// Test shaders and a shading-point fixture shared by the tests of the layering nodes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "nxlib/image/colour_filter.h"
#include "nxlib/image/colour_management.h"
#include "nxlib/nodes/param_hint.h"

#include "nxlib/scene/bsdf.h"
#include "nxlib/scene/shader_test_util.h"
#include "nxlib/scene/shading_interface_inline.h"

namespace layertest {

// A constant colour read as mask or breakup; counts the reads.
class CountingColour : public nxshadetest::ColourFunction {
 public:
  explicit CountingColour(nxFCol value) : ColourFunction(value) {}
  nxFCol FColValue(nxShadingInterface& si) override {
    ++reads;
    return ColourFunction::FColValue(si);
  }
  int reads = 0;
};

// The surface below a layer: lifts P (not Pt) along N by lift, and shades a known colour with
// a Lambert and a specular lobe and some specular light.
class Underlay : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    ++displaceCalls;
    si.P() += si.N() * lift;
    return true;
  }
  bool Shade(nxShadingInterface& si) override {
    si.Cutil() = colour;
    si.Ao_surf() = nxFCol(0.25f, 0.25f, 0.25f);
    si.RenderState()->directSpec = nxFCol(0.5f, 0.5f, 0.5f);
    nxBsdf& bsdf = si.Bsdf();
    bsdf.Clear();
    bsdf.lobes.emplace_back(kNxLobeDiffuseRefl, colour);
    bsdf.lobes.emplace_back(kNxLobeSpecularRefl, nxFCol(0.1f, 0.1f, 0.1f));
    return true;
  }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
  double lift = 1.0;
  nxFCol colour{0.0f, 0.0f, 1.0f};
  int displaceCalls = 0;
};

// Fails in the middle of a displacement, after moving the point.
class ThrowingShader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.P() += nxVector(7, 7, 7);
    si.N() = nxVector(1, 0, 0);
    throw std::runtime_error("displacement failed");
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};

// A child layer that moves the point up by 2 and turns the normal to +X.
class TurningChild : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    si.P() += nxVector(0, 2, 0);
    si.Pt() += nxVector(0, 2, 0);
    si.N() = nxVector(1, 0, 0);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return true; }
};

using nxshadetest::ScopedShaderParamsTransform;

// Sets the shading point: geometry at pg with normal ng, P and Pt at pg + (0, height, 0), N and
// Nt = ng; asks for colour and the BSDF; Cutil black, the BSDF empty.
inline nxShadingInterface& Point(nxShadingState& state, double height,
                                 nxVector ng = nxVector(0, 1, 0), nxVector pg = nxVector()) {
  nxShadingInterface& si = state.ShadingInterface();
  si.Pg() = pg;
  si.P() = si.Pt() = pg + nxVector(0, height, 0);
  si.N() = si.Nt() = si.Ng() = ng;
  si.RenderState()->doCd = 1;
  si.RenderState()->doCo = 1;
  si.Cutil() = nxFCol();
  si.Bsdf().Clear();
  return si;
}

// The bit-level exponential approximation, built here from its definition.
inline double FastExp(double y) {
  const auto upper =
      static_cast<uint32_t>(static_cast<int32_t>(1512775.3951951822 * y + 1072632447));
  const uint64_t bits = static_cast<uint64_t>(upper) << 32;
  double out;
  std::memcpy(&out, &bits, sizeof out);
  return out;
}

inline float Smooth(double y) {
  if (y < 0) return 0.0f;
  if (y > 1) return 1.0f;
  return static_cast<float>(y * y * (3 - 2 * y));
}

// The luminance with its three weights.
inline float Lum(const nxFCol& c) { return 0.2125f * c.r + 0.7152f * c.g + 0.0724f * c.b; }

// From index first on, each value parameter as "name=default" followed by its hint: " lo..hi"
// for a range (" focus F" when the focus power is not 1), " {text=value|...}" for a menu; the
// shared hints of plain numbers add nothing.
inline std::vector<std::string> DescribeValues(const nxBase& node, int first) {
  std::vector<std::string> out;
  for (int i = first; i < node.NumParams(); ++i) {
    std::ostringstream text;
    text << node.ParamName(i).Str() << '=';
    nxParamHint* hint = node.ParamHint(i);
    switch (node.ParamType(i)) {
      case kNxParamInt: {
        int v = 0;
        node.GetParam(i, v, nullptr);
        text << v;
        auto* menu = dynamic_cast<nxIntHint*>(hint);
        if (menu && hint != nxDefaultIntHint() && menu->DoMenu()) {
          text << " {";
          for (int m = 0; m < menu->NumMenuItems(); ++m)
            text << (m ? "|" : "") << menu->MenuItemTextFromIndex(m).Str() << '='
                 << menu->ValueFromMenuItemIndex(m);
          text << '}';
        } else if (menu && hint != nxDefaultIntHint()) {
          text << ' ' << menu->MinValue() << ".." << menu->MaxValue();
        }
        break;
      }
      case kNxParamDouble:
      case kNxParamFloat: {
        double v = 0;
        node.GetParam(i, v, nullptr);
        text << v;
        auto* range = dynamic_cast<nxDoubleHint*>(hint);
        if (range && hint != nxDefaultDoubleHint()) {
          const nxRealRangeSettings& r = range->Settings();
          text << ' ' << r.minValue << ".." << r.maxValue;
          if (r.focusPower != 1.0) text << " focus " << r.focusPower;
        }
        break;
      }
      case kNxParamBool: {
        unsigned char v = 0;
        node.GetParam(i, v, nullptr);
        text << static_cast<int>(v);
        break;
      }
      case kNxParamFCol: {
        nxManRgb v;
        node.GetParam(i, v, nullptr);
        text << v.r << ',' << v.g << ',' << v.b << " tag " << v.tag;
        break;
      }
      case kNxParamString:
      case kNxParamFile: {
        nxString v;
        node.GetParam(i, v, nullptr);
        text << '"' << v.Str() << '"';
        break;
      }
      default:
        continue;  // tabs, buttons and layout entries
    }
    out.push_back(text.str());
  }
  return out;
}

}  // namespace layertest
