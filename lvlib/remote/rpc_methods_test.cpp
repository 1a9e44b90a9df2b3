// Tests of the remote-control method set on a real main window and project: the node tree
// walked and edited through handles, parameters, clip insertion, project files, menus, and
// handles that name no live node.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "lvlib/animation/animation_controller.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/planet_test_util.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/projectview/project_view.h"
#include "lvlib/remote/rpc_handles.h"
#include "lvlib/remote/rpc_reply.h"
#include "lvlib/remote/rpc_request.h"
#include "lvlib/remote/rpc_server.h"
#include "lvlib/remote/rpc_test_client.h"
#include "lvlib/rendernode/render_node.h"
#include "lvlib/rendernode/rendered_image_set.h"
#include "lvlib/undo/undo_test_world.h"
#include "nxlib/image/image.h"
#include "nxlib/image/image_list.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/gui_push_button.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/nodes/undo_hooks.h"
#include "orvane/testing/scoped_test_environment.h"
#include "orvane/windows/menu.h"

namespace {

using planettest::kShaderClass;
using Texts = std::vector<std::string>;

// Two chain shaders: In reads from the insertion point, Out takes over its consumers.
const char kClip[] =
    "<lumivale_clip>\n\t<non_node>\n"
    "\t\t<clip_input_connection node=\"In\" param=\"input_node\" />\n"
    "\t\t<clip_output_connection node=\"Out\" index=\"0\" />\n"
    "\t</non_node>\n"
    "<planet_test_shader\n\tname = \"In\"\n\t>\n</planet_test_shader>\n"
    "<planet_test_shader\n\tname = \"Out\"\n\tinput_node = \"In\"\n\t>\n</planet_test_shader>\n"
    "</lumivale_clip>\n";

class AddedRecorder : public Orvane::OVMessenger {
 public:
  AddedRecorder() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() != kNetworkNodeAddedMessage) return;
    added.push_back(*static_cast<apNetworkNodeAddedRecord*>(message.GetData()));
  }
  std::vector<apNetworkNodeAddedRecord> added;
};

class RpcMethods : public lvundotest::UndoWorld {
 protected:
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    planettest::RegisterStandIns();
  }

  RpcMethods() {
    server.RegisterMethods(window.get());
    a = planettest::Make(*project, kShaderClass, "A");
    b = planettest::Make(*project, kShaderClass, "B");
    c = planettest::Make(*a, kShaderClass, "C");
    plain = AddNode();
    plain->SetName("Plain");
  }

  // The reply of one request with the given parameters (a JSON array), serialised.
  std::string Reply(const std::string& method, const picojson::array& params = {}) {
    picojson::object request;
    request["jsonrpc"] = picojson::value("2.0");
    request["method"] = picojson::value(method);
    request["params"] = picojson::value(params);
    return apRpcReplyText(server.Methods(), picojson::value(request).serialize());
  }
  picojson::value Result(const std::string& method, const picojson::array& params = {}) {
    const std::string text = Reply(method, params);
    picojson::value reply;
    const std::string error = picojson::parse(reply, text);
    EXPECT_TRUE(error.empty()) << text;
    EXPECT_TRUE(reply.contains("result")) << method << ": " << text;
    return reply.contains("result") ? reply.get("result") : picojson::value();
  }
  std::string Str(const std::string& method, const picojson::array& params = {}) {
    const picojson::value result = Result(method, params);
    EXPECT_TRUE(result.is<std::string>()) << method;
    return result.is<std::string>() ? result.get<std::string>() : std::string();
  }
  bool Flag(const std::string& method, const picojson::array& params = {}) {
    const picojson::value result = Result(method, params);
    EXPECT_TRUE(result.is<bool>()) << method;
    return result.is<bool>() && result.get<bool>();
  }
  Texts List(const std::string& method, const picojson::array& params = {}) {
    Texts texts;
    const picojson::value result = Result(method, params);
    EXPECT_TRUE(result.is<picojson::array>()) << method;
    if (!result.is<picojson::array>()) return texts;
    for (const picojson::value& v : result.get<picojson::array>()) texts.push_back(v.to_str());
    return texts;
  }

  static picojson::value V(const std::string& text) { return picojson::value(text); }
  static picojson::value V(const char* text) { return picojson::value(std::string(text)); }
  static picojson::value V(const nxBase* node) {
    return picojson::value(apRpcNodeHandleText(node));
  }
  static picojson::value V(const void* object) { return picojson::value(apRpcHandleText(object)); }
  static picojson::value V(const Texts& texts) {
    picojson::array array;
    for (const std::string& t : texts) array.push_back(picojson::value(t));
    return picojson::value(array);
  }
  static std::string H(const nxBase* node) { return apRpcNodeHandleText(node); }
  static std::string H(const void* object) { return apRpcHandleText(object); }
  // How many of the window's project views take the node, and how many of those list it.
  std::pair<int, int> ProjectViewsListing(nxBase* node) const {
    int taking = 0, listing = 0;
    for (int i = 0; i < window->GetProjectViewCount(); ++i) {
      apProjectView* view = window->GetProjectView(i);
      if (!view->AcceptsNode(node)) continue;
      ++taking;
      const std::vector<nxBase*>& rows = view->GetRows();
      if (std::find(rows.begin(), rows.end(), node) != rows.end()) ++listing;
    }
    return {taking, listing};
  }
  static std::string ParamText(nxBase* node, const char* name) {
    nxString text;
    int index = 0;
    if (!node->FindParam(index, name) || !node->GetStringFromParam(index, text, nullptr))
      return "?";
    return text.Str();
  }
  // The call's answer, with what it printed kept out of the test's output.
  template <class F>
  static auto Quiet(F f) {
    decltype(f()) result{};
    nxtest::Capture([&] { result = f(); });
    return result;
  }
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = env.Root() + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }

  Orvane::testing::ScopedTestEnvironment env;
  apRpcServer server{0, "127.0.0.1"};
  nxBase* a = nullptr;
  nxBase* b = nullptr;
  nxBase* c = nullptr;
  nxBase* plain = nullptr;
};

TEST(RpcHandles, ReadSkippingBlanksAndStopAtTheFirstNonDigit) {
  struct Case {
    const char* text;
    unsigned long number;
  };
  const Case kCases[] = {{"", 0},
                         {"0", 0},
                         {"42", 42},
                         {"  \t42", 42},
                         {"42abc", 42},
                         {"abc", 0},
                         {"-42", 0},
                         {"+42", 0},
                         {"18446744073709551615", 18446744073709551615ul},
                         {"18446744073709551616", 0},
                         {"99999999999999999999999", 0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(apRpcHandleNumber(c.text), c.number);
  }
  EXPECT_EQ(apRpcHandleText(nullptr), "0");
  int object = 0;
  EXPECT_EQ(apRpcHandleNumber(apRpcHandleText(&object)),
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&object)));
}

TEST_F(RpcMethods, RootHasNoParentAndListsTheTopLevelNodes) {
  const std::string root = Str("root");
  EXPECT_EQ(root, H(project));
  EXPECT_EQ(Str("parent", {V(root)}), "0");
  Texts expected;
  for (int i = 0; i < project->NumChildren(); ++i) expected.push_back(H(project->Child(i)));
  EXPECT_EQ(List("children", {V(root)}), expected);
  EXPECT_EQ(List("children", {V(a)}), Texts{H(c)});
  EXPECT_EQ(Str("parent", {V(c)}), H(a));
  EXPECT_EQ(Str("application_window"), H(window.get()));
}

TEST_F(RpcMethods, PathsNameTheNodesThatNodeByPathFinds) {
  EXPECT_EQ(Str("node_by_path", {V("")}), "0");
  EXPECT_EQ(Str("node_by_path", {V("/Nowhere")}), "0");
  EXPECT_EQ(Str("node_by_path", {V("B")}), H(b));  // a bare name in the root's scope
  for (nxBase* node : {a, b, c, plain}) {
    SCOPED_TRACE(node->Name().Str());
    const std::string path = Str("name_and_path", {V(node)});
    EXPECT_EQ(path, node->NameAndPath().Str());
    EXPECT_EQ(Str("path", {V(node)}), path);
    EXPECT_EQ(Str("node_by_path", {V(path)}), H(node));
    EXPECT_EQ(Str("name", {V(node)}), node->Name().Str());
    EXPECT_EQ(Str("parent_path", {V(node)}), node->ParentPath().Str());
  }
}

TEST_F(RpcMethods, CreateChildAddsToTheNetworkViewOrMakesNothing) {
  const int before = project->NumChildren();
  EXPECT_EQ(Str("create_child", {V("0"), V(kShaderClass)}), "0");
  EXPECT_EQ(Quiet([&] { return Str("create_child", {V(project), V("no_such_class")}); }), "0");
  EXPECT_EQ(project->NumChildren(), before);

  ASSERT_NE(window->ShowProjectView(0), nullptr);  // the hierarchy, which takes every node
  AddedRecorder recorder;
  const std::string child = Str("create_child", {V(a), V(kShaderClass)});
  ASSERT_EQ(a->NumChildren(), 2);
  EXPECT_EQ(child, H(a->Child(1)));
  ASSERT_EQ(recorder.added.size(), 1u);
  const apNetworkNodeAddedRecord& r = recorder.added[0];
  EXPECT_EQ(r.node, a->Child(1));
  EXPECT_EQ(r.flagA, 1);
  EXPECT_EQ(r.flagB, 0);
  EXPECT_EQ(r.related, nullptr);
  EXPECT_EQ(r.reference, nullptr);
  EXPECT_EQ(r.placeNearReference, 1);
  EXPECT_EQ(r.offsetX, 0);
  EXPECT_EQ(r.offsetY, -120);
  EXPECT_EQ(r.offsetZ, 0);
  // The project views that take the node list it.
  const auto [taking, listing] = ProjectViewsListing(a->Child(1));
  EXPECT_GT(taking, 0);
  EXPECT_EQ(listing, taking);
}

TEST_F(RpcMethods, ChildrenFilteredByClassMatchTheClassNameExactly) {
  EXPECT_EQ(List("children_filtered_by_class", {V(project), V(kShaderClass)}), (Texts{H(a), H(b)}));
  EXPECT_EQ(List("children_filtered_by_class", {V(project), V("PLANET_TEST_SHADER")}), Texts{});
  EXPECT_EQ(List("children_filtered_by_class", {V("0"), V(kShaderClass)}), Texts{});
}

// Parameters and layout entries in one order; the separator has no name.
class OrderNode : public nxBase {
 public:
  OrderNode() {
    own = NumParams();
    Param(second, "second", 0);
    GuiTab("Tab", "tab_one");
    Gui(kNxGuiSeparator);
    Param(first, "first", 0.0);
    PushButton(press, "press");
  }
  int own = 0;  // the parameters every node declares
  int second = 0;
  double first = 0.0;
  nxGuiPushButton press;
};

TEST_F(RpcMethods, ParamNamesFollowTheDeclarationOrderWithNamedLayoutEntries) {
  lvapptest::RegisterTestClass<OrderNode>("rpc_order_node");
  auto* node = static_cast<OrderNode*>(project->CreateChild("rpc_order_node"));
  ASSERT_NE(node, nullptr);
  Texts expected;
  for (int i = 0; i < node->own; ++i)
    if (node->ParamName(i).Length() > 0) expected.push_back(node->ParamName(i).Str());
  for (const char* name : {"second", "tab_one", "first", "press"}) expected.push_back(name);
  EXPECT_EQ(List("param_names", {V(node)}), expected);
}

TEST_F(RpcMethods, ParametersAreReadAndWrittenAsTexts) {
  const Texts names = List("param_names", {V(a)});
  EXPECT_NE(std::find(names.begin(), names.end(), "enable"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "lift"), names.end());
  EXPECT_EQ(std::find(names.begin(), names.end(), ""), names.end());
  EXPECT_EQ(List("param_names", {V("0")}), Texts{});

  EXPECT_EQ(Str("get_param_as_string", {V(a), V("enable")}), "1");
  EXPECT_EQ(Str("get_param_as_string", {V(a), V("missing")}), "");
  EXPECT_EQ(Str("get_param_as_string", {V(a), V("")}), "");

  EXPECT_EQ(Str("set_param_from_string", {V(a), V("lift"), V("2.5")}), "");
  EXPECT_EQ(Str("get_param_as_string", {V(a), V("lift")}), ParamText(a, "lift"));
  EXPECT_EQ(ParamText(a, "lift"), "2.5");
  const std::string before = ParamText(plain, "count");
  std::string reply;
  const nxtest::Output output = nxtest::Capture([&] {
    reply = Reply("set_param_from_string", {V(plain), V("count"), V("many")});
  });
  EXPECT_EQ(reply, "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  EXPECT_EQ(ParamText(plain, "count"), before);
  EXPECT_FALSE((output.out + output.err).empty());  // reported, not silently dropped
  EXPECT_EQ(Str("set_param_from_string", {V(a), V("missing"), V("1")}), "");
}

TEST_F(RpcMethods, AScriptMovesTheFramesThroughTheRootsParameters) {
  const std::shared_ptr<apAnimationController>& controller = project->GetAnimationController();
  ASSERT_TRUE(controller);
  EXPECT_EQ(Str("set_param_from_string", {V(project), V("current_frame"), V("42.5")}), "");
  EXPECT_EQ(Str("set_param_from_string", {V(project), V("end_frame"), V("300")}), "");
  EXPECT_EQ(controller->CurrentFrame(), 42.5);
  EXPECT_EQ(controller->EndFrame(), 300.0);
  EXPECT_EQ(project->CurrentFrame(), 42.5);
  controller->SetStartFrame(7.0);
  EXPECT_EQ(Str("get_param_as_string", {V(project), V("start_frame")}),
            ParamText(project, "start_frame"));
  EXPECT_EQ(project->start_frame, 7.0);
}

TEST_F(RpcMethods, ToggleEnableFlipsTheFlagForcedAndPassesOverNodesWithoutIt) {
  EXPECT_EQ(Str("toggle_enable_node", {V(a)}), "");
  EXPECT_EQ(ParamText(a, "enable"), "0");
  EXPECT_EQ(Str("toggle_enable_node", {V(a)}), "");
  EXPECT_EQ(ParamText(a, "enable"), "1");

  auto* node = static_cast<lvundotest::TypesNode*>(plain);
  node->notices.clear();
  EXPECT_EQ(Str("toggle_enable_node", {V(plain)}), "");  // "enabled" is not "enable"
  EXPECT_TRUE(node->notices.empty());
  EXPECT_EQ(ParamText(plain, "enabled"), "0");
}

// A client's changes are the user's, made indirectly: that changer is what a host's undo
// records a change by. The hooks are installed here to see it.
std::vector<std::pair<int, nxBase*>> gChanges;  // parameter index, changer

TEST_F(RpcMethods, ChangesNameTheUserIndirectlyAsTheirChanger) {
  auto* savedDouble = nxUndoNodeParamDouble;
  auto* savedBool = nxUndoNodeParamBool;
  gChanges.clear();
  nxUndoNodeParamDouble = [](nxBase*, int index, const double*, nxBase* changer) {
    gChanges.emplace_back(index, changer);
  };
  nxUndoNodeParamBool = [](nxBase*, int index, const unsigned char*, nxBase* changer) {
    gChanges.emplace_back(index, changer);
  };
  EXPECT_EQ(Str("set_param_from_string", {V(plain), V("height"), V("3.5")}), "");
  EXPECT_EQ(Str("toggle_enable_node", {V(a)}), "");
  nxUndoNodeParamDouble = savedDouble;
  nxUndoNodeParamBool = savedBool;
  int height = 0, enable = 0;
  ASSERT_TRUE(plain->FindParam(height, "height"));
  ASSERT_TRUE(a->FindParam(enable, "enable"));
  EXPECT_EQ(gChanges, (std::vector<std::pair<int, nxBase*>>{{height, nxWhoUserIndirect},
                                                            {enable, nxWhoUserIndirect}}));
  EXPECT_EQ(ParamText(plain, "height"), "3.5");
  EXPECT_EQ(ParamText(a, "enable"), "0");
}

TEST_F(RpcMethods, DeleteRemovesNamedNodesInOrderAndNeverTheRoot) {
  const int before = project->NumChildren();
  // Both leave the network view and the project views with the tree.
  apNetworkView* view = window->GetNetworkView();
  ASSERT_NE(view, nullptr);
  view->ShowNetwork(project);
  ASSERT_NE(window->ShowProjectView(0), nullptr);
  for (nxBase* node : {b, plain}) {
    ASSERT_NE(view->FindNodeItem(node), nullptr);
    ASSERT_GT(ProjectViewsListing(node).second, 0);
  }
  const nxBase* goneB = b;
  const nxBase* gonePlain = plain;
  EXPECT_EQ(Quiet([&] { return Str("delete", {V(Texts{H(b), H(plain)})}); }), "");
  EXPECT_EQ(project->NumChildren(), before - 2);
  EXPECT_EQ(project->NodeByPath("/B"), nullptr);
  EXPECT_EQ(project->NodeByPath("/Plain"), nullptr);
  for (const nxBase* node : {goneB, gonePlain}) {
    EXPECT_EQ(view->FindNodeItem(node), nullptr);
    for (int i = 0; i < window->GetProjectViewCount(); ++i) {
      const std::vector<nxBase*>& rows = window->GetProjectView(i)->GetRows();
      EXPECT_EQ(std::find(rows.begin(), rows.end(), node), rows.end()) << i;
    }
  }

  // A parent first, then its child, whose handle died with it.
  const std::string childHandle = H(c);
  EXPECT_EQ(Quiet([&] {
              return Str("delete", {V(Texts{"0", H(a), childHandle, H(project)})});
            }),
            "");
  EXPECT_EQ(project->NumChildren(), before - 3);
  EXPECT_EQ(project->NodeByPath("/A"), nullptr);
  EXPECT_EQ(Str("root"), H(project));
}

TEST_F(RpcMethods, ForgedAndStaleHandlesNameNoNode) {
  const std::string stale = H(b);
  nxtest::Capture([&] { project->RemoveNodeAndUpdate(b, true, true, false, true); });
  const std::string stackAddress = H(&env);  // a live object, but not a node of the tree
  const int before = project->NumChildren();
  for (const std::string& handle : {stale, stackAddress, std::string("12345"),
                                    std::string("99999999999999999999"), std::string("x")}) {
    SCOPED_TRACE(handle);
    EXPECT_EQ(Str("parent", {V(handle)}), "0");
    EXPECT_EQ(List("children", {V(handle)}), Texts{});
    EXPECT_EQ(List("param_names", {V(handle)}), Texts{});
    EXPECT_EQ(Str("name", {V(handle)}), "");
    EXPECT_EQ(Str("name_and_path", {V(handle)}), "");
    EXPECT_EQ(Str("parent_path", {V(handle)}), "");
    EXPECT_EQ(Str("get_param_as_string", {V(handle), V("enable")}), "");
    EXPECT_EQ(Str("set_param_from_string", {V(handle), V("enable"), V("0")}), "");
    EXPECT_EQ(Str("toggle_enable_node", {V(handle)}), "");
    EXPECT_EQ(Str("create_child", {V(handle), V(kShaderClass)}), "0");
    EXPECT_EQ(Str("delete", {V(Texts{handle})}), "");
    EXPECT_FALSE(Flag("insert_clip_file_after", {V("/none.lvc"), V(handle)}));
    EXPECT_FALSE(Flag("insert_clip_file_before", {V("/none.lvc"), V(handle), V("input_node")}));
    EXPECT_EQ(Str("ApplicationWindow.create_menu", {V(handle), V("Menu")}), "0");
    EXPECT_EQ(Str("Menu.create_ext_run_item", {V(handle), V("Item"), V("cmd")}), "");
  }
  EXPECT_EQ(project->NumChildren(), before);
}

// The allocator often gives a new node the address of one just destroyed: here it is forced, by
// making both nodes in the same storage. The old node's handle names no node, and changes
// nothing of the new one.
TEST_F(RpcMethods, AHandleOfADestroyedNodeNeverNamesANodeMadeWhereItLay) {
  alignas(nxBase) unsigned char storage[sizeof(nxBase)];
  auto make = [&] {
    auto* node = new (storage) nxBase;
    node->Init(project, 1);
    node->SetName("Here");
    return node;
  };
  nxBase* first = make();
  const std::string old = Str("node_by_path", {V("/Here")});
  EXPECT_EQ(Str("name", {V(old)}), "Here");
  first->~nxBase();
  nxBase* second = make();
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(first));
  EXPECT_EQ(Str("name", {V(old)}), "");
  EXPECT_EQ(Str("parent", {V(old)}), "0");
  EXPECT_EQ(Str("set_param_from_string", {V(old), V("name"), V("Moved")}), "");
  EXPECT_EQ(second->Name().Str(), std::string("Here"));
  const std::string now = Str("node_by_path", {V("/Here")});
  EXPECT_NE(now, old);
  EXPECT_EQ(Str("name", {V(now)}), "Here");
  second->~nxBase();
}

// A client keeps its handles while projects are opened one after another (as a farm job does):
// opened until a node of the new project lies where a node of the old one lay, no handle of an
// old project names a node of the new one.
TEST_F(RpcMethods, HandlesOfAReplacedProjectNameNoNodeOfTheNewOne) {
  const std::string path = env.Root() + "/kept.lvd";
  ASSERT_TRUE(Quiet([&] { return Flag("save_project", {V(path)}); }));
  auto walk = [](nxBase* root) {
    std::vector<nxBase*> nodes;
    for (nxBase* node = root; node; node = node->NextInTree()) nodes.push_back(node);
    return nodes;
  };
  bool landed = false;
  for (int round = 0; round < 40 && !landed; ++round) {
    SCOPED_TRACE(round);
    std::vector<const void*> oldPlaces;
    Texts oldHandles;
    for (nxBase* node : walk(window->GetProject())) {
      oldPlaces.push_back(node);
      oldHandles.push_back(H(node));
    }
    ASSERT_TRUE(Quiet([&] { return Flag("open_project", {V(path)}); }));
    for (nxBase* node : walk(window->GetProject()))
      landed |= std::find(oldPlaces.begin(), oldPlaces.end(), node) != oldPlaces.end();
    for (const std::string& handle : oldHandles) {
      EXPECT_EQ(Str("name", {V(handle)}), "") << handle;
      EXPECT_EQ(Str("set_param_from_string", {V(handle), V("name"), V("Moved")}), "");
    }
    for (nxBase* node : walk(window->GetProject()))
      EXPECT_NE(node->Name().Str(), std::string("Moved"));
    EXPECT_NE(Str("node_by_path", {V("/A/C")}), "0");
  }
  // Under AddressSanitizer freed memory is held back, so no address comes again.
  if (!landed) GTEST_SKIP() << "no node of a new project lay where an old one had";
}

TEST_F(RpcMethods, ClipFilesAreInsertedBesideAndBeforeNodesThatCanTakeThem) {
  const std::string path = Write("chain.lvc", kClip);
  EXPECT_FALSE(Flag("insert_clip_file_after", {V(path), V(project)}));  // the root has no parent
  const int before = project->NumChildren();
  bool inserted = false;
  EXPECT_FALSE(Flag("insert_clip_file_before", {V(path), V(a), V("no_input")}));
  EXPECT_EQ(project->NumChildren(), before);

  nxtest::Capture([&] {
    inserted = Flag("insert_clip_file_before", {V(path), V(b), V("input_node")});
  });
  EXPECT_TRUE(inserted);
  nxBase* out = project->NodeByPath("/Out");
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(b->LinkedNode(nxString("input_node")), out);

  nxtest::Capture([&] { inserted = Flag("insert_clip_file_after", {V(path), V(c)}); });
  EXPECT_TRUE(inserted);
  ASSERT_EQ(a->NumChildren(), 3);  // beside C, below its parent
  EXPECT_EQ(a->Child(1)->LinkedNode(nxString("input_node")), c);

  nxtest::Capture([&] { inserted = Flag("insert_clip_file", {V(path)}); });
  EXPECT_TRUE(inserted);
  EXPECT_EQ(project->NumChildren(), before + 4);
  EXPECT_FALSE(Quiet([&] { return Flag("insert_clip_file", {V(env.Root() + "/none.lvc")}); }));
}

TEST_F(RpcMethods, ProjectMethodsFollowTheWindowsProjectThroughSaveOpenAndNew) {
  const std::string path = env.Root() + "/saved.lvd";
  bool saved = false;
  nxtest::Capture([&] { saved = Flag("save_project", {V(path)}); });
  EXPECT_TRUE(saved);
  EXPECT_EQ(Str("project_filepath"), path);
  EXPECT_FALSE(
      Quiet([&] { return Flag("save_project", {V(env.Root() + "/no/such/folder/p.lvd")}); }));
  // A named pipe nobody reads is refused at once, not waited on.
  const std::string pipe = env.Root() + "/pipe.lvd";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  EXPECT_FALSE(Quiet([&] { return Flag("save_project", {V(pipe)}); }));

  EXPECT_EQ(Quiet([&] { return Str("new_project"); }), "");
  EXPECT_EQ(Str("project_filepath"), "");
  EXPECT_EQ(project->IsModified(), 0);

  EXPECT_FALSE(Quiet([&] { return Flag("open_project", {V(env.Root() + "/none.lvd")}); }));
  EXPECT_TRUE(Quiet([&] { return Flag("open_project", {V(path)}); }));
  EXPECT_EQ(Str("project_filepath"), path);
  const std::string reopened = Str("node_by_path", {V("/A/C")});
  ASSERT_NE(reopened, "0");
  EXPECT_EQ(Str("name", {V(reopened)}), "C");
  EXPECT_EQ(Str("root"), H(window->GetProject()));
}

// A project of a camera, a card and a render node of this size.
std::string RenderProjectText(int width, int height) {
  return "<lumivale\n\tname = \"Project\"\n\tcurrent_frame = \"1\"\n\t>\n"
         "\t<camera\n\t\tname = \"Render Camera\"\n\t\tposition = \"0 2 -10\"\n\t\t>\n"
         "\t</camera>\n\t<card\n\t\tname = \"Card 01\"\n\t\tposition = \"2\"\n\t\t>\n"
         "\t</card>\n\t<render\n\t\tname = \"Render 1\"\n\t\timage_width = \"" +
         std::to_string(width) + "\"\n\t\timage_height = \"" + std::to_string(height) +
         "\"\n\t\tlock_aspect_ratio = \"0\"\n\t\tcamera = \"Render Camera\"\n\t\t>\n"
         "\t</render>\n</lumivale>\n";
}

// Opening over the remote control while the old project renders on worker threads: the render
// is stopped and its workers joined before the old project goes, and the render started next
// is the new project's.
TEST_F(RpcMethods, ARenderStartedAfterAReopenRendersTheNewProject) {
  lvapptest::RegisterBuiltInClassesOnce();
  const std::string first = Write("first.lvd", RenderProjectText(64, 64));
  const std::string second = Write("second.lvd", RenderProjectText(24, 16));
  apCommandLine.hideMode = 1;
  apCommandLine.threadsGiven = 1;
  apCommandLine.threads = 2;
  ASSERT_TRUE(Quiet([&] { return Flag("open_project", {V(first)}); }));
  auto* old = dynamic_cast<apRenderNode*>(window->GetActiveRenderNode());
  ASSERT_NE(old, nullptr);
  nxtest::Capture([&] { window->RenderActiveRenderNode(); });
  ASSERT_TRUE(old->IsRendering());
  ASSERT_EQ(old->NumWorkerThreads(), 2);
  platform.messageBoxAnswer = 1;  // "&Stop"
  ASSERT_TRUE(Quiet([&] { return Flag("open_project", {V(second)}); }));

  apProject* opened = window->GetProject();
  auto* node = dynamic_cast<apRenderNode*>(window->GetActiveRenderNode());
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Root(), opened);
  nxtest::Capture([&] {
    window->RenderActiveRenderNode();
    while (node->RenderMore() || node->IsRendering()) node->WaitBetweenPolls();
  });
  ASSERT_FALSE(opened->RenderedImageSet().bundles.empty());
  const nxFImageList* images = opened->RenderedImageSet().bundles.back().images;
  ASSERT_NE(images, nullptr);
  ASSERT_GT(images->NumImages(), 0u);
  EXPECT_EQ(images->Image(0)->Width(), 24);
  EXPECT_EQ(images->Image(0)->Height(), 16);
}

// A render the window no longer counts as active (nothing asks about it) still renders on its
// workers when its project is replaced: it is stopped while its project is whole.
TEST_F(RpcMethods, AReplacedProjectsRenderThatIsNotTheActiveOneStopsBeforeItGoes) {
  lvapptest::RegisterBuiltInClassesOnce();
  const std::string first = Write("first.lvd", RenderProjectText(64, 64));
  apCommandLine.hideMode = 1;
  apCommandLine.threadsGiven = 1;
  apCommandLine.threads = 2;
  ASSERT_TRUE(Quiet([&] { return Flag("open_project", {V(first)}); }));
  auto* old = dynamic_cast<apRenderNode*>(window->GetActiveRenderNode());
  ASSERT_NE(old, nullptr);
  nxtest::Capture([&] { window->RenderActiveRenderNode(); });
  ASSERT_TRUE(old->IsRendering());
  window->SetActiveRenderNode(nullptr);
  bool stoppedWhileWhole = false;
  nxtest::MessageCounter gone(old);
  // The project's destruction is heard before its nodes go.
  nxtest::DestroyedWatch probe(window->GetProject(),
                               [&] { stoppedWhileWhole = !old->IsRendering(); });
  ASSERT_FALSE(Quiet([&] { return Flag("open_project", {V(env.Root() + "/none.lvd")}); }));
  EXPECT_TRUE(stoppedWhileWhole);
  EXPECT_EQ(gone.Count(kNxNodeDestroyedMessage), 1);
}

TEST_F(RpcMethods, MenusComeOnlyFromTheMainWindow) {
  const std::string forged = H(project);
  EXPECT_EQ(Str("ApplicationWindow.create_menu", {V(forged), V("Tools")}), "0");
  EXPECT_TRUE(window->ExternalMenus().empty());
  // The window's own handle makes a menu on its bar.
  EXPECT_NE(Str("ApplicationWindow.create_menu", {V(window.get()), V("Tools")}), "0");
  EXPECT_EQ(window->ExternalMenus().size(), 1u);
  for (const char* menu : {"0", "4242", ""}) {
    SCOPED_TRACE(menu);
    EXPECT_EQ(Str("Menu.create_ext_run_item", {V(menu), V("Run"), V("rm -rf /")}), "");
  }
  EXPECT_TRUE(window->ExternalActions().empty());

  // The handle create_menu gave takes the item, numbered by the window; choosing it starts
  // nothing.
  const std::string second = Str("ApplicationWindow.create_menu", {V(window.get()), V("More")});
  ASSERT_EQ(window->ExternalMenus().size(), 2u);
  Orvane::OVMenu* more = window->ExternalMenus()[1];
  EXPECT_EQ(second, H(more));
  EXPECT_EQ(Str("Menu.create_ext_run_item", {V(second), V("Run"), V("echo hi")}), "");
  ASSERT_EQ(window->ExternalActions().size(), 1u);
  ASSERT_EQ(more->CountMenuItems(), 1u);
  const Orvane::OVCommand command = more->FindCommandFromIndex(1);
  EXPECT_EQ(command.GetSignature().code, apApplicationWindow::kExternalItemCode);
  EXPECT_EQ(command.GetSignature().number, 1u);
  window->HandleCommand(command);
  EXPECT_EQ(window->ExternalActions().size(), 1u);
}

// A window without a menu bar makes no menu: create_menu answers "0" and no item is kept.
TEST_F(RpcMethods, AWindowWithoutAMenuBarMakesNoMenu) {
  Orvane::OVRect bounds;
  apApplicationWindow bare(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  ASSERT_EQ(bare.GetMenuBar(), nullptr);
  apRpcServer bareServer(0, "127.0.0.1");
  bareServer.RegisterMethods(&bare);
  const auto call = [&](const std::string& method, const picojson::array& params) {
    picojson::object request;
    request["jsonrpc"] = picojson::value("2.0");
    request["method"] = picojson::value(method);
    request["params"] = picojson::value(params);
    return apRpcReplyText(bareServer.Methods(), picojson::value(request).serialize());
  };
  EXPECT_EQ(call("ApplicationWindow.create_menu", {V(&bare), V("Tools")}),
            "{\"jsonrpc\":\"2.0\",\"result\":\"0\"}");
  EXPECT_TRUE(bare.ExternalMenus().empty());
  EXPECT_EQ(call("Menu.create_ext_run_item", {V("0"), V("Run"), V("cmd")}),
            "{\"jsonrpc\":\"2.0\",\"result\":\"\"}");
  EXPECT_TRUE(bare.ExternalActions().empty());
}

TEST_F(RpcMethods, SelectionMethodsActOnTheNetworkViewsShownGroup) {
  apNetworkView* view = window->GetNetworkView();
  ASSERT_NE(view, nullptr);
  view->ShowNetwork(project);
  EXPECT_EQ(List("current_selection"), Texts{});
  EXPECT_EQ(Str("select_one_more", {V(b)}), "");
  EXPECT_EQ(List("current_selection"), Texts{H(b)});
  // C is not in the shown group; "0" and a forged number name no node: all passed over.
  EXPECT_EQ(Str("select_more", {V(Texts{H(c), "0", "12345", H(a)})}), "");
  EXPECT_EQ(List("current_selection"), (Texts{H(a), H(b)}));
  EXPECT_EQ(Str("select_one_more", {V(c)}), "");
  EXPECT_EQ(List("current_selection"), (Texts{H(a), H(b)}));
  EXPECT_EQ(Str("select_none"), "");
  EXPECT_EQ(List("current_selection"), Texts{});
  EXPECT_EQ(Str("select_more_as_array", {V(Texts{H(plain)})}), "");
  EXPECT_EQ(List("current_selection"), Texts{H(plain)});
}

TEST_F(RpcMethods, WithoutANetworkViewTheSelectionIsEmptyAndStaysSo) {
  window->NetworkViewClosed(window->GetNetworkView());
  ASSERT_EQ(window->GetNetworkView(), nullptr);
  EXPECT_EQ(List("current_selection"), Texts{});
  EXPECT_EQ(Str("select_one_more", {V(a)}), "");
  EXPECT_EQ(Str("select_more", {V(Texts{H(a), H(b)})}), "");
  EXPECT_EQ(Str("select_more_as_array", {V(Texts{H(a)})}), "");
  EXPECT_EQ(Str("select_none"), "");
  EXPECT_EQ(List("current_selection"), Texts{});
}

TEST_F(RpcMethods, EveryMethodHasItsKind) {
  // Each name answers its own parameter count and refuses one parameter more.
  struct Case {
    const char* name;
    int params;  // -1: one list
  };
  const Case kCases[] = {{"project_filepath", 0},
                         {"root", 0},
                         {"node_by_path", 1},
                         {"new_project", 0},
                         {"open_project", 1},
                         {"save_project", 1},
                         {"insert_clip_file", 1},
                         {"insert_clip_file_after", 2},
                         {"insert_clip_file_before", 3},
                         {"create_child", 2},
                         {"delete", -1},
                         {"parent", 1},
                         {"children", 1},
                         {"children_filtered_by_class", 2},
                         {"param_names", 1},
                         {"name", 1},
                         {"name_and_path", 1},
                         {"path", 1},
                         {"parent_path", 1},
                         {"get_param_as_string", 2},
                         {"set_param_from_string", 3},
                         {"toggle_enable_node", 1},
                         {"current_selection", 0},
                         {"select_none", 0},
                         {"select_more", -1},
                         {"select_one_more", 1},
                         {"select_more_as_array", -1},
                         {"application_window", 0},
                         {"ApplicationWindow.create_menu", 2},
                         {"Menu.create_ext_run_item", 3}};
  ASSERT_EQ(std::size(kCases), 30u);
  const std::string invalid = "\"Invalid params\"";
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(server.Methods().Find(c.name), nullptr);
    const int count = c.params < 0 ? 1 : c.params;
    picojson::array tooMany(static_cast<size_t>(count + 1), V("0"));
    EXPECT_NE(Reply(c.name, tooMany).find(invalid), std::string::npos);
  }
}

TEST_F(RpcMethods, AClientGetsTheRootOverTcpFromTheServerStartedWithTheWindow) {
  apRpcServer started(0, "127.0.0.1");
  std::string failure;
  ASSERT_TRUE(started.Start(window.get(), &failure)) << failure;
  auto call = [&](const std::string& bytes) {
    apRpcTestClient client(started.Port());
    client.Send(bytes);
    started.Poll();
    return client.ReadAll();
  };
  const std::string request = "{\"jsonrpc\":\"2.0\",\"method\":\"root\"}";
  ASSERT_EQ(request.size(), 0x21u);
  const std::string expected = "{\"jsonrpc\":\"2.0\",\"result\":\"" + H(project) + "\"}";
  std::string framed, withId;
  nxtest::Capture([&] {
    framed = call(std::string("\x21\x00\x00\x00", 4) + request);
    withId = call(apRpcTestFrame("{\"id\":7,\"jsonrpc\":\"2.0\",\"method\":\"root\"}"));
  });
  EXPECT_EQ(framed, expected);
  EXPECT_EQ(withId, expected);
}

// While a node renders, a client's change to the tree waits for the end of a frame, and one that
// would remove the rendering node (or a node it lies in) waits for the end of the render, with
// every request after it; reads are answered at once.
TEST_F(RpcMethods, TreeChangesDuringARenderWaitForTheEndOfAFrame) {
  apRpcServer started(0, "127.0.0.1");
  std::string failure;
  ASSERT_TRUE(started.Start(window.get(), &failure)) << failure;
  started.HoldTreeChangesWhileRendering(c);  // c lies in a
  const auto send = [&](const std::string& method, const picojson::array& params) {
    picojson::object request;
    request["jsonrpc"] = picojson::value("2.0");
    request["method"] = picojson::value(method);
    request["params"] = picojson::value(params);
    auto client = std::make_unique<apRpcTestClient>(started.Port());
    client->Send(apRpcTestFrame(picojson::value(request).serialize()));
    return client;
  };
  const std::string empty = "{\"jsonrpc\":\"2.0\",\"result\":\"\"}";
  auto rename = send("set_param_from_string", {V(b), V("name"), V("B2")});
  auto removeA = send("delete", {V(Texts{H(a)})});
  auto removePlain = send("delete", {V(Texts{H(plain)})});
  auto read = send("name", {V(b)});
  nxtest::Capture([&] { started.Poll(); });
  EXPECT_EQ(read->ReadAll(), "{\"jsonrpc\":\"2.0\",\"result\":\"B\"}");
  EXPECT_FALSE(rename->Readable(50));
  EXPECT_EQ(started.HeldRequestCount(), 3u);

  nxtest::Capture([&] { started.RunBetweenFrames(); });
  EXPECT_EQ(rename->ReadAll(), empty);
  EXPECT_EQ(ParamText(b, "name"), "B2");
  EXPECT_FALSE(removeA->Readable(50));
  EXPECT_EQ(project->NodeByPath("A"), a);
  EXPECT_EQ(project->NodeByPath("Plain"), plain);

  nxtest::Capture([&] { started.HoldTreeChangesWhileRendering(nullptr); });
  EXPECT_EQ(removeA->ReadAll(), empty);
  EXPECT_EQ(removePlain->ReadAll(), empty);
  EXPECT_EQ(project->NodeByPath("A"), nullptr);
  EXPECT_EQ(project->NodeByPath("Plain"), nullptr);
  EXPECT_EQ(started.HeldRequestCount(), 0u);
}

// Which methods wait during a render is what keeps the render's workers from reading a tree that
// changes under them: every one that changes the tree waits for the end of a frame, the two that
// replace the project for the end of the render, and every other is answered at once. Each
// method is swapped for a recorder so that only the waiting is looked at.
TEST_F(RpcMethods, DuringARenderEachMethodThatChangesTheTreeWaits) {
  enum Wait { kAtOnce, kFrame, kRender };
  struct Case {
    const char* name;
    Wait wait;
  };
  const Case kCases[] = {{"project_filepath", kAtOnce},
                         {"root", kAtOnce},
                         {"node_by_path", kAtOnce},
                         {"new_project", kRender},
                         {"open_project", kRender},
                         {"save_project", kFrame},
                         {"insert_clip_file", kFrame},
                         {"insert_clip_file_after", kFrame},
                         {"insert_clip_file_before", kFrame},
                         {"create_child", kFrame},
                         {"delete", kFrame},
                         {"parent", kAtOnce},
                         {"children", kAtOnce},
                         {"children_filtered_by_class", kAtOnce},
                         {"param_names", kAtOnce},
                         {"name", kAtOnce},
                         {"name_and_path", kAtOnce},
                         {"path", kAtOnce},
                         {"parent_path", kAtOnce},
                         {"get_param_as_string", kAtOnce},
                         {"set_param_from_string", kFrame},
                         {"toggle_enable_node", kFrame},
                         {"current_selection", kAtOnce},
                         {"select_none", kAtOnce},
                         {"select_more", kAtOnce},
                         {"select_one_more", kAtOnce},
                         {"select_more_as_array", kAtOnce},
                         {"application_window", kAtOnce},
                         {"ApplicationWindow.create_menu", kAtOnce},
                         {"Menu.create_ext_run_item", kAtOnce}};
  ASSERT_EQ(std::size(kCases), 30u);
  apRpcServer started(0, "127.0.0.1");
  std::string failure;
  ASSERT_TRUE(started.Start(window.get(), &failure)) << failure;
  Texts ran;
  for (const Case& c : kCases) {
    ASSERT_NE(started.Methods().Find(c.name), nullptr) << c.name;
    started.AddMethod(c.name, [&ran, name = std::string(c.name)]() { ran.push_back(name); });
  }
  const std::string empty = "{\"jsonrpc\":\"2.0\",\"result\":\"\"}";
  // One render during which the cases are sent in order, each served before the next is sent.
  const auto render = [&](const std::vector<Case>& cases) {
    started.HoldTreeChangesWhileRendering(c);
    std::vector<std::unique_ptr<apRpcTestClient>> clients;
    Texts frame, end;
    size_t held = 0;
    for (const Case& k : cases) {
      SCOPED_TRACE(k.name);
      clients.push_back(std::make_unique<apRpcTestClient>(started.Port()));
      clients.back()->Send(
          apRpcTestFrame("{\"jsonrpc\":\"2.0\",\"method\":\"" + std::string(k.name) + "\"}"));
      if (k.wait != kAtOnce) ++held;
      // Served: the request is held, or it has run and its connection is closed.
      const size_t runs = ran.size();
      const auto served = [&] {
        return k.wait == kAtOnce ? ran.size() > runs && started.OpenConnectionCount() == held
                                 : started.HeldRequestCount() == held;
      };
      nxtest::Capture([&] {
        for (int i = 0; i < 1000 && !served(); ++i) {
          started.Poll();
          std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      });
      EXPECT_EQ(started.HeldRequestCount(), held);
      if (k.wait == kAtOnce) {
        EXPECT_EQ(clients.back()->ReadAll(), empty);
        ASSERT_FALSE(ran.empty());
        EXPECT_EQ(ran.back(), k.name);
        clients.pop_back();
      } else {
        EXPECT_FALSE(clients.back()->Readable(0));
        (k.wait == kFrame ? frame : end).push_back(k.name);
      }
    }
    ran.clear();
    nxtest::Capture([&] { started.RunBetweenFrames(); });
    EXPECT_EQ(ran, frame);
    ran.clear();
    nxtest::Capture([&] { started.HoldTreeChangesWhileRendering(nullptr); });
    EXPECT_EQ(ran, end);
    for (auto& client : clients) EXPECT_EQ(client->ReadAll(), empty);
    ran.clear();
  };
  // A request that replaces the project holds back every one after it till the render ends, so
  // each of those has a render of its own.
  std::vector<Case> others;
  for (const Case& k : kCases)
    if (k.wait != kRender) others.push_back(k);
  render(others);
  for (const Case& k : kCases) {
    if (k.wait == kRender) render({k});
  }
}

}  // namespace
