// Tests of what the project passes on to the main window's views: parameter changes and renames
// of its nodes, new rows, and the render view.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/class_registration_test_util.h"
#include "lvlib/app/command_line.h"
#include "lvlib/app/core.h"
#include "lvlib/app/main_window_test_world.h"
#include "lvlib/app/project.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/projectview/project_view.h"
#include "lvlib/rendernode/render_view.h"
#include "nxlib/nodes/file.h"
#include "nxlib/nodes/node_link.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/scene/shader.h"

namespace {

constexpr char kNodeClass[] = "project_views_test_node";

// Has one parameter for each kind of change the project tells apart: a plain value, the enable
// switch, a link, a gui_ value and, from the base, the name.
class PlainNode : public nxBase {
 public:
  PlainNode() {
    Param(height, "height", 0.0);
    Param(enable, "enable", static_cast<unsigned char>(1));
    // The link's default is a string because a link parameter is set by the name of the node it
    // points to.
    Param(input, "input_node", nxString());
    Param(colour, "gui_node_colour", nxManRgb());
  }
  double height = 0.0;
  unsigned char enable = 1;
  nxNodeLink input;
  nxManRgb colour;
};

// A shader whose outputs decide whether its changes reach the previews.
class TestShader : public nxShader {
 public:
  TestShader() { Param(height, "height", 0.0); }
  bool Displace(nxShadingInterface&) override { return false; }
  bool Shade(nxShadingInterface&) override { return false; }
  // With neither displacement nor shade on offer, no preview can depend on this shader, which is
  // the case the abort test needs.
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return false; }
  double height = 0.0;
};

// The ids of the hub's messages that the project's change hooks send, in order.
class HubLog : public Orvane::OVMessenger {
 public:
  // Listens from construction on, so the log has to be created after any set-up whose messages
  // should not appear in it.
  HubLog() { ListenTo(LV2Core::Instance()); }
  // Lets through only the seven ids listed below, so the tests can compare whole lists without
  // other hub traffic getting in.
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const uint32_t id = message.GetMessageID();
    for (uint32_t kept : {kNxChildChangedMessage, static_cast<uint32_t>(kRenderStartedMessage),
                          static_cast<uint32_t>(kNodeEnableParamChangedMessage),
                          static_cast<uint32_t>(kNodeLinkParamChangedMessage),
                          static_cast<uint32_t>(kNetworkLinksDirtyMessage),
                          static_cast<uint32_t>(kNodeGuiColourChangedMessage),
                          static_cast<uint32_t>(kProjectNodeRenamedMessage)})
      if (id == kept) {
        ids.push_back(id);
        // This message's data points to a set of nodes. The set is copied at once, as it may not
        // outlive the message. Its pointer is not added to data, so data can be shorter than ids.
        if (id == static_cast<uint32_t>(kNodeLinkParamChangedMessage) && message.GetData())
          linked = *static_cast<const std::set<nxBase*>*>(message.GetData());
        else
          data.push_back(message.GetData());
      }
  }
  std::vector<uint32_t> ids;
  std::vector<void*> data;
  std::set<nxBase*> linked;
};

// Logs what the main window hands its project views.
class RecordingView : public apProjectView {
 public:
  // The log belongs to the fixture and is held by reference, so a test sees new lines as soon as
  // the view is called.
  RecordingView(apApplicationWindow* window, apProject* project, std::vector<std::string>& log)
      : apProjectView(window, project), log_(log) {}
  void AddItem(nxBase* node) override { log_.push_back("add " + Name(node)); }
  void UpdateItemName(nxBase* node) override { log_.push_back("name " + Name(node)); }
  // Writes lines such as "param Boulder height user", where the last word tells whether the change
  // came from nxWhoUser.
  void ChildParamChanged(nxBase* node, int param, nxBase* changer) override {
    log_.push_back("param " + Name(node) + " " + node->ParamName(param).Str() +
                   (changer == nxWhoUser ? " user" : " other"));
  }

 private:
  static std::string Name(nxBase* node) { return node ? node->Name().Str() : "(none)"; }
  std::vector<std::string>& log_;
};

class ProjectViews : public lvapptest::MainWindowWorld {
 protected:
  static void SetUpTestSuite() { lvapptest::RegisterTestClass<PlainNode>(kNodeClass); }
  // The view is added before the node, so adding Rock may already write to the log; clearing it
  // gives each test an empty start.
  ProjectViews() {
    auto* view = new RecordingView(window.get(), project, log);
    EXPECT_TRUE(window->AddProjectView(view));
    node = Add(kNodeClass, "Rock");
    log.clear();
  }
  // Quietly, as parameter changes may print; the value is given as the parameter's own type.
  void Change(const char* name) {
    const std::string param = name;
    nxtest::Capture([&] {
      if (param == "name") node->SetParam("name", nxString("Boulder"), nxWhoUser);
      if (param == "height") node->SetParam("height", 2.0, nxWhoUser, true);
      if (param == "enable")
        node->SetParam("enable", static_cast<unsigned char>(0), nxWhoUser, true);
      if (param == "input_node") node->SetParam("input_node", nxString("Source"), nxWhoUser);
      if (param == "gui_node_colour")
        node->SetParam("gui_node_colour", nxManRgb(1, 0, 0), nxWhoUser, true);
    });
  }

  std::vector<std::string> log;
  nxBase* node = nullptr;
};

// The rename runs first, which is why the later lines already say Boulder. It is heard twice,
// first as a new name for the row and then as a parameter change.
TEST_F(ProjectViews, ChangesAndRenamesOfANodeReachTheViews) {
  struct Case {
    const char* param;
    std::vector<std::string> heard;
  };
  const Case kCases[] = {
      {"name", {"name Boulder", "param Boulder name user"}},
      {"gui_node_colour", {"param Boulder gui_node_colour user"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    log.clear();
    int index = 0;
    // Guards against a misspelt case: the parameter has to exist before its change can be
    // expected.
    ASSERT_TRUE(node->FindParam(index, c.param));
    Change(c.param);
    EXPECT_EQ(log, c.heard);
  }
  log.clear();
  nxtest::Capture([&] { node->SetParam("height", 3.5, nxWhoUser, true); });
  EXPECT_EQ(log, std::vector<std::string>{"param Boulder height user"});
}

TEST_F(ProjectViews, EachKindOfChangeSendsItsMessagesToTheHub) {
  // The link is set by name, so a node called Source has to exist before the input_node case runs.
  nxBase* other = Add(kNodeClass, "Source");
  const uint32_t kChanged = kNxChildChangedMessage, kAbort = kRenderStartedMessage,
                 kEnable = kNodeEnableParamChangedMessage, kLink = kNodeLinkParamChangedMessage,
                 kDirty = kNetworkLinksDirtyMessage, kColour = kNodeGuiColourChangedMessage,
                 kRenamed = kProjectNodeRenamedMessage;
  struct Case {
    const char* param;
    std::vector<uint32_t> ids;
  };
  // The order within a row counts. Where a change aborts the previews, the abort goes out before
  // the news of the change; a gui_ parameter and the name send no abort.
  const Case kCases[] = {
      {"height", {kAbort, kChanged}},
      {"enable", {kAbort, kChanged, kEnable}},
      {"input_node", {kAbort, kChanged, kLink, kDirty}},
      {"gui_node_colour", {kChanged, kColour}},
      {"name", {kChanged, kRenamed}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.param);
    // A new log for each row, so the ids of one change do not run into the next.
    HubLog hub;
    Change(c.param);
    EXPECT_EQ(hub.ids, c.ids);
    if (std::string(c.param) == "input_node") {
      // The set names the node whose link changed, not the node it now points to.
      EXPECT_EQ(hub.linked, std::set<nxBase*>{node});
    }
    // The others name the changed node; the abort and the links' dirt name none.
    std::vector<void*> named;
    // Builds the expected data from the ids. For input_node the four ids give null for the abort,
    // the node for the change, nothing for the link message and null for the dirty links.
    for (uint32_t id : c.ids)
      if (id != kLink) named.push_back(id == kAbort || id == kDirty ? nullptr : node);
    EXPECT_EQ(hub.data, named);
  }
  EXPECT_NE(other, nullptr);
}

// Asks the decision function directly, without changing a parameter, so nothing has to be sent or
// undone between the rows.
TEST_F(ProjectViews, OnlyChangesThatCanShowInAPreviewAbortIt) {
  TestShader shader;
  shader.SetName("Unused");
  nxBase quiet;
  quiet.SetMayAffectPreviews(false);
  int height = 0, name = 0, colour = 0;
  ASSERT_TRUE(node->FindParam(height, "height"));
  ASSERT_TRUE(node->FindParam(name, "name"));
  ASSERT_TRUE(node->FindParam(colour, "gui_node_colour"));
  // Parameter indices belong to one node, so the shader's height needs its own lookup even though
  // node has a parameter of the same name.
  int shaderHeight = 0;
  ASSERT_TRUE(shader.FindParam(shaderHeight, "height"));
  struct Case {
    const char* what;
    nxBase* child;
    int index;
    bool aborts;
  };
  const Case kCases[] = {
      {"a plain parameter", node, height, true},
      {"the name", node, name, false},
      {"a gui_ parameter", node, colour, false},
      {"a shader nothing reads", &shader, shaderHeight, false},
      {"a node that shows in no preview", &quiet, 0, false},
      {"no node", nullptr, 0, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(project->DoesChildParamChangeRequirePreviewAbort(c.child, c.index, nxWhoUser),
              c.aborts);
  }
}

// The news of the change goes out in all three rounds; the abort comes before it only while the
// number of preview threads is above 0.
TEST_F(ProjectViews, AStateChangeAbortsThePreviewsOnlyWhenTheyMayRun) {
  for (int threads : {65536, 1, 0}) {
    SCOPED_TRACE(threads);
    apCommandLine.previewThreads = threads;
    HubLog hub;
    project->PreChildStateChange(node, nxString("loading"));
    const std::vector<uint32_t> want =
        threads > 0 ? std::vector<uint32_t>{kRenderStartedMessage, kNxChildChangedMessage}
                    : std::vector<uint32_t>{kNxChildChangedMessage};
    EXPECT_EQ(hub.ids, want);
  }
}

TEST_F(ProjectViews, ChangesOnAnotherThreadOrWhileSuspendedReachNoView) {
  std::thread worker([&] { node->SetParam("height", 2.0, nxWhoSystem, true); });
  // Joining first means the change is complete and the log can be read without a race.
  worker.join();
  EXPECT_TRUE(log.empty());
  nxtest::Capture([&] { window->SetProjectViewUpdatesSuspended(true); });
  Change("name");
  // Lifting the suspension does not replay what was missed: the rename made in between stays out
  // of the log.
  nxtest::Capture([&] { window->SetProjectViewUpdatesSuspended(false); });
  EXPECT_TRUE(log.empty());
}

TEST_F(ProjectViews, NewRowsAndNamesAreForwardedToTheWindowsViews) {
  project->AddProjectViewItem(node);
  project->UpdateProjectViewItemName(node);
  EXPECT_EQ(log, (std::vector<std::string>{"add Rock", "name Rock"}));

  apProject headless;  // without a window nothing is forwarded
  headless.InitProject(nullptr);
  headless.AddProjectViewItem(node);
  headless.UpdateProjectViewItemName(node);
  // Still the two lines from above, so the project without a window added none.
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(ProjectViews, TheRenderViewIsTheMainWindowsOne) {
  EXPECT_EQ(project->PRenderView(), nullptr);
  // In hide mode the call opens nothing, so the project still has no render view.
  apCommandLine.hideMode = 1;
  project->OpenRenderView();
  EXPECT_EQ(project->PRenderView(), nullptr);
  apCommandLine.hideMode = 0;
  project->OpenRenderView();
  ASSERT_NE(window->GetRenderView(), nullptr);
  EXPECT_EQ(project->PRenderView(), window->GetRenderView());
  project->OpenRenderView();  // the same view again
  EXPECT_EQ(project->PRenderView(), window->GetRenderView());
  // The window drops its pointer when the view goes, so the project returns null afterwards and
  // not a dangling address.
  delete window->GetRenderView();  // a closing view tells the window
  EXPECT_EQ(project->PRenderView(), nullptr);

  apProject headless;
  headless.InitProject(nullptr);
  headless.OpenRenderView();
  EXPECT_EQ(headless.PRenderView(), nullptr);
}

}  // namespace
