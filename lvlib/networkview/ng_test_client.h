// For the engine tests: a small client of the engine over real project nodes (so cycles are
// the node tree's own), membership kept by the client as a map, and every document call the
// engine makes recorded.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lvlib/app/core.h"
#include "lvlib/networkview/ng_client.h"
#include "lvlib/networkview/ng_node_controller.h"
#include "lvlib/networkview/ng_renderer.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/nodes/node_link.h"

namespace ngtest {

// Supplies what engine tests need around the engine: a linkable node class, a client, a fixture
// that registers the class, and a recorder of hub messages. TestClient attaches its own
// collection, renderer and controller, answers the engine's questions from simple public state,
// and writes moves, resizes, links, hovers and grouping to log as short strings. Tests create
// nodes with MakeNode, wrap them in items with Add or AddFrame, and then read the log, the
// counters and the cursor name.
inline constexpr char kLinkedClass[] = "ng_engine_linked";

// A node with one node-link input.
class Linked : public nxBase {
 public:
  // The input is registered under the name "input_node", with an empty string as the last
  // argument.
  Linked() { Param(input, "input_node", nxString()); }
  nxNodeLink input;
};

class NodeData : public ngClientData {
 public:
  explicit NodeData(nxBase* node_) : node(node_) {}
  void* GetClientObject() const override { return node; }
  // A plain pointer: destroying the NodeData leaves the node alone, and the node has to outlive
  // any use of it through GetClientObject.
  nxBase* node;
};

class TestClient : public ngClient {
 public:
  // The members are already constructed when this body runs. They are destroyed before the
  // ngClient base, whose destructor must therefore not use them.
  TestClient() { Attach(&collection, &renderer, &controller); }

  void* GetClientObject(ngNode* item) override { return item ? item->GetClientObject() : nullptr; }
  ngNode* GetGroupItem(ngNode* item) override {
    // Looked up with find, because operator[] would add an entry for each item asked about.
    auto found = groups.find(item);
    return found == groups.end() ? nullptr : found->second;
  }
  void SetItemGroup(ngNode* group, ngNode* item) override {
    // A null group is stored like any other, so an item taken out of its group stays in the map
    // with a null value, and GetGroupItem answers null as it does for an unknown item.
    groups[item] = group;
    log.push_back("group " + Name(item) + " " + Name(group));
  }
  void ReservedHookA() override {}
  void ReservedHookB() override {}
  void OnItemMoved(ngNode* item) override { log.push_back("moved " + Name(item)); }
  void OnItemResized(ngNode* item) override { log.push_back("resized " + Name(item)); }
  void Connect(const ngLinkSource& source, const ngLinkTarget& target) override {
    // The source's output is not logged, so log entries do not tell two outputs of one node apart.
    log.push_back("connect " + Name(source.node) + " " + Name(target.node) + " " +
                  std::to_string(target.input));
  }
  void Disconnect(const ngLinkTarget& target) override {
    log.push_back("disconnect " + Name(target.node) + " " + std::to_string(target.input));
  }
  // Any input but those of the refusing items; nothing without a target.
  bool CanConnect(const ngLinkSource&, const ngLinkTarget& target, bool* circular) override {
    // Circular is reported as false in all cases; a test of cycles has to get them from somewhere
    // other than this answer.
    if (circular) *circular = false;
    if (!target.node && !target.external) return false;
    // An external target without a node looks up null here, and is accepted unless a test has put
    // null into refusing.
    return !refusing.count(target.node);
  }
  void DeleteItem(ngNode*) override {}
  bool CanDeleteItem(ngNode*) override { return true; }
  void SetItemEnabled(ngNode*, bool) override {}
  bool CanEnableItem(ngNode*) override { return true; }
  void OnZoomChanged() override { ++zoomChanges; }
  void OnViewMoved() override { ++viewMoves; }
  void Redraw() override {}
  void ShowResizeCursorVertical() override { cursor = "vertical"; }
  void ShowResizeCursorHorizontal() override { cursor = "horizontal"; }
  void ShowResizeCursorDiagonalTopLeft() override { cursor = "top-left"; }
  void ShowResizeCursorDiagonalTopRight() override { cursor = "top-right"; }
  void ShowDefaultCursor() override { cursor = "default"; }
  void BeginItemHover(ngNode* item) override { log.push_back("hover " + Name(item)); }
  void EndItemHover(ngNode* item) override { log.push_back("unhover " + Name(item)); }
  void BeginDropTarget(ngNode* group) override { log.push_back("begin " + Name(group)); }
  void EndDropTarget(ngNode* group) override { log.push_back("end " + Name(group)); }
  void* GetTargetObject(const ngLinkTarget& target, int* input) override {
    // The input number is written even when the target has no node and the result is null.
    if (input) *input = target.input;
    return target.node ? target.node->GetClientObject() : nullptr;
  }
  void* GetTargetParam(const ngLinkTarget& target, int* number, int* param) override {
    // No parameter is resolved: param is set to -1 and the object and input number come from
    // GetTargetObject.
    if (param) *param = -1;
    return GetTargetObject(target, number);
  }
  void* GetSourceObject(const ngLinkSource& source, int* output) override {
    if (output) *output = source.output;
    return source.node ? source.node->GetClientObject() : nullptr;
  }
  void Ungroup(const std::set<ngNode*>&, const unsigned char&) override {}

  // An item named name with the box centred at (x, y) of the given size.
  ngNode* Add(const std::string& name, double x, double y, double w = 160, double h = 20,
              nxBase* node = nullptr) {
    ngNode* item = CreateItem();
    item->SetName(nxString(name.c_str()));
    item->SetPosition(nxVector(x, y, 0));
    item->SetSize(nxVector(w, h, 1));
    // The client keeps no pointer to the NodeData; it is reached through the item from here on.
    // Without a node the item gets no client data.
    if (node) item->SetClientData(new NodeData(node));
    return item;
  }
  ngNode* AddFrame(const std::string& name, double x, double y, double w, double h,
                   nxBase* node = nullptr) {
    ngNode* frame = Add(name, x, y, w, h, node);
    frame->SetIsGroup(true);
    return frame;
  }
  // Null is written as "-", so leaving a group is logged as "group a -". Entries identify items by
  // name alone, so tests need distinct names to tell them apart.
  static std::string Name(const ngNode* item) { return item ? item->GetName().Str() : "-"; }

  ngNodeCollection collection;
  ngRenderer renderer;
  ngNodeController controller;
  // Keyed by item pointer; nothing in this class erases an entry, and DeleteItem does nothing.
  std::map<ngNode*, ngNode*> groups;
  std::vector<std::string> log;
  std::set<ngNode*> refusing;
  std::string cursor;
  int zoomChanges = 0;
  int viewMoves = 0;
};

// The undo world with a linking node class registered.
class EngineWorld : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    // This static function hides the one in UndoWorld, so the base setup has to be called
    // explicitly.
    lvundotest::UndoWorld::SetUpTestSuite();
    int id = 0;
    // Setup runs once for each test suite using the fixture, possibly several in one process, so
    // the class is added only when the lookup does not find it.
    if (!nxClasses.FindClassIdFromClassName(id, kLinkedClass))
      nxClasses.AddClass(
          "object", kLinkedClass, [] { return static_cast<nxBase*>(new Linked()); },
          [](nxBase* node) { delete node; }, nxString());
  }
  nxBase* MakeNode(const char* name) {
    // Relies on SetUpTestSuite having registered the class; the new node becomes a child of the
    // project.
    nxBase* node = project->CreateChild(kLinkedClass);
    node->SetName(nxString(name));
    return node;
  }
};

// Every message the core hub passes on, by id.
class HubRecorder : public Orvane::OVMessenger {
 public:
  HubRecorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // Messages with an id of 25000 or more are left out of ids.
    if (message.GetMessageID() < 25000) ids.push_back(message.GetMessageID());
  }
  std::vector<uint32_t> ids;
};

}  // namespace ngtest
