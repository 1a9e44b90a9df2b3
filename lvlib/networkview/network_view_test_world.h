// For the network view tests: the undo world with its main window and project, node classes
// with the inputs the view tells apart, and a recorder of the project node's parameter writes.
#pragma once

#include <string>
#include <vector>

#include "lvlib/builtinnodes/group_node.h"
#include "lvlib/mainwindow/application_window_test_util.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/ng_test_client.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/param_report.h"
#include "nxlib/scene/scene_maker.h"
#include "nxlib/scene/shader.h"

namespace nvtest {

// A view of the main window that counts its redraws.
class CountingView : public apNetworkView {
 public:
  CountingView(Orvane::OVWindow& window, std::vector<int32_t>& attributes)
      : apNetworkView(nullptr, Orvane::OVRect{0, 0, 500, 750}, window, attributes) {}
  void Redraw() override {
    ++redraws;
    apNetworkView::Redraw();
  }
  int redraws = 0;
};

// Two node-link inputs, a main one and a second, and an "enable" switch.
class TwoInputs : public nxBase {
 public:
  TwoInputs() {
    Param(enable, "enable", static_cast<unsigned char>(1));
    Param(input, "input_node", nxString());
    Param(second, "second", nxString());
  }
  unsigned char enable = 1;
  nxNodeLink input;
  nxNodeLink second;
};

// A heightfield-only input and a plain file.
class HeightfieldInput : public nxBase {
 public:
  HeightfieldInput() {
    Param(input, "input_node", nxString());
    Param(texture, "texture", nxString());
  }
  nxHeightfieldLink input;
  nxFile texture;
};

class ShaderLike : public nxBase {
 public:
  ShaderLike() {
    DeclareTrue("is_shader");
    Param(input, "input_node", nxString());
  }
  nxNodeLink input;
};

// count node-link inputs, none of them the main input.
template <int count>
class ManyInputs : public nxBase {
 public:
  ManyInputs() {
    for (int i = 0; i < count; ++i) Param(links[i], ("in" + std::to_string(i)).c_str(), nxString());
  }
  nxNodeLink links[count];
};

// An "enable" switch and two inputs, none of them a main input.
class Switchable : public nxBase {
 public:
  Switchable() {
    Param(enable, "enable", static_cast<unsigned char>(1));
    Param(a, "a", nxString());
    Param(b, "b", nxString());
  }
  unsigned char enable = 1;
  nxNodeLink a;
  nxNodeLink b;
};

// A group that shows its input inside: "input_node" is its port, "inner" its inner point.
class PortGroup : public nxBase {
 public:
  PortGroup() {
    SetExternalInputsInside(true);
    Param(input, "input_node", nxString());
    Param(inner, "inner", nxString());
  }
  nxNodeLink input;
  nxNodeLink inner;
};

// Shaders of the two kinds whose menus offer their own creation lists.
template <bool function, bool atmosphere>
class KindShader : public nxShader {
 public:
  KindShader() { DeclareTrue("is_shader"); }
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface&) override { return false; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return false; }
  bool IsFunction() const override { return function; }
  bool IsAtmosShader() const override { return atmosphere; }
};

// An object generator that makes nothing.
class ObjectMaker : public nxSceneMaker {
 public:
  ObjectMaker() { DeclareTrue("is_object_generator"); }
  bool Make(nxScene&, Context) override { return true; }
};

// A node placed in the scene; its scale starts away from (1, 1, 1).
class Transformed : public nxBase {
 public:
  Transformed() {
    Param(translate, "translate", nxVector(0, 0, 0));
    Param(rotate, "rotate", nxVector(0, 0, 0));
    Param(scale, "scale", nxVector(5, 5, 5));
  }
  nxVector translate, rotate, scale;
};

// A file the node writes.
class Writer : public nxBase {
 public:
  Writer() { Param(file, "output_file", nxString()); }
  nxFileForWrite file;
};

inline constexpr char kTwoClass[] = "nv_two_inputs";
inline constexpr char kWriterClass[] = "nv_writer";
// A class whose creation always fails.
inline constexpr char kUnmakeableClass[] = "nv_unmakeable";
inline constexpr char kHeightfieldClass[] = "nv_heightfield_input";
inline constexpr char kShaderClass[] = "nv_shader_like";
inline constexpr char kEightClass[] = "nv_eight_inputs";
inline constexpr char kNineClass[] = "nv_nine_inputs";
inline constexpr char kPortGroupClass[] = "nv_port_group";
inline constexpr char kSwitchableClass[] = "nv_switchable";
inline constexpr char kFunctionShaderClass[] = "nv_function_shader";
inline constexpr char kAtmosShaderClass[] = "nv_atmosphere_shader";
inline constexpr char kObjectMakerClass[] = "nv_object_maker";
inline constexpr char kTransformedClass[] = "nv_transformed";

template <class T>
void Register(const char* name) {
  int id = 0;
  if (!nxClasses.FindClassIdFromClassName(id, name))
    nxClasses.AddClass(
        "object", name, [] { return static_cast<nxBase*>(new T()); },
        [](nxBase* node) { delete node; }, nxString());
}

// The node classes of the view tests. A menu answers 1000 + a class's index for a new node of
// it and 2000 + the index for a population of it, so only a class whose index is below 1000
// can be chosen from a menu; the application has a few hundred classes, but the test program
// registers far more, so these are registered as it starts (kViewWorldClasses), before any
// test adds its own, whatever order the tests run in.
inline void RegisterViewWorldClasses() {
  Register<TwoInputs>(kTwoClass);
  Register<HeightfieldInput>(kHeightfieldClass);
  Register<ShaderLike>(kShaderClass);
  Register<ManyInputs<8>>(kEightClass);
  Register<ManyInputs<9>>(kNineClass);
  Register<PortGroup>(kPortGroupClass);
  Register<Switchable>(kSwitchableClass);
  Register<Writer>(kWriterClass);
  Register<KindShader<true, false>>(kFunctionShaderClass);
  Register<KindShader<false, true>>(kAtmosShaderClass);
  Register<ObjectMaker>(kObjectMakerClass);
  Register<Transformed>(kTransformedClass);
  int unmakeable = 0;
  if (!nxClasses.FindClassIdFromClassName(unmakeable, kUnmakeableClass))
    nxClasses.AddClass(
        "object", kUnmakeableClass, [] { return static_cast<nxBase*>(nullptr); },
        [](nxBase* node) { delete node; }, nxString());
}
inline const bool kViewWorldClasses = (RegisterViewWorldClasses(), true);

// The names of the parameters written on a node, in order.
class WriteRecorder : public nxParamReport {
 public:
  explicit WriteRecorder(nxBase* node_) : node(node_), kept(node_->ParamReport()) {
    node->DetachParamReport();
    node->AttachParamReport(this);
  }
  ~WriteRecorder() {
    node->DetachParamReport();
    if (kept) node->AttachParamReport(kept);
  }
  void OnObjectParamChanged(nxBase* n, int index, nxBase* changer) override {
    names.push_back(n->ParamName(index).Str());
    if (kept) kept->OnObjectParamChanged(n, index, changer);
  }
  nxBase* node;
  nxParamReport* kept;
  std::vector<std::string> names;
};

class ViewWorld : public ngtest::EngineWorld {
 protected:
  // The main window at the size the application gives it: its network view takes the lower
  // part of the preview area, so it has a canvas to draw into.
  ViewWorld() {
    window.reset();
    window = apMakeTestMainWindow(0, 10, 900, 545);
    project = window->GetProject();
    manager->ClearUndoRedo();
  }
  static void SetUpTestSuite() {
    ngtest::EngineWorld::SetUpTestSuite();
    int id = -1;
    if (!nxClasses.FindClassIdFromClassName(id, nxString("group")))
      nxClasses.AddClass(nxString(), nxString("group"), apCreateGroupNode, apDestroyGroupNode,
                         nxString());
  }

  nxBase* Make(const char* className, const char* name, nxBase* parent = nullptr) {
    nxBase* node = (parent ? parent : project)->CreateChild(className);
    node->SetName(nxString(name));
    return node;
  }
  static void Link(nxBase* node, const char* param, const nxString& text) {
    ASSERT_TRUE(node->SetParam(param, text, nxWhoSystem));
  }
  static void Place(nxBase* node, double x, double y) {
    node->SetParam("gui_node_pos", nxVector(x, y, 0), nxWhoSystem, true);
    node->SetParam("gui_use_node_pos", static_cast<unsigned char>(1), nxWhoSystem, true);
  }
  static nxVector Pos(const nxBase* node) {
    nxVector at;
    int index = 0;
    if (node->FindParam(index, "gui_node_pos")) node->GetParam(index, at, nxWhoSystem);
    return at;
  }
  static nxString Text(const nxBase* node, const char* param) {
    nxString text;
    int index = 0;
    if (node->FindParam(index, param)) node->GetParam(index, text, nxWhoSystem);
    return text;
  }
  apNetworkView* View(nxBase* shown = nullptr) {
    apNetworkView* view = window->GetNetworkView();
    view->ShowNetwork(shown ? shown : project);
    return view;
  }
  // A second view in the same window, as a secondary window makes it.
  std::unique_ptr<apNetworkView> SecondView(nxBase* shown = nullptr) {
    std::vector<int32_t> attributes;
    auto view = std::make_unique<apNetworkView>(nullptr, Orvane::OVRect{0, 0, 500, 750}, *window,
                                                attributes);
    view->ShowNetwork(window.get(), project, shown ? shown : project, nullptr, false);
    return view;
  }
};

}  // namespace nvtest
