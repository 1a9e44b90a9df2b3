// Test helpers of the render settings nodes: a stand-in render node and class registration.
#pragma once

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/render/render_bucket_controls.h"
#include "nxlib/render/render_developer_controls.h"
#include "nxlib/render/render_gi_settings.h"
#include "nxlib/render/render_layer.h"
#include "nxlib/render/render_pixel_sampler.h"
#include "nxlib/render/render_subdiv_settings.h"
#include "nxlib/render/render_tasks.h"

namespace nxrendertest {

// The render node's parameters that the settings nodes read.
class FakeRenderNode : public nxBase {
 public:
  FakeRenderNode() {
    Param(detail, "detail", 1.0);
    Param(antiAliasing, "anti-aliasing", 4);
    Param(GI_sample_quality, "GI_sample_quality", 2.0);
    Param(GI_blur_radius, "GI_blur_radius", 8.0);
    Param(supersample_prepass, "supersample_prepass", 0);
    Param(GI_surface_details, "GI_surface_details", 0);
    Param(GI_prepass_padding, "GI_prepass_padding", 0.0);
    Param(microvertex_jittering, "microvertex_jittering", 1);
    Param(detail_jittering, "detail_jittering", 1);
    Param(detail_blending, "detail_blending", 0.0);
    Param(displacement_filter, "displacement_filter", 1.0);
  }
  double detail = 0;
  int antiAliasing = 0;
  double GI_sample_quality = 0;
  double GI_blur_radius = 0;
  unsigned char supersample_prepass = 0;
  unsigned char GI_surface_details = 0;
  double GI_prepass_padding = 0;
  unsigned char microvertex_jittering = 0;
  unsigned char detail_jittering = 0;
  double detail_blending = 0;
  double displacement_filter = 0;
};

template <class T>
nxBase* CreateNode() {
  return new T;
}
inline void DestroyNode(nxBase* node) { delete node; }

inline void RegisterIfMissing(const char* type, const char* name, nxCreateFunction create) {
  int id = -1;
  if (!nxFindClassIdFromClassName(id, name))
    nxClasses.AddClass(type, name, create, DestroyNode, "");
}

// Registers the render settings classes, "render", "render_layer" and "render_element" once per
// process; classes registered elsewhere are kept.
inline void RegisterRenderClasses() {
  static const bool done = [] {
    RegisterIfMissing("render", "render", CreateNode<FakeRenderNode>);
    RegisterIfMissing("hidden", "render_GI_settings", CreateNode<nxRenderGISettings>);
    RegisterIfMissing("hidden", "render_pixel_sampler", CreateNode<nxRenderPixelSampler>);
    RegisterIfMissing("hidden", "render_subdiv_settings", CreateNode<nxRenderSubdivSettings>);
    RegisterIfMissing("hidden", "render_bucket_controls", CreateNode<nxRenderBucketControls>);
    RegisterIfMissing("hidden", "render_developer_controls", CreateNode<nxRenderDeveloperControls>);
    RegisterIfMissing("render_layer", "render_layer", CreateNode<nxRenderLayer>);
    RegisterIfMissing("hidden", "render_element", CreateNode<nxRenderLayer>);
    return true;
  }();
  (void)done;
}

// A stand-in render node registered as "render", child of parent (destroyed with it).
inline FakeRenderNode* MakeRenderNode(nxBase* parent, const char* name) {
  RegisterRenderClasses();
  int id = -1;
  nxFindClassIdFromClassName(id, "render");
  auto* node = new FakeRenderNode;
  node->SetRegisteredClassId(id);
  node->Init(parent, 1);
  node->SetName(name);
  return node;
}

// The parameter list after nxBase's own: names, "[v]" for layout entries, "tab <name>" and
// "button <name>".
inline std::vector<std::string> ParamLayout(const nxBase& node) {
  static const int kBaseParams = nxBase().NumParams();
  std::vector<std::string> out;
  for (int i = kBaseParams; i < node.NumParams(); ++i) {
    const int type = node.ParamType(i);
    const std::string name = node.ParamName(i).Str();
    if (type >= kNxParamGuiLayout)
      out.push_back("[" + std::to_string(type - kNxParamGuiLayout) + "]");
    else if (type == kNxParamGuiTab)
      out.push_back("tab " + name);
    else if (type == kNxParamPushButton)
      out.push_back("button " + name);
    else
      out.push_back(name);
  }
  return out;
}

// Splits "a b [7] c" at spaces, keeping "tab x" and "button x" together.
inline std::vector<std::string> Tokens(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    if ((word == "tab" || word == "button") && at < text.size()) {
      size_t next = text.find(' ', at);
      if (next == std::string::npos) next = text.size();
      word += " " + text.substr(at, next - at);
      at = next + 1;
    }
    out.push_back(word);
  }
  return out;
}

// Every saved parameter of from, written as text and read into to; false names the first one
// that did not come back equal.
inline std::string RoundTrip(nxBase& from, nxBase& to) {
  static const int kBaseParams = nxBase().NumParams();
  for (int i = kBaseParams; i < from.NumParams(); ++i) {
    if (nxIsGuiParamType(from.ParamType(i)) || !from.GetParamShouldBeSaved(i)) continue;
    nxString text, back;
    from.GetStringFromParam(i, text, nullptr);
    to.SetParamFromString(from.ParamName(i).Str(), text, nxWhoSystem);
    to.GetStringFromParam(i, back, nullptr);
    if (text != back) return from.ParamName(i).Str();
  }
  return "";
}

// Standard output and error of f.
struct Output {
  std::string out, err;
};
template <class F>
Output Capture(F f) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  f();
  Output o;
  o.out = testing::internal::GetCapturedStdout();
  o.err = testing::internal::GetCapturedStderr();
  return o;
}

// While it lives, the render's worker pools get threads until `room` have started and then are
// refused, as under a system or container limit on threads.
class ThreadLimit {
 public:
  explicit ThreadLimit(int room) : room_(room) {
    nxRenderWorkerPool::SetThreadStarter([this](std::function<void()> body) {
      if (started_ >= room_) throw std::system_error(EAGAIN, std::generic_category());
      ++started_;
      return std::thread(std::move(body));
    });
  }
  ~ThreadLimit() { nxRenderWorkerPool::SetThreadStarter(nullptr); }
  ThreadLimit(const ThreadLimit&) = delete;
  ThreadLimit& operator=(const ThreadLimit&) = delete;
  // Gives the room back, as threads that ended do.
  void Reset() { started_ = 0; }

 private:
  int room_;
  int started_ = 0;  // only the controlling thread starts threads
};

inline int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace nxrendertest
