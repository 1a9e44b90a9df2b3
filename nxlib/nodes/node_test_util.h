// Recording nodes and helpers shared by the node framework's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/param_report.h"

namespace nxtest {

// One line per call, in call order, shared by every recording object of a test.
using Log = std::vector<std::string>;

inline std::string NameOf(const nxBase* node) {
  if (node == nxWhoSystem) return "system";
  if (node == nxWhoUser) return "user";
  if (node == nxWhoUserIndirect) return "indirect";
  return node ? std::string(node->Name().Str()) : std::string("null");
}

// A node with one parameter of every value type after the base parameters; every handler and
// bubbling notice is recorded before it does what the base class does.
class RecNode : public nxBase {
 public:
  // Indices of the parameters below.
  enum {
    kInt = 8,
    kReal,
    kVec,
    kColour,
    kText,
    kPtr,
    kFlag,
    kInput,
    kVec2,
    kSingle,
    kFile,
    kShader,
    kInputNode,
    kChained,
  };

  explicit RecNode(Log* log = nullptr, const char* name = nullptr) : log_(log) {
    Param(intValue, "int_value", 3);
    Param(realValue, "real_value", 0.5);
    Param(vec, "vec", nxVector(1, 2, 3));
    Param(colour, "colour", nxManRgb(1, 1, 1, 100));
    Param(text, "text", nxString("abc"));
    Param(ptr, "ptr", nxPtr(nullptr));
    Param(flag, "flag", 0);
    Param(input, "input", nxString());
    Param(vec2, "vec2", nx2Vector(1, 2));
    Param(single, "single", 0.25f);
    Param(file, "file", nxString());
    Param(shader, "shader", nxString());
    Param(inputNode, "input_node", nxString());
    Param(chained, "chained", nxString());
    if (name) SetName(name);
  }

  // Registers, places and names the node as the class pool would.
  static RecNode* MakeChild(nxBase* parent, const char* name, Log* log = nullptr) {
    RecNode* node = new RecNode(log);
    node->SetRegisteredClassId(0);
    node->Init(parent, 1);
    node->SetName(name);
    return node;
  }

  void PreDestroy() override {
    Add("PreDestroy " + NameOf(this));
    nxBase::PreDestroy();
  }
  void PreChildParamChange(nxBase* child, int index, nxBase* changer) override {
    if (IsRoot())
      Add("Pre " + NameOf(child) + "." + ParamOf(child, index) + " by " + NameOf(changer));
    nxBase::PreChildParamChange(child, index, changer);
  }
  void OnParamChanged(int index, nxBase* changer) override {
    Add("Changed " + NameOf(this) + "." + ParamOf(this, index) + " by " + NameOf(changer));
    if (onChanged) onChanged(index);
    nxBase::OnParamChanged(index, changer);
  }
  void OnGuiParamChanged(int index, nxBase* changer) override {
    Add("GuiChanged " + NameOf(this) + "." + ParamOf(this, index) + " by " + NameOf(changer));
    nxBase::OnGuiParamChanged(index, changer);
  }
  void OnDependencyParamChanged(nxBase* origin, int index, nxBase* via, nxBase* changer) override {
    Add("Dependency " + NameOf(this) + " from " + NameOf(origin) + "." + ParamOf(origin, index) +
        " via " + NameOf(via));
    if (onDependency) onDependency(origin);
    nxBase::OnDependencyParamChanged(origin, index, via, changer);
  }
  void OnChildParamChanged(nxBase* child, int index, nxBase* changer) override {
    if (IsRoot()) Add("ChildChanged " + NameOf(child) + "." + ParamOf(child, index));
    nxBase::OnChildParamChanged(child, index, changer);
  }
  void OnChildGuiParamChanged(nxBase* child, int index, nxBase* changer) override {
    if (IsRoot()) Add("ChildGuiChanged " + NameOf(child) + "." + ParamOf(child, index));
    nxBase::OnChildGuiParamChanged(child, index, changer);
  }

  int intValue = 0;
  double realValue = 0;
  nxVector vec;
  nxManRgb colour;
  nxString text;
  nxPtr ptr = nullptr;
  unsigned char flag = 0;
  nxNodeLink input;
  nx2Vector vec2;
  float single = 0;
  nxFileForRead file;
  nxShaderLink shader;
  nxNodeLink inputNode;
  nxNodeLink chained;
  // Test hooks run inside the handlers.
  std::function<void(int)> onChanged;
  std::function<void(nxBase*)> onDependency;

 private:
  static std::string ParamOf(const nxBase* node, int index) {
    return std::string(node->ParamName(index).Str());
  }
  void Add(const std::string& line) {
    if (log_) log_->push_back(line);
  }
  Log* log_;
};

// Records the observer calls of the nodes it is attached to.
class RecReport : public nxParamReport {
 public:
  explicit RecReport(Log* log) : log_(log) {}
  void OnObjectParamChanged(nxBase* node, int index, nxBase* changer) override {
    log_->push_back("Report " + NameOf(node) + "." + node->ParamName(index).Str());
  }
  void OnObjectDestroy(nxBase* node) override { log_->push_back("ReportDestroy " + NameOf(node)); }

 private:
  Log* log_;
};

// Counts the messages a node sends, by id.
class MessageCounter : public Orvane::OVMessenger {
 public:
  explicit MessageCounter(nxBase* node) { ListenTo(node); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    ids.push_back(message.GetMessageID());
    if (message.GetData() && (message.GetMessageID() == kNxParamGuiEnabledMessage ||
                              message.GetMessageID() == kNxParamGuiDisabledMessage ||
                              message.GetMessageID() == kNxParamGuiActivatedMessage)) {
      indices.push_back(*static_cast<int32_t*>(message.GetData()));
    }
  }
  int Count(uint32_t id) const {
    int n = 0;
    for (uint32_t i : ids) n += i == id;
    return n;
  }
  std::vector<uint32_t> ids;
  std::vector<int32_t> indices;
};

// Hears whether a node has been destroyed; a new node may take a destroyed one's address.
// `then` runs as it hears it.
class DestroyedWatch : public Orvane::OVMessenger {
 public:
  explicit DestroyedWatch(nxBase* node, std::function<void()> then = nullptr)
      : then_(std::move(then)) {
    ListenTo(node);
  }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() != kNxNodeDestroyedMessage) return;
    destroyed = true;
    if (then_) then_();
  }
  bool destroyed = false;

 private:
  std::function<void()> then_;
};

// Standard output and standard error of f.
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

}  // namespace nxtest
