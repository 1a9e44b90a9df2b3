// Node classes and helpers shared by the tests of the node-network writer and reader.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "nxlib/nodes/class_pool.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/network_writer.h"
#include "nxlib/nodes/node_test_util.h"
#include "tests/support/test_paths.h"

namespace nxnettest {

// Class names registered once for all these tests.
inline constexpr char kRec[] = "net_rec";
inline constexpr char kCustom[] = "net_custom";
inline constexpr char kHidden[] = "nethidden_marker";

// A node with custom data: it writes customText when writeResult is 1 and records every
// custom-data call the reader makes, with the attributes as name=value pairs.
class CustomNode : public nxtest::RecNode {
 public:
  bool WriteXMLCustomData(nxString indent, nxString& out) override {
    if (!customText.empty()) {
      out += indent;
      out += customText.c_str();
    }
    return writeResult;
  }
  void EnteredXMLCustomData() override { calls.push_back("entered"); }
  void HandleXMLCustomElement(const nxString& element, const char** attributes) override {
    std::string line = std::string("element ") + element.Str();
    for (const char** a = attributes; a && a[0]; a += 2)
      line += std::string(" ") + a[0] + "=" + (a[1] ? a[1] : "(null)");
    calls.push_back(line);
  }
  void HandleXMLCustomCharacterData(const nxString& text) override {
    // Pieces may be split anywhere: join neighbouring ones.
    if (!calls.empty() && calls.back().rfind("text ", 0) == 0)
      calls.back() += text.Str();
    else
      calls.push_back(std::string("text ") + text.Str());
  }
  void HandleXMLCustomElementClosed(const nxString& element) override {
    calls.push_back(std::string("closed ") + element.Str());
  }
  void ExitedXMLCustomData() override { calls.push_back("exited"); }

  std::string customText;
  bool writeResult = true;
  std::vector<std::string> calls;
};

inline nxBase* CreateRec() { return new nxtest::RecNode(); }
inline nxBase* CreateCustom() {
  auto* node = new CustomNode();
  // Read back, a custom node writes what it read as its custom text.
  node->customText = "<stored a = \"1\" />\n";
  return node;
}
inline void DestroyNode(nxBase* node) { delete node; }

inline void RegisterClasses() {
  static const bool registered = [] {
    nxClasses.AddClass("object/", kRec, CreateRec, DestroyNode, "Net Rec");
    nxClasses.AddClass("object/", kCustom, CreateCustom, DestroyNode, "Net Custom");
    nxClasses.AddClass("object/", kHidden, CreateRec, DestroyNode, "Net Hidden");
    return true;
  }();
  (void)registered;
}

// A root as the application has one: a plain node, not made by the pool, with its children
// made (quietly) through the pool.
class NetworkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterClasses();
    std::string patternText = lvtest::TemporaryPattern("lv_network_");
    char* pattern = patternText.data();
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    chmod(dir_.c_str(), 0700);
    // Only the files the tests made.
    for (const std::string& name : made_) unlink((dir_ + "/" + name).c_str());
    rmdir(dir_.c_str());
  }
  template <class T = nxtest::RecNode>
  T* Make(nxBase* parent, const char* className, const char* name) {
    nxBase* node = nullptr;
    nxtest::Capture([&] { node = nxCreateObjectLean(className, parent, 1); });
    EXPECT_NE(node, nullptr);
    if (node) node->SetName(name);
    return static_cast<T*>(node);
  }
  std::string Path(const std::string& name) {
    made_.push_back(name);
    return dir_ + "/" + name;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  // The source folder's fixtures.
  static std::string Fixture(const char* name) {
    return lvtest::SourcePath(std::string("nxlib/nodes/testdata/network/") + name);
  }

  nxtest::RecNode root_;
  std::string dir_;
  std::vector<std::string> made_;
};

}  // namespace nxnettest
