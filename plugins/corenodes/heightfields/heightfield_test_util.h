// Shared fixture of the heightfield operator tests: a source grid, a parent that records and
// stops progress, and operators made through the class pool under test-only class names.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/heightfield.h"
#include "nxlib/scene/shader.h"
#include "nxlib/scene/shading_interface_inline.h"
#include "plugins/corenodes/heightfields/heightfield_adjust_vertical.h"
#include "plugins/corenodes/heightfields/heightfield_clip_vertical.h"
#include "plugins/corenodes/heightfields/heightfield_crop.h"
#include "plugins/corenodes/heightfields/heightfield_curve_vertical.h"
#include "plugins/corenodes/heightfields/heightfield_export_lwo.h"
#include "plugins/corenodes/heightfields/heightfield_from_shader.h"
#include "plugins/corenodes/heightfields/heightfield_generate.h"
#include "plugins/corenodes/heightfields/heightfield_load_from_normals.h"
#include "plugins/corenodes/heightfields/heightfield_make_river.h"
#include "plugins/corenodes/heightfields/heightfield_median.h"
#include "plugins/corenodes/heightfields/heightfield_merge.h"
#include "plugins/corenodes/heightfields/heightfield_resize.h"
#include "plugins/corenodes/heightfields/heightfield_smooth.h"
#include "plugins/corenodes/registration/node_factory.h"
#include "plugins/corenodes/registration/param_table_test_util.h"

namespace hftest {

// The head of a chain: samples set by the test, a switch to make its evaluation fail.
class Source : public nxHeightfield {
 public:
  Source() { Param(level, "level", 0.0); }
  int HfOperateImp() override {
    if (HfIsValid()) return 1;
    ++evaluations;
    if (fail) return 0;
    HfValidate();
    return 1;
  }
  // w x h samples, each f(i, j); the range found; scale (sx, sy, sz) switched on.
  void Fill(int w, int h, const std::function<double(int, int)>& f, double sx = 1.0,
            double sy = 1.0, double sz = 1.0) {
    nxFloatMap::Init(0, 0, w, h);
    for (int j = 0; j < h; ++j)
      for (int i = 0; i < w; ++i) Pixel(i, j) = static_cast<float>(f(i, j));
    HfFindZRange();
    HfSetScaleEnabled(1);
    HfSetScale(sx, sy, sz);
    HfInvalidate();
  }
  double level = 0.0;
  bool fail = false;
  int evaluations = 0;
};

// A displacement of height x + 1000 z metres at (x, 0, z); it scrambles the other positions
// and normals, and throws on request.
class Shader : public nxSurfaceShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    ++calls;
    if (throws) throw std::runtime_error("shader failed");
    si.P().y = si.P().x + 1000.0 * si.P().z;
    si.Pg() = si.Pt() = si.Ptg() = nxVector(-1, -1, -1);
    si.N() = si.Ng() = si.Nt() = si.Ni() = nxVector(1, 0, 0);
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  bool throws = false;
  int calls = 0;
};

// A displacement that evaluates the heightfield it links to, as a heightfield shader does.
class HeightfieldReader : public nxSurfaceShader {
 public:
  HeightfieldReader() { Param(heightfield, "heightfield", nxString()); }
  bool Displace(nxShadingInterface&) override {
    ++calls;
    if (auto* hf = dynamic_cast<nxHeightfield*>(heightfield.LinkedNode(true))) hf->HfOperateTS();
    return true;
  }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return true; }
  bool HasShade() override { return false; }
  nxHeightfieldLink heightfield;
  int calls = 0;
};

// The root of a test's nodes: records progress and state notices and stops the progress at
// its stopAt-th report (counted from 1; 0 never stops).
class Parent : public nxtest::RecNode {
 public:
  bool OnChildProgress(nxBase*, unsigned int&, const nxString& text, float fraction, float,
                       unsigned char) override {
    progress.push_back({text.Str(), fraction});
    return stopAt == 0 || static_cast<int>(progress.size()) != stopAt;
  }
  void PreChildStateChange(nxBase* child, const nxString& state) override {
    states.push_back(std::string(child->Name().Str()) + ": " + state.Str());
  }
  struct Report {
    std::string text;
    float fraction;
  };
  std::vector<Report> progress;
  std::vector<std::string> states;
  int stopAt = 0;
};

inline void RegisterClasses() {
  static const bool registered = [] {
    auto add = [](const char* name, nxCreateFunction create) {
      nxClasses.AddClass("hftest/", name, create, DestroyNode, name);
    };
    add("hftest_source", CreateNode<Source>);
    add("hftest_adjust", CreateNode<HeightfieldAdjustVertical>);
    add("hftest_clip", CreateNode<HeightfieldClipVertical>);
    add("hftest_curve", CreateNode<HeightfieldCurveVertical>);
    add("hftest_crop", CreateNode<HeightfieldCrop>);
    add("hftest_resize", CreateNode<HeightfieldResize>);
    add("hftest_merge", CreateNode<HeightfieldMerge>);
    add("hftest_smooth", CreateNode<HeightfieldSmooth>);
    add("hftest_median", CreateNode<HeightfieldMedian>);
    add("hftest_normals", CreateNode<HeightfieldLoadFromNormals>);
    add("hftest_generate", CreateNode<HeightfieldGenerate>);
    add("hftest_from_shader", CreateNode<HeightfieldFromShader>);
    add("hftest_shader", CreateNode<Shader>);
    add("hftest_reader", CreateNode<HeightfieldReader>);
    add("hftest_river", CreateNode<HeightfieldMakeRiver>);
    add("hftest_export", CreateNode<HeightfieldExportLWO>);
    return true;
  }();
  (void)registered;
}

class Chain : public ::testing::Test {
 protected:
  void SetUp() override { RegisterClasses(); }
  void TearDown() override { nxCallBackCanThisThreadBlockRightNow = nullptr; }

  // A node of the test class under root_, named name; lean (no first-creation hook) unless
  // asked.
  template <class T>
  T* Make(const char* className, const char* name, bool firstCreate = false) {
    nxBase* node = nullptr;
    nxtest::Capture([&] {
      node = firstCreate ? nxCreateObject(className, &root_, 1)
                         : nxCreateObjectLean(className, &root_, 1);
    });
    EXPECT_NE(node, nullptr);
    if (node) node->SetName(name);
    return dynamic_cast<T*>(node);
  }
  Source* MakeSource(const char* name = "Source") { return Make<Source>("hftest_source", name); }
  static void Link(nxBase* node, const char* target, const char* param = "input_node") {
    nxtest::Capture([&] { node->SetParam(param, nxString(target), nxWhoUser); });
  }
  template <class T>
  static void Set(nxBase* node, const char* param, const T& value) {
    nxtest::Capture([&] { node->SetParam(param, value, nxWhoUser, false); });
  }
  static void Set(nxBase* node, const char* param, const nxString& text) {
    nxtest::Capture([&] { node->SetParam(param, text, nxWhoUser); });
  }
  static void SetFlag(nxBase* node, const char* param, bool on) {
    Set(node, param, static_cast<unsigned char>(on ? 1 : 0));
  }
  // HfOperateTS with its output captured.
  static int Operate(nxHeightfield* node, nxtest::Output* output = nullptr) {
    int result = 0;
    const nxtest::Output o = nxtest::Capture([&] { result = node->HfOperateTS(); });
    if (output) *output = o;
    return result;
  }
  static std::vector<float> Samples(const nxHeightfield* hf) {
    std::vector<float> v;
    for (int j = 0; j < hf->HfYPnts(); ++j) {
      const float* row = hf->HfScanlineRaw(j);
      v.insert(v.end(), row, row + hf->HfXPnts());
    }
    return v;
  }

  Parent root_;
};

// A double parameter's hint range as "MIN MAX" (a side left unset reads as empty).
inline std::string HintRange(const nxBase& node, const char* param) {
  return corenodestest::HintSetting(node, param, "min_value") + " " +
         corenodestest::HintSetting(node, param, "max_value");
}

// An integer parameter's menu as "TEXT=VALUE" entries joined by commas.
inline std::string MenuText(const nxBase& node, const char* param) {
  int index = 0;
  if (!node.FindParam(index, param)) return std::string();
  auto* hint = dynamic_cast<nxIntHint*>(node.ParamHint(index));
  if (!hint) return std::string();
  std::string out;
  for (int item = 0; item < hint->NumMenuItems(); ++item) {
    if (item) out += ",";
    out += std::string(hint->MenuItemTextFromIndex(item).Str()) + "=" +
           std::to_string(hint->ValueFromMenuItemIndex(item));
  }
  return out;
}

}  // namespace hftest
