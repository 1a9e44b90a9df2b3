// Tests of the parameter view: refreshes by changer, the title, the header, its life with the
// node and the action menu.
#include "lvlib/paramview/param_view.h"

#include <gtest/gtest.h>

#include "lvlib/app/main_window_test_world.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/paramview/numeric_edit.h"
#include "lvlib/paramview/param_editor_test_world.h"
#include "lvlib/paramview/param_floater.h"
#include "lvlib/view3d/preview_window_manager.h"
#include "nxlib/scene/atmos_shader.h"
#include "orvane/controls/edit_text.h"
#include "orvane/controls/menu_panel_button.h"
#include "orvane/controls/panel_button.h"
#include "orvane/controls/static_text.h"
#include "orvane/core/message_ids.h"
#include "orvane/windows/menu.h"
#include "orvane/windows/menu_item.h"

namespace {

using lvparamtest::EditorPlatform;
using Box = std::vector<int>;

class ParamViewTest : public lvparamtest::EditorWorld {
 protected:
  // A view the window owns until it or its node goes.
  apParamView* View(nxBase* shown, bool floating = false) {
    return new apParamView(nullptr, shown, nullptr, window, floating);
  }
  apDoubleEdit* Amount(apParamView* view) {
    return dynamic_cast<apDoubleEdit*>(
        view->GetWidgets()[static_cast<size_t>(node.Index("amount"))]);
  }
};

TEST_F(ParamViewTest, OnlyChangesByOthersThanTheUserRefreshAnEditor) {
  apParamView* view = View(&node);
  apDoubleEdit* amount = Amount(view);
  ASSERT_NE(amount, nullptr);
  EXPECT_EQ(node.ParamReport(), view);
  const int index = node.Index("amount");
  node.SetParam(index, 0.25, nxWhoUser, true);
  EXPECT_EQ(EditorPlatform::Text(amount->GetEditText()), "0.5");
  struct Case {
    nxBase* changer;
    double value;
    const char* shown;
  };
  for (const Case& c : {Case{nxWhoSystem, 0.75, "0.75"}, Case{nxWhoUserIndirect, 0.125, "0.125"}}) {
    node.SetParam(index, c.value, c.changer, true);
    EXPECT_EQ(EditorPlatform::Text(amount->GetEditText()), c.shown);
  }
  delete view;
  EXPECT_EQ(node.ParamReport(), nullptr);
}

TEST_F(ParamViewTest, TheTitleNamesTheClassOfARegisteredNode) {
  apParamView* view = View(&node);
  EXPECT_EQ(view->GetTitle(), "edited");
  node.SetRegisteredClassId(0);
  view->SetNode(&node);
  EXPECT_EQ(view->GetTitle(),
            std::string("edited    (") + node.RegisteredClassDisplayName().Str() + ")");
  node.SetRegisteredClassId(-1);
  delete view;
}

class Atmosphere : public nxAtmosShader {
 public:
  void* GenerateSamples(nxRenderState&, nxAtomicIntegrator&, void*) override { return nullptr; }
  void ShadeSample(nxRenderState&, nxAtmosSample&) override {}
  bool Displace(nxShadingInterface&) override { return false; }
};

TEST_F(ParamViewTest, PreviewKindsAreShadersButAtmospheresHeightfieldsAndSceneMakers) {
  nxBase shader, heightfield, maker, plain;
  shader.DeclareTrue("is_shader");
  heightfield.DeclareTrue("is_heightfield");
  maker.DeclareTrue("is_scene_maker");
  Atmosphere atmosphere;
  atmosphere.DeclareTrue("is_shader");
  EXPECT_TRUE(apParamView::IsPreviewKind(&shader));
  EXPECT_TRUE(apParamView::IsPreviewKind(&heightfield));
  EXPECT_TRUE(apParamView::IsPreviewKind(&maker));
  EXPECT_FALSE(apParamView::IsPreviewKind(&atmosphere));
  EXPECT_FALSE(apParamView::IsPreviewKind(&plain));
  apParamView* preview = View(&shader);
  ASSERT_NE(preview->GetPreviewButton(), nullptr);
  const int a = 10, R = 470 - 10 - 20;
  EXPECT_EQ(EditorPlatform::Box(preview->GetHelpButton()), (Box{R, a, 20, 20}));
  EXPECT_EQ(EditorPlatform::Box(preview->GetPreviewButton()), (Box{R - a - 20, a, 20, 20}));
  EXPECT_EQ(EditorPlatform::Box(preview->GetActionButton()), (Box{R - 2 * a - 40, a, 20, 20}));
  EXPECT_EQ(EditorPlatform::Imp(preview->GetActionButton())->tooltip, "Perform an action");
  EXPECT_EQ(EditorPlatform::Imp(preview->GetPreviewButton())->tooltip,
            "Open shader preview in new window.");
  EXPECT_EQ(EditorPlatform::Imp(preview->GetHelpButton())->tooltip,
            "Open online help for node in browser.");
  apParamView* other = View(&plain);
  EXPECT_EQ(other->GetPreviewButton(), nullptr);
  EXPECT_EQ(EditorPlatform::Box(other->GetActionButton()), (Box{R - a - 20, a, 20, 20}));
  delete preview;
  delete other;
}

TEST_F(ParamViewTest, AFloatingViewStartsLowerAndHasTheStayOpenButton) {
  apParamView* docked = View(&node);
  EXPECT_EQ(docked->GetStayOpenButton(), nullptr);
  EXPECT_EQ(docked->GetContentPane()->GetBounds().top, 0);
  EXPECT_EQ(docked->GetContentPane()->GetWidth(), 470);
  EXPECT_EQ(docked->GetWidth(), 470);
  EXPECT_EQ(docked->GetHeight(), docked->GetContentPane()->GetHeight());
  const int dockedHeight = docked->GetHeight();
  delete docked;

  apParamView* floating = View(&node, true);
  ASSERT_NE(floating->GetStayOpenButton(), nullptr);
  EXPECT_EQ(EditorPlatform::Text(floating->GetStayOpenButton()), "&Stay Open");
  EXPECT_EQ(EditorPlatform::Box(floating->GetStayOpenButton()), (Box{440, 0, 20, 20}));
  EXPECT_EQ(floating->GetContentPane()->GetBounds().top, 20);
  EXPECT_EQ(floating->GetHeight(), dockedHeight + 20);
  EXPECT_FALSE(floating->IsPinned());
  floating->GetStayOpenButton()->Action();
  EXPECT_TRUE(floating->IsPinned());
  EXPECT_FALSE(floating->GetStayOpenButton()->AreYouEnabled());
  delete floating;
}

TEST_F(ParamViewTest, GuiMessagesEnableAndDisableTheParametersEditor) {
  apParamView* view = View(&node);
  apDoubleEdit* amount = Amount(view);
  node.SetParamGuiEnabled(node.Index("amount"), false);
  EXPECT_FALSE(amount->GetEditText()->AreYouEnabled());
  EXPECT_FALSE(amount->GetLabel()->AreYouEnabled());
  node.SetParamGuiEnabled(node.Index("amount"), true);
  EXPECT_TRUE(amount->GetEditText()->AreYouEnabled());
  node.SetParamGuiEnabled(node.Index("gui_node_pos"), false);  // no editor: ignored
  delete view;
  node.SetParamGuiEnabled(node.Index("gui_node_pos"), true);
}

TEST_F(ParamViewTest, AParameterDisabledBeforeTheLayoutStartsDisabled) {
  node.SetParamGuiEnabled(node.Index("amount"), false);
  apParamView* view = View(&node);
  EXPECT_FALSE(Amount(view)->GetEditText()->AreYouEnabled());
  delete view;
}

TEST_F(ParamViewTest, DestroyingTheNodeDestroysItsViewAndNothingIsLeftBehind) {
  auto* doomed = new lvparamtest::EditorNode();
  doomed->Init(&root, 1);
  apParamView* view = View(doomed);
  EXPECT_TRUE(window.IsThisYours(view));
  delete doomed;
  EXPECT_FALSE(window.IsThisYours(view));

  // A view destroyed without a project detaches its report: later changes reach nothing.
  apParamView* gone = View(&node);
  delete gone;
  EXPECT_EQ(node.ParamReport(), nullptr);
  node.SetParam(node.Index("amount"), 0.3, nxWhoSystem, true);
}

TEST_F(ParamViewTest, RebindingMovesTheReportAndRebuildsTheTable) {
  lvparamtest::EditorNode other;
  other.Init(&root, 1);
  apParamView* view = View(&node);
  view->SetNode(&other);
  EXPECT_EQ(node.ParamReport(), nullptr);
  EXPECT_EQ(other.ParamReport(), view);
  EXPECT_EQ(view->GetWidgets().size(), static_cast<size_t>(other.NumParams()));
  node.SetParam(node.Index("amount"), 0.3, nxWhoSystem, true);
  delete view;
}

TEST_F(ParamViewTest, TheActionMenuHoldsItsTwoItems) {
  apParamView* view = View(&node);
  Orvane::OVMenu* menu = view->GetActionButton()->GetMenu();
  ASSERT_NE(menu, nullptr);
  using Item = std::pair<uint32_t, std::string>;
  std::vector<Item> items;
  for (uint32_t i = 1; i <= menu->CountMenuItems(); ++i) {
    Orvane::OVMenuItem item;
    menu->CopyMenuItem(menu->FindIDFromIndex(i), item);
    items.emplace_back(menu->FindIDFromIndex(i), item.GetText());
  }
  EXPECT_EQ(items,
            (std::vector<Item>{{1000, "Edit internal network"}, {1001, "Centre node in network"}}));
  delete view;
}

TEST_F(ParamViewTest, BoundsChangesAreRememberedWithTheOnesBefore) {
  apParamView* view = View(&node);
  view->SetBoundsWidthHeight(5, 7, 470, 300);
  EXPECT_EQ(view->GetCurrentBounds(), (std::vector<int32_t>{7, 5, 470, 300}));
  EXPECT_EQ(view->GetPreviousBounds(), (std::vector<int32_t>{7, 5, 470, 300}));
  view->SetBoundsWidthHeight(15, 27, 470, 320);
  EXPECT_EQ(view->GetCurrentBounds(), (std::vector<int32_t>{27, 15, 470, 320}));
  EXPECT_EQ(view->GetPreviousBounds(), (std::vector<int32_t>{7, 5, 470, 300}));
  delete view;
}

TEST_F(ParamViewTest, WithoutANetworkViewTheActionsDoNothing) {
  apParamView* view = View(&node);
  view->RunAction(kApEditInternalNetwork);
  view->RunAction(kApCentreNodeInNetwork);
  delete view;
}

class ParamViewInMainWindow : public lvapptest::MainWindowWorld {};

TEST_F(ParamViewInMainWindow, TheActionsRunOnTheActiveNetworkView) {
  RestoreMainWindow();
  apNetworkView* network = window->OpenNetworkView(nullptr, false);
  ASSERT_NE(network, nullptr);
  auto* group = new lvparamtest::EditorNode();
  group->Init(project, 1);
  group->SetName("Group");
  group->DeclareTrue("is_group");
  Orvane::OVWindow host(nullptr, 4);
  auto* view = new apParamView(window.get(), group, nullptr, host, false);
  view->RunAction(kApEditInternalNetwork);
  EXPECT_EQ(network->GetShownGroup(), group);
  delete view;
  EXPECT_EQ(group->ParamReport(), nullptr);
  network->ShowNetwork(project);
  SetAsideMainWindows();
}

TEST_F(ParamViewInMainWindow, TheActionMenuButtonsChoiceRunsTheAction) {
  RestoreMainWindow();
  apNetworkView* network = window->OpenNetworkView(nullptr, false);
  ASSERT_NE(network, nullptr);
  network->ShowNetwork(project);
  auto* group = new lvparamtest::EditorNode();
  group->Init(project, 1);
  group->SetName("Group");
  group->DeclareTrue("is_group");
  auto* inner = new lvparamtest::EditorNode();
  inner->Init(group, 1);
  inner->SetName("Inner");
  Orvane::OVWindow host(nullptr, 4);
  auto* view = new apParamView(window.get(), inner, nullptr, host, false);
  // Centring a node elsewhere shows the network it lies in.
  view->GetActionButton()->SetMenuValueByID(1001, 1);
  EXPECT_EQ(network->GetShownGroup(), group);
  network->ShowNetwork(project);
  view->SetNode(group);
  view->GetActionButton()->SetMenuValueByID(1000, 1);
  EXPECT_EQ(network->GetShownGroup(), group);
  delete view;
  network->ShowNetwork(project);
  SetAsideMainWindows();
}

TEST_F(ParamViewInMainWindow, OnlyAFloatingViewsMovesSetTheNextFloatersPlace) {
  lvparamtest::EditorNode shown;
  shown.Init(project, 1);
  Orvane::OVWindow host(nullptr, 4);
  apParamFloaterList* floaters = window->GetParamFloaterList();
  auto* floating = new apParamView(window.get(), &shown, nullptr, host, true);
  floating->FloaterMoved(300, 250);
  EXPECT_EQ(floaters->GetNewFloaterTop(100), 250);
  delete floating;
  auto* docked = new apParamView(window.get(), &shown, nullptr, host, false);
  docked->FloaterMoved(30, 120);
  EXPECT_EQ(floaters->GetNewFloaterTop(100), 250);
  delete docked;
}

TEST_F(ParamViewInMainWindow, ThePreviewButtonOpensTheNodesPreviewWindowOverTheView) {
  RestoreMainWindow();
  auto* shader = new lvparamtest::EditorNode();
  shader->Init(project, 1);
  shader->SetName("Rock");
  shader->DeclareTrue("is_shader");
  Orvane::OVWindow host(nullptr, 4);
  auto* view = new apParamView(window.get(), shader, nullptr, host, false);
  ASSERT_NE(view->GetPreviewButton(), nullptr);
  apPreviewWindowManager* previews = apPreviewWindowManager::Instance();
  view->GetPreviewButton()->SendAMessage(Orvane::kOVActionMessage, nullptr);
  ASSERT_EQ(previews->GetShaderPreviewWindows().count(shader), 1u);
  EXPECT_EQ(previews->GetShaderPreviewWindows().at(shader)->GetParentWindow(), &host);
  previews->CloseAllPreviewWindows();
  EXPECT_TRUE(previews->GetShaderPreviewWindows().empty());
  delete view;

  // A floating view's preview stands over the window its floater stands over.
  Orvane::OVWindow floater(nullptr, Orvane::OVWindowType(4), 0, Orvane::OVRect{0, 0, 300, 500}, "",
                           &host);
  auto* floating = new apParamView(window.get(), shader, nullptr, floater, true);
  floating->GetPreviewButton()->SendAMessage(Orvane::kOVActionMessage, nullptr);
  ASSERT_EQ(previews->GetShaderPreviewWindows().count(shader), 1u);
  EXPECT_EQ(previews->GetShaderPreviewWindows().at(shader)->GetParentWindow(), &host);
  previews->CloseAllPreviewWindows();
  delete floating;
  SetAsideMainWindows();
}

TEST_F(ParamViewInMainWindow, AViewReportsToItsOwnerAndLeavesItsLists) {
  lvparamtest::EditorNode shown;
  shown.Init(project, 1);
  auto* floater =
      new apParamFloater(window.get(), Orvane::OVRect{100, 0, 500, 300}, "", window.get());
  floater->Create();
  auto* view = new apParamView(window.get(), &shown, nullptr, *floater, true);
  window->SetNodeParamView(&shown, view);
  window->GetParamFloaterList()->Add(view);
  EXPECT_EQ(window->GetNodeParamView(&shown), view);
  delete view;
  EXPECT_EQ(window->GetNodeParamView(&shown), nullptr);
  EXPECT_EQ(window->GetParamFloaterList()->GetCount(), 0);
  delete floater;
}

}  // namespace
