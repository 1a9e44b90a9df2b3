// The preview canvas as command target and listener: Delete and Deselect with their enabling,
// the delete question, population editing, the navigation-panel question, the display-mode
// query and the hub's preview-object notices.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/ogl_exposure_slider.h"
#include "lvlib/app/param_view_manager.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/prefs/preferences_manager.h"
#include "lvlib/undo/undo_test_world.h"
#include "lvlib/view3d/preview_handler.h"
#include "lvlib/view3d/see_view.h"
#include "lvlib/view3d/see_view_gl_widget.h"
#include "lvlib/view3d/see_view_trs_panel.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/node_messages.h"
#include "nxlib/scene/shader.h"
#include "orvane/core/commander.h"
#include "orvane/windows/menu_manager.h"

namespace {

// Records the commands the canvas asks the menus to enable.
class EnabledCommands : public Orvane::OVMenuManager {
 public:
  // Keeps the code and number pair, the same two values the canvas compares in HandleCommand. The
  // base class is not called, so only the record is made.
  void EnableMenuItemsForCommand(const Orvane::OVCommand& command) override {
    enabled.insert({command.GetSignature().code, command.GetSignature().number});
  }
  // Static because the singleton makes its own instance, which the test never holds. What is
  // recorded therefore lasts until a test clears it.
  static std::set<std::pair<uint32_t, uint32_t>> enabled;
};
std::set<std::pair<uint32_t, uint32_t>> EnabledCommands::enabled;

// Answers the canvas's navigation-panel question as its pane would.
class PanelAnswer : public Orvane::OVMessenger {
 public:
  PanelAnswer(apSeeViewGLWidget& canvas, unsigned char answer) : answer_(answer) {
    ListenTo(&canvas);
  }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    // The canvas sends other messages too; only the panel question is counted and answered.
    if (message.GetMessageID() != kPreviewQueryShowNavPanelMessage) return;
    ++asked;
    *static_cast<unsigned char*>(message.GetData()) = answer_;
  }
  int asked = 0;

 private:
  unsigned char answer_;
};

// A shader as far as a shader preview needs one.
class PlainShader : public nxShader {
 public:
  PlainShader() { DeclareTrue("is_shader"); }
  bool Displace(nxShadingInterface&) override { return true; }
  bool Shade(nxShadingInterface&) override { return true; }
  bool HasDisplacement() override { return false; }
  bool HasShade() override { return true; }
};

// SetUpTestSuite registers SelectableNode under this name and AddSelectable creates it by the same
// name, so both have to use the constant.
constexpr char kSelectableClass[] = "canvas_messages_test_selectable_node";

// An object the preview can select.
class SelectableNode : public nxBase, public apPreviewHandler {
 public:
  // The node is its own preview handler, with a unit box, a handle at the origin and no rotation
  // or scale axes.
  nxPreviewHandler* PreviewHandler() override { return this; }
  bool IsPreviewEnabled() override { return true; }
  nxBoundingBox BoundingBoxL() override { return nxBoundingBox(nxVector(), nxVector(1, 1, 1)); }
  nxVector HandlePositionL() override { return nxVector(); }
  void MoveHandlePositionT(const nxVector&, nxBase*) override {}
  int GetRotationAxes() override { return 0; }
  void MoveHandleRotationT(const nxVector&, nxBase*) override {}
  int GetScaleAxes() override { return 0; }
};

// A canvas whose passes only mark a generation running.
class PassCanvas : public apSeeViewGLWidget {
 public:
  // Torn down here while the overrides below still apply; once this destructor has ended, virtual
  // calls reach the base class's versions.
  ~PassCanvas() override { TearDown(); }
  // No image is computed: the flag alone lets a test see whether a message stopped the generation.
  void StartRender(bool, bool) override { MarkGenerationRunning(); }
  bool AdvanceRender() override { return false; }
};

// Gives each test a project and a canvas that previews the whole of it. The canvas is set up
// without a pane and without the hub routers, so a test that needs the routed handlers installs
// them itself.
class CanvasMessages : public lvundotest::UndoWorld {
 protected:
  // The classes are registered once for the suite, before a test can create a node by class name.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
    lvundotest::RegisterTestClass<SelectableNode>(kSelectableClass);
  }
  // The null last argument makes this the full project preview; passing a node there gives a node
  // preview.
  CanvasMessages() { canvas.SetUpForProject(project, window.get(), nullptr); }
  // Walks the tree from the project itself and returns the first match, so tests need names that
  // occur once.
  nxBase* Find(const char* name) {
    for (nxBase* n = project->NextInTree(); n; n = n->NextInTree())
      if (n->Name() == name) return n;
    return nullptr;
  }
  bool InProject(const char* name) { return Find(name) != nullptr; }
  nxBase* AddSelectable() { return project->CreateChild(kSelectableClass); }
  // The message boxes shown, leaving out the platform's other records.
  std::vector<std::string> Boxes() const {
    std::vector<std::string> boxes;
    // Searching backwards from position 0 can match only at the start, so an entry that merely
    // contains the word later on is left out.
    for (const std::string& entry : platform.log)
      if (entry.rfind("MessageBox", 0) == 0) boxes.push_back(entry);
    return boxes;
  }
  apSeeViewGLWidget canvas;
};

TEST_F(CanvasMessages, DeleteAndDeselectNeedASelectedObject) {
  // From here the singleton hands out the recording manager, so EnableMenuItems fills the static
  // set.
  Orvane::OVSingleton<Orvane::OVMenuManager>::SetInstanceFunc(
      new Orvane::OVSingletonInstanceFunc<Orvane::OVMenuManager, EnabledCommands>());
  const std::pair<uint32_t, uint32_t> del{Orvane::kOVDeleteCommand.code,
                                          Orvane::kOVDeleteCommand.number};
  const std::pair<uint32_t, uint32_t> deselect{Orvane::kOVDeselectCommand.code,
                                               Orvane::kOVDeselectCommand.number};
  // The set is shared by all instances, so it is emptied before the counts mean anything.
  EnabledCommands::enabled.clear();
  canvas.EnableMenuItems();
  EXPECT_EQ(EnabledCommands::enabled.count(del), 0u);
  EXPECT_EQ(EnabledCommands::enabled.count(deselect), 0u);

  nxBase* node = AddSelectable();
  canvas.SelectObjectExclusively(node);
  canvas.EnableMenuItems();
  EXPECT_EQ(EnabledCommands::enabled.count(del), 1u);
  EXPECT_EQ(EnabledCommands::enabled.count(deselect), 1u);
  // The usual menu manager is put back before the rest of the test. The checks above are EXPECT,
  // which go on after a failure, so this line is still reached.
  Orvane::OVSingleton<Orvane::OVMenuManager>::SetStaticInstanceFunc(&Orvane::menuInstanceFunc);

  // Undo is not the canvas's command: false hands it back as unhandled.
  EXPECT_FALSE(canvas.HandleCommand(Orvane::OVCommand(Orvane::kOVUndoCommand)));
  EXPECT_TRUE(canvas.HandleCommand(Orvane::OVCommand(Orvane::kOVDeselectCommand)));
  EXPECT_EQ(canvas.GetSelectedObject(), nullptr);
  // Delete with nothing selected asks nothing and is still handled.
  EXPECT_TRUE(canvas.HandleCommand(Orvane::OVCommand(Orvane::kOVDeleteCommand)));
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(InProject(node->Name().Str()));
}

TEST_F(CanvasMessages, DeletingTheSelectedObjectAsksUnlessThereIsNoInterface) {
  struct Case {
    const char* name;
    int boxesAllowed;
    int button;  // the button the user chooses
    bool asked, deleted;
  };
  // The last row sets the No button although no box may appear. The node is still deleted, which
  // shows that the button is not consulted then.
  const Case kCases[] = {
      {"yes", 1, 0, true, true},
      {"no", 1, 1, true, false},
      {"neither answer", 1, 2, true, true},
      {"no user interface", 0, 1, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    apCommandLine.messageBoxesAllowed = c.boxesAllowed;
    platform.messageBoxAnswer = c.button;
    // Log and undo history are emptied for each case, so Boxes() sees only this case's question
    // and the Undo below can reach only this case's steps.
    platform.log.clear();
    manager->ClearUndoRedo();
    nxBase* node = AddSelectable();
    node->SetName("Boulder");
    canvas.SelectObjectExclusively(node);
    EXPECT_TRUE(canvas.DeleteSelection(false));
    EXPECT_EQ(Boxes(), c.asked ? std::vector<std::string>{"MessageBox 1|Lumivale 4|Are you "
                                                          "sure you want to delete "
                                                          "Boulder?|Yes|No||1|2"}
                               : std::vector<std::string>{});
    // Only the No case keeps the node, and with it the selection; a deletion also leaves the
    // canvas with nothing selected.
    EXPECT_EQ(InProject("Boulder"), !c.deleted);
    EXPECT_EQ(canvas.GetSelectedObject(), c.deleted ? nullptr : node);
    if (c.deleted) {
      // The deletion is one undo step that brings the object back.
      manager->Undo();
      EXPECT_TRUE(InProject("Boulder"));
    }
    // The selection and the undo history are dropped before the node is destroyed, so neither
    // still refers to it. Find succeeds in each case, because the node was either kept or brought
    // back by Undo, and the next case starts without a second Boulder.
    canvas.SelectObjectExclusively(nullptr);
    manager->ClearUndoRedo();
    nxDestroyObject(Find("Boulder"));
  }
}

TEST_F(CanvasMessages, PopulationEditingStartsEndsAndDeletesInstances) {
  // The maker is created first because the population names it in object_maker.
  poptest::MakeNode<poptest::VariationMaker>("pop_test_variation_maker", project, "Rocks");
  Populator4* pop = poptest::MakePopulation(project, "Trees");
  pop->SetParam("area_length_a", 30.0, nxWhoSystem, true);
  pop->SetParam("area_length_b", 30.0, nxWhoSystem, true);
  pop->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  // Holds back what populating prints, so it stays out of the test's output.
  testing::internal::CaptureStdout();
  ASSERT_TRUE(pop->PopulateNow());
  testing::internal::GetCapturedStdout();
  // The instance taken from slot 0 further down needs a filled population.
  ASSERT_GT(pop->NumInstances(), 1);

  // With no population being edited both calls report false; the same calls succeed once editing
  // has begun.
  EXPECT_FALSE(canvas.RestoreDeletedInstances());
  EXPECT_FALSE(canvas.ResetModifiedInstances());
  canvas.SelectObjectExclusively(AddSelectable());
  canvas.SetEditedPopulation(pop);
  ASSERT_TRUE(pop->IsEditing());
  EXPECT_EQ(canvas.GetSelectedObject(), nullptr);  // editing starts with nothing selected
  EXPECT_TRUE(canvas.RestoreDeletedInstances());
  EXPECT_TRUE(canvas.ResetModifiedInstances());

  // While editing, Delete takes the selected instances and asks nothing; kept ones stay.
  const uint32_t id = pop->InstanceAtSlot(0)->id;
  pop->SelectInstance(id);
  // The instance is selected, so only the true argument keeps it from being deleted.
  canvas.DeleteSelection(true);
  EXPECT_EQ(pop->DeletedInstances().count(id), 0u);
  canvas.DeleteSelection(false);
  EXPECT_EQ(pop->DeletedInstances().count(id), 1u);
  EXPECT_TRUE(Boxes().empty());

  // Forgetting with null leaves the population untold.
  canvas.SetEditedPopulation(nullptr);
  EXPECT_FALSE(canvas.IsEditingPopulation());
  EXPECT_TRUE(pop->IsEditing());

  // A start message for another population leaves the editing; one for the edited ends it.
  canvas.SetEditedPopulation(pop);
  Populator4* other = poptest::MakePopulation(project, "Shrubs");
  LV2SendMessageToCore(nullptr, kStartPopulationEditingMessage, other);
  EXPECT_EQ(canvas.GetEditedPopulation(), pop);
  LV2SendMessageToCore(nullptr, kStartPopulationEditingMessage, pop);
  EXPECT_FALSE(canvas.IsEditingPopulation());
  EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
  // Here the population is told that editing is over, unlike the call with null above, which left
  // it in its editing state.
  EXPECT_FALSE(pop->IsEditing());

  // The population's destruction ends the editing without telling it.
  canvas.SetEditedPopulation(other);
  nxDestroyObject(other);
  EXPECT_FALSE(canvas.IsEditingPopulation());
  EXPECT_EQ(canvas.GetEditedPopulation(), nullptr);
}

TEST_F(CanvasMessages, TheNavigationPanelFollowsThePreferenceAndThePanesAnswer) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // The preferences are shared by the whole process, so the old value is kept here and put back at
  // the end.
  const bool saved = prefs.navPanel_showInPreviews;
  // Declared before nodePreview, so it is destroyed after the canvas that previews it.
  nxBase plain;
  apSeeViewGLWidget nodePreview;
  nodePreview.SetUpForProject(project, window.get(), &plain);
  ASSERT_FALSE(nodePreview.IsProjectView());
  struct Case {
    const char* name;
    bool preference;
    unsigned char answer;
    bool project, node;  // whether the full preview and the node preview get a panel
    int asked;
  };
  // With the preference off the canvas returns before asking, hence a count of 0. Answer 1 turns
  // down only the node preview, and 2 counts as yes because the canvas refuses on 1 alone.
  const Case kCases[] = {
      {"off", false, 0, false, false, 0},
      {"on, pane answers 0", true, 0, true, true, 1},
      {"on, pane answers 1", true, 1, true, false, 1},
      {"on, pane answers 2", true, 2, true, true, 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    prefs.navPanel_showInPreviews = c.preference;
    // Made anew for each case, so the counts start at 0 and no answer from an earlier case is
    // still listening. Each one hears a single canvas.
    PanelAnswer projectPane(canvas, c.answer), nodePane(nodePreview, c.answer);
    EXPECT_EQ(canvas.WantsNavigationPanel(), c.project);
    EXPECT_EQ(nodePreview.WantsNavigationPanel(), c.node);
    EXPECT_EQ(nodePane.asked, c.asked);
  }
  prefs.navPanel_showInPreviews = saved;
}

TEST_F(CanvasMessages, TheDisplayModeQueryIsAnsweredForTheCanvasContextOnly) {
  canvas.InstallHubRouters();
  canvas.InstallHubRouters();  // a second set-up adds no second answer
  const unsigned int context = static_cast<unsigned int>(canvas.GetContextId());
  struct Case {
    int mode, answer;
  };
  // Modes 1 to 5 come back one lower; 0 and 7 lie outside that range and get the fallback answer
  // 1.
  const Case kCases[] = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {0, 1}, {7, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.mode);
    canvas.SetObjectDisplayMode(c.mode);
    EXPECT_TRUE(canvas.IsContextNew());
    apPreviewDisplayModeQuery query;  // as a preview handler asks
    query.context = context;
    LV2SendMessageToCore(nullptr, kPreviewDisplayModeQueryMessage, &query);
    EXPECT_EQ(query.answer, c.answer);
  }
  // Mode 5 would be answered with 4, so the 3 that stays in the query shows that the canvas did
  // not write to it.
  canvas.SetObjectDisplayMode(5);
  apPreviewDisplayModeQuery other;
  other.context = context + 1000;
  other.answer = 3;
  LV2SendMessageToCore(nullptr, kPreviewDisplayModeQueryMessage, &other);
  EXPECT_EQ(other.answer, 3);
}

TEST_F(CanvasMessages, ChangedPreviewObjectsAreQueuedOnceByPath) {
  canvas.InstallHubRouters();
  // The context has to start out new, or the final check that it no longer is would prove nothing.
  ASSERT_TRUE(canvas.IsContextNew());
  nxBase* node = AddNode();
  // A notice without a node changes neither the flag nor the queue.
  LV2SendMessageToCore(nullptr, kPreviewObjectsChangedMessage, nullptr);
  EXPECT_TRUE(canvas.IsContextNew());
  EXPECT_TRUE(canvas.GetPendingRendererInits().empty());
  // The second notice carries the same path, so the queue keeps one entry.
  LV2SendMessageToCore(nullptr, kPreviewObjectsChangedMessage, node);
  LV2SendMessageToCore(nullptr, kPreviewObjectsChangedMessage, node);
  ASSERT_EQ(canvas.GetPendingRendererInits().size(), 1u);
  EXPECT_EQ(canvas.GetPendingRendererInits()[0], node->NameAndPath());
  EXPECT_FALSE(canvas.IsContextNew());
}

TEST_F(CanvasMessages, TheCompassModeAlternatesAndSceneMakerPreviewsShowAxes) {
  // Nothing has set a mode yet, so this also shows that the canvas starts with the compass, mode
  // 1.
  canvas.CreateOrientationWidget();
  EXPECT_NE(dynamic_cast<LV2OGLNavCompass*>(canvas.GetOrientationWidget().get()), nullptr);
  canvas.AdvanceCompassDisplayMode();
  EXPECT_EQ(canvas.GetCompassMode(), 2);
  EXPECT_NE(dynamic_cast<LV2OGLNavAxes*>(canvas.GetOrientationWidget().get()), nullptr);
  canvas.AdvanceCompassDisplayMode();
  EXPECT_EQ(canvas.GetCompassMode(), 1);
  EXPECT_NE(dynamic_cast<LV2OGLNavCompass*>(canvas.GetOrientationWidget().get()), nullptr);

  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  // A full copy, while prefs is a reference to the shared data; assigning it back at the end
  // restores all the fields.
  const LV2PreferencesData saved = prefs;
  prefs.navPanel_defaultCompassStyle = 2;
  // The fixture's canvas is a project view, so the main-view switch decides here and the
  // shader-view one is not read.
  prefs.navPanel_showCompassInMainView = false;
  canvas.ApplyOrientationWidgetPreferences();
  EXPECT_EQ(canvas.GetCompassMode(), 2);
  EXPECT_FALSE(canvas.IsCompassShown());
  prefs.navPanel_showCompassInMainView = true;
  canvas.ApplyOrientationWidgetPreferences();
  EXPECT_TRUE(canvas.IsCompassShown());
  prefs = saved;
}

TEST_F(CanvasMessages, AChangedPreviewedShaderRestartsAndARenderOnlyStopsThePreview) {
  // Both nodes are declared before the canvas, so they outlive it.
  PlainShader shader;
  nxBase other;
  PassCanvas preview;
  preview.SetUpForProject(project, window.get(), &shader);
  ASSERT_EQ(preview.GetPreviewMode(), apSeeViewGLWidget::kModeShader);
  preview.InstallHubRouters();
  // Brings the preview to a known start, running and with no restart pending, so that each later
  // change comes from the message under test. An ASSERT that fails in here leaves only the lambda,
  // not the test.
  auto startPass = [&preview] {
    ASSERT_TRUE(preview.RenderMore());
    ASSERT_TRUE(preview.IsGenerationRunning());
    ASSERT_FALSE(preview.IsRestartRequested());
  };
  startPass();
  // Sent straight to the canvas. The node is not the previewed one, so the pass keeps running.
  Orvane::OVMessage otherChanged(kNxChildChangedMessage, &other);
  preview.ReceiveAMessage(&other, otherChanged);
  EXPECT_TRUE(preview.IsGenerationRunning());

  Orvane::OVMessage changed(kNxChildChangedMessage, &shader);
  preview.ReceiveAMessage(&shader, changed);
  EXPECT_FALSE(preview.IsGenerationRunning());
  EXPECT_TRUE(preview.IsRestartRequested());
  EXPECT_TRUE(preview.IsRayTraceRebuildRequested());

  // A render's start stops the threads and asks for no restart.
  startPass();
  // This one goes through the hub, so it depends on InstallHubRouters having made the canvas
  // listen.
  LV2SendMessageToCore(nullptr, kRenderStartedMessage, nullptr);
  EXPECT_FALSE(preview.IsGenerationRunning());
  EXPECT_FALSE(preview.IsRestartRequested());
}

// Counts the camera-changed notices of a canvas.
class CameraNotices : public Orvane::OVMessenger {
 public:
  explicit CameraNotices(apSeeViewGLWidget* canvas) { ListenTo(canvas); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kPreviewCameraChangedMessage) ++count;
  }
  int count = 0;
};

// The canvas under test is the pane's own. Messages naming something else must leave it measuring;
// then its own pane's messages are tried one by one.
TEST_F(CanvasMessages, TheMeasuringToolEndsMeasuringOnlyInItsOwnPane) {
  Orvane::OVRect bounds;
  Orvane::OVRectSetXYWidthHeight(bounds, 0, 0, 400, 300);
  apSeeView pane(window.get(), project, nullptr, 0, 0, 0, nullptr, bounds, window.get());
  apSeeViewGLWidget* inPane = pane.GetCanvas();
  ASSERT_NE(inPane, nullptr);
  // The pane contains its canvas, so GetPane finds it; the fixture's canvas has no such container
  // and gives null.
  EXPECT_EQ(inPane->GetPane(), &pane);
  EXPECT_EQ(canvas.GetPane(), nullptr);
  inPane->InstallHubRouters();
  inPane->SetMeasuring(true);
  CameraNotices notices(inPane);
  void* otherPane = &canvas;  // not a pane
  for (uint32_t id : {kMeasurePointAddedMessage, kMeasureCompletedMessage, kMeasureRemovedMessage})
    LV2SendMessageToCore(nullptr, id, otherPane);
  // A completed measurement in the right pane still leaves measuring on and sends no camera
  // notice.
  LV2SendMessageToCore(nullptr, kMeasureCompletedMessage, &pane);
  EXPECT_TRUE(inPane->IsMeasuring());
  EXPECT_EQ(notices.count, 0);
  LV2SendMessageToCore(nullptr, kMeasureRemovedMessage, &pane);
  EXPECT_FALSE(inPane->IsMeasuring());
  EXPECT_EQ(notices.count, 1);
}

TEST_F(CanvasMessages, ADoubleClickOpensTheSelectedObjectsParametersUnlessTakenOrAltOption) {
  apSeeViewGLWidget view{*window};  // sized, unlike the fixture's
  // The points used below depend on this size: (10, 188) lies 12 above the bottom edge, over the
  // slider, and (150, 100) is the middle.
  view.SetBoundsWidthHeight(0, 0, 300, 200);
  view.SetUpForProject(project, window.get(), nullptr);
  ASSERT_NE(view.GetExposureSlider(), nullptr);
  LV2ParamViewManager* views = LV2ParamViewManager::Instance();
  nxBase* node = AddSelectable();
  view.SelectObjectExclusively(node);
  auto at = [](int x, int y, uint32_t modifiers) {
    Orvane::OVMouseEvent event;
    event.localPosition = Orvane::OVPoint(x, y);
    event.modifiers = modifiers;
    return event;
  };
  auto doubleClick = [&](int x, int y, uint32_t modifiers) {
    // The move comes first because the modifiers that count are those of the last move. It carries
    // the same position and modifiers as the click.
    Orvane::OVMouseEvent move = at(x, y, modifiers);
    move.kind = Orvane::OVMouseEvent::kMoved;
    view.MouseMoved(move);
    Orvane::OVMouseEvent click = at(x, y, modifiers);
    click.kind = Orvane::OVMouseEvent::kButtonDown;
    click.button = click.allButtons = 1;
    view.MouseDoubleClicked(click);
  };
  ASSERT_EQ(view.GetHeight(), 200);
  // Makes sure the first click really lands on the slider; otherwise a missing parameter view
  // could have another cause.
  ASSERT_TRUE(view.GetExposureSlider()->IsOverSlider(Orvane::OVPoint(10, 188)));
  // The slider's show button takes the click.
  doubleClick(10, 188, 0);
  EXPECT_EQ(views->GetParamView(node), nullptr);
  // With altOption held (as at the last move) nothing opens.
  doubleClick(150, 100, 2);
  EXPECT_EQ(views->GetParamView(node), nullptr);
  // Same point and same selection as before, so the modifier alone made the difference.
  doubleClick(150, 100, 0);
  EXPECT_NE(views->GetParamView(node), nullptr);
  // Closed before the last part, so the empty list at the end speaks only for the final double
  // click.
  views->CloseAll();

  // Nothing selected: nothing opens.
  view.DeselectSelectedObject();
  doubleClick(150, 100, 0);
  EXPECT_TRUE(views->GetFloatingEntries().empty());
}

TEST_F(CanvasMessages, AnUnknownCompassStyleLeavesNoOrientationWidget) {
  LV2PreferencesData& prefs = LV2PreferencesManager::Instance()->GetPreferences();
  const int32_t saved = prefs.navPanel_defaultCompassStyle;
  // Starting from a known style gives the canvas a widget, so the null pointers below show that it
  // was taken away and not merely never made.
  prefs.navPanel_defaultCompassStyle = 1;
  canvas.ApplyOrientationWidgetPreferences();
  ASSERT_NE(canvas.GetOrientationWidget(), nullptr);
  // The values lie on either side of the known styles 1 and 2, and both end in the branch that
  // resets the widget.
  for (int32_t style : {0, 3}) {
    prefs.navPanel_defaultCompassStyle = style;
    canvas.ApplyOrientationWidgetPreferences();
    EXPECT_EQ(canvas.GetOrientationWidget(), nullptr) << style;
  }
  prefs.navPanel_defaultCompassStyle = saved;
}

// Tells the hub's redraw requests apart from its other traffic.
class HubRedraws : public Orvane::OVMessenger {
 public:
  HubRedraws() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kPreviewRedrawMessage) ++count;
  }
  int count = 0;
};

TEST_F(CanvasMessages, ASelectionChangeAsksThePreviewsToRedraw) {
  // Listens before the first selection so that its request is counted. Each change must add
  // exactly one, which also means that creating the node sends none.
  HubRedraws hub;
  canvas.SelectObjectExclusively(AddSelectable());
  EXPECT_EQ(hub.count, 1);
  canvas.SelectObjectExclusively(nullptr);  // deselects all
  EXPECT_EQ(hub.count, 2);
}

}  // namespace
