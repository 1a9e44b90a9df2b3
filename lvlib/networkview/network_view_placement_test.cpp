#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/networkview/network_view.h"
#include "lvlib/networkview/network_view_test_world.h"

namespace {

// A note as the view sees it: its class name and its colour and size.
class Note : public nxBase {
 public:
  Note() {
    Param(colour, "gui_node_colour", nxManRgb(0.25f, 0.5f, 1.0f));
    Param(size, "gui_node_size", nxVector(300, 120, 0));
  }
  nxManRgb colour;
  nxVector size;
};

class NetworkPlacement : public nvtest::ViewWorld {
 protected:
  static void SetUpTestSuite() {
    nvtest::ViewWorld::SetUpTestSuite();
    nvtest::Register<Note>("note");
  }
  static void ExpectAt(const nxBase* node, double x, double y, const char* what) {
    const nxVector at = Pos(node);
    EXPECT_EQ(at.x, x) << what;
    EXPECT_EQ(at.y, y) << what;
  }
  static void ExpectItemAt(apNetworkView* view, const nxBase* node, double x, double y,
                           const char* what) {
    ngNode* item = view->FindNodeItem(node);
    ASSERT_NE(item, nullptr) << what;
    EXPECT_EQ(item->GetPosition().x, x) << what;
    EXPECT_EQ(item->GetPosition().y, y) << what;
  }
  // A port group whose child's input reads the group's own input, in a view of the group.
  apNetworkView* PortGroupView(nxBase*& group, nxBase*& child) {
    group = Make(nvtest::kPortGroupClass, "Ports");
    child = Make(nvtest::kTwoClass, "Child", group);
    Link(group, "inner", "{input_node}");
    Link(child, "input_node", "{parent.input_node}");
    return View(group);
  }
};

TEST_F(NetworkPlacement, ItemsTakeTheirInputsLabelsAndWidthFromTheNode) {
  nxBase* eight = Make(nvtest::kEightClass, "Eight");
  nxBase* nine = Make(nvtest::kNineClass, "Nine");
  nxBase* two = Make(nvtest::kTwoClass, "Two");
  apNetworkView* view = View();
  ngNode* eightItem = view->FindNodeItem(eight);
  ngNode* nineItem = view->FindNodeItem(nine);
  ASSERT_EQ(eightItem->GetInputCount(), 8);
  ASSERT_EQ(nineItem->GetInputCount(), 9);
  EXPECT_EQ(nineItem->GetSize().x, 2 * eightItem->GetSize().x);
  EXPECT_FALSE(eightItem->HasMainInput());
  ngNode* twoItem = view->FindNodeItem(two);
  EXPECT_TRUE(twoItem->HasMainInput());
  EXPECT_EQ(twoItem->GetName(), nxString("Two"));
  EXPECT_EQ(twoItem->GetClassName(), two->RegisteredClassDisplayName());
  EXPECT_EQ(twoItem->GetOutputName(0), nxString("Output"));
  int index = 0;
  ASSERT_TRUE(two->FindParam(index, "second"));
  EXPECT_EQ(twoItem->GetInputParamIndex(1), static_cast<uint32_t>(index));
  EXPECT_EQ(twoItem->GetInputName(1), two->ParamDisplayName(index));
}

TEST_F(NetworkPlacement, ADisabledNodeGetsADisabledItemWithInactiveInputs) {
  nxBase* off = Make(nvtest::kSwitchableClass, "Off");
  off->SetParam("enable", static_cast<unsigned char>(0), nxWhoSystem, true);
  apNetworkView* view = View();
  ngNode* item = view->FindNodeItem(off);
  EXPECT_FALSE(item->GetEnabledState());
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(item->GetInputEnabled(i)) << i;
    EXPECT_FALSE(item->GetInputActive(i)) << i;
  }
}

TEST_F(NetworkPlacement, KindsAndFramesTakeTheirColours) {
  nxBase* shader = Make(nvtest::kShaderClass, "Shader");
  nxBase* frame = Make("group", "Frame");
  nxBase* plain = Make(nvtest::kTwoClass, "Plain");
  frame->SetParam("gui_node_colour", nxManRgb(0.5f, 0.25f, 1.0f), nxWhoSystem, true);
  apNetworkView* view = View();
  const nxFCol s = view->FindNodeItem(shader)->GetColour();
  EXPECT_FLOAT_EQ(s.r, 0.8f);
  EXPECT_FLOAT_EQ(s.g, 0.25f);
  EXPECT_FLOAT_EQ(view->FindNodeItem(plain)->GetColour().b, 0.8f);
  ngNode* frameItem = view->FindNodeItem(frame);
  EXPECT_TRUE(frameItem->IsGroup());
  EXPECT_FLOAT_EQ(frameItem->GetColour().g, std::pow(0.25f, 0.45454544f));
  nxVector size;
  frame->GetParam("gui_node_size", size, nxWhoSystem);
  EXPECT_EQ(frameItem->GetSize().x, size.x);
}

TEST_F(NetworkPlacement, EachKindHasItsColourAndTheFirstTagThatAppliesWins) {
  struct Case {
    const char* name;
    std::vector<const char*> tags;
    nxFCol colour;
  };
  const Case kCases[] = {
      {"Lighting", {"is_lighting_related"}, {1.0f, 0.9f, 0.7f}},
      {"Atmosphere", {"is_atmosphere_related"}, {0.6f, 0.65f, 1.0f}},
      {"Shader", {"is_shader"}, {0.8f, 0.25f, 0.3f}},
      {"Heightfield", {"is_heightfield"}, {0.5f, 0.7f, 0.4f}},
      {"Render", {"is_render"}, {0.8f, 0.5f, 0.4f}},
      {"Camera", {"is_camera"}, {0.55f, 0.5f, 0.65f}},
      {"Layer", {"is_render_layer"}, {1.2f, 0.75f, 0.3f}},
      {"Sky", {"is_sky_paint"}, {0.6f, 0.175f, 0.5f}},
      {"Plain", {}, {0.8f, 0.8f, 0.8f}},
      // Each tag tested before another wins over it.
      {"LitShader", {"is_shader", "is_lighting_related"}, {1.0f, 0.9f, 0.7f}},
      {"AtmosShader", {"is_shader", "is_atmosphere_related"}, {0.6f, 0.65f, 1.0f}},
      {"ShaderField", {"is_heightfield", "is_shader"}, {0.8f, 0.25f, 0.3f}},
      {"FieldRender", {"is_render", "is_heightfield"}, {0.5f, 0.7f, 0.4f}},
      {"RenderCamera", {"is_camera", "is_render"}, {0.8f, 0.5f, 0.4f}},
      {"CameraLayer", {"is_render_layer", "is_camera"}, {0.55f, 0.5f, 0.65f}},
      {"LayerSky", {"is_sky_paint", "is_render_layer"}, {1.2f, 0.75f, 0.3f}},
  };
  std::vector<nxBase*> nodes;
  for (const Case& c : kCases) {
    nodes.push_back(Make(nvtest::kTwoClass, c.name));
    for (const char* tag : c.tags) nodes.back()->DeclareTrue(tag);
  }
  nxBase* function = Make(nvtest::kFunctionShaderClass, "Function");
  nxBase* note = Make("note", "Note");
  apNetworkView* view = View();
  auto expectColour = [&](nxBase* node, const nxFCol& colour) {
    SCOPED_TRACE(node->Name().Str());
    ngNode* item = view->FindNodeItem(node);
    ASSERT_NE(item, nullptr);
    EXPECT_FLOAT_EQ(item->GetColour().r, colour.r);
    EXPECT_FLOAT_EQ(item->GetColour().g, colour.g);
    EXPECT_FLOAT_EQ(item->GetColour().b, colour.b);
  };
  for (size_t i = 0; i < nodes.size(); ++i) expectColour(nodes[i], kCases[i].colour);
  expectColour(function, {0.1f, 0.225f, 0.4f});
  // A note takes its own colour, as displayed, and its size.
  const float gamma = 0.45454544f;
  expectColour(note, {std::pow(0.25f, gamma), std::pow(0.5f, gamma), 1.0f});
  EXPECT_TRUE(view->FindNodeItem(note)->IsNote());
  EXPECT_EQ(view->FindNodeItem(note)->GetSize().x, 300);
}

TEST_F(NetworkPlacement, RebuildStacksUnplacedChildrenFromTheLast) {
  nxBase* first = Make(nvtest::kTwoClass, "First");
  nxBase* middle = Make(nvtest::kTwoClass, "Middle");
  nxBase* last = Make(nvtest::kTwoClass, "Last");
  apNetworkView* view = View();
  ExpectAt(last, 200, 60, "last");
  ExpectAt(middle, 200, 120, "middle");
  ExpectAt(first, 200, 180, "first");
  ExpectItemAt(view, first, 200, 180, "first's item");
  // Placed nodes keep their places on the next rebuild.
  view->Rebuild();
  ExpectAt(last, 200, 60, "last again");
  ExpectAt(first, 200, 180, "first again");
}

TEST_F(NetworkPlacement, InputsGoIntoColumnsToTheRight) {
  struct Case {
    const char* what;
    bool firstLinked;
    double aX, aY, bX, bY;
  };
  // N is placed first at (200, 60); its inputs follow one row each.
  const Case cases[] = {
      {"both linked: the second at +200, the first at +0", true, 200, 180, 400, 120},
      {"input 0 unlinked keeps its column free", false, 200, 180, 400, 120},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = project->NumChildren() - 1; i >= 0; --i) project->DestroyChild(i, true);
    nxBase* a = Make(nvtest::kTwoClass, "A");
    nxBase* b = Make(nvtest::kTwoClass, "B");
    nxBase* n = Make(nvtest::kTwoClass, "N");
    if (c.firstLinked) Link(n, "input_node", "A");
    Link(n, "second", "B");
    View();
    ExpectAt(n, 200, 60, "N");
    ExpectAt(b, c.bX, c.bY, "B");
    // Unlinked, A is placed as a child of the project after N's chain.
    if (c.firstLinked) ExpectAt(a, c.aX, c.aY, "A");
  }
}

TEST_F(NetworkPlacement, AFrameKeepsAnUnsnappedPositionAndOtherItemsSnap) {
  nxBase* frame = Make("group", "Frame");
  nxBase* plain = Make(nvtest::kTwoClass, "Plain");
  Place(frame, 13, 7);
  Place(plain, 13, 7);
  apNetworkView* view = View();
  ExpectItemAt(view, frame, 13, 7, "frame");
  ExpectItemAt(view, plain, 20, 0, "plain");
  ExpectAt(plain, 20, 0, "plain's stored position");
}

TEST_F(NetworkPlacement, TheGroupsPortFeedsInnerInputsByTheParentAndOwnForms) {
  nxBase* group = nullptr;
  nxBase* child = nullptr;
  apNetworkView* view = PortGroupView(group, child);
  apNodeClient* client = view->GetClient();
  ASSERT_EQ(view->GetPortParams().size(), 1u);
  ASSERT_EQ(view->GetExternalInputParams().size(), 1u);
  ngPortID* port = client->GetPort(0);
  EXPECT_EQ(client->GetPortName(0), group->ParamDisplayName(view->GetPortParams()[0]));
  EXPECT_EQ(view->FindNodeItem(child)->GetInputSource(0).port, port);
  EXPECT_EQ(client->GetExternalInput(0)->source.port, port);
}

TEST_F(NetworkPlacement, RefreshingExternalLinksReadsTheReferencesAgainFromTheNodes) {
  nxBase* group = nullptr;
  nxBase* child = nullptr;
  apNetworkView* view = PortGroupView(group, child);
  apNodeClient* client = view->GetClient();
  ngPortID* port = client->GetPort(0);
  ngNode* item = view->FindNodeItem(child);
  // The drawn connections lose their sources; the nodes still name them.
  item->SetInputSource(0, ngLinkSource());
  client->GetExternalInput(0)->SetSource(ngLinkSource());
  view->UpdateExternalLinks(false);
  EXPECT_EQ(item->GetInputSource(0).port, port);
  EXPECT_EQ(client->GetExternalInput(0)->source.port, port);
}

TEST_F(NetworkPlacement, AChainMoveSwapsThePlacesOfTheThreeNodes) {
  struct Case {
    const char* what;
    bool withQ;
  };
  for (const Case& c : {Case{"with Q", true}, Case{"without Q", false}}) {
    SCOPED_TRACE(c.what);
    for (int i = project->NumChildren() - 1; i >= 0; --i) project->DestroyChild(i, true);
    nxBase* q = c.withQ ? Make(nvtest::kTwoClass, "Q") : nullptr;
    nxBase* s = Make(nvtest::kTwoClass, "S");
    nxBase* b = Make(nvtest::kTwoClass, "B");
    if (q) Place(q, 0, 120);
    Place(s, 0, 60);
    Place(b, 0, 0);
    // After the move the chain reads Q, B, S.
    if (q) Link(b, "input_node", "Q");
    Link(s, "input_node", "B");
    apNetworkView* view = View();
    apNodeChainMoveData record;
    record.newInput = q;
    record.formerInput = s;
    record.node = b;
    LV2SendMessageToCore(nullptr, kNodeMovedInChainMessage, &record);
    EXPECT_EQ(record.flag, 1);
    ExpectItemAt(view, s, 0, 0, "S takes B's place");
    if (q) {
      ExpectItemAt(view, b, 0, 120, "B takes Q's place");
      ExpectItemAt(view, q, 0, 60, "Q takes S's place");
    } else {
      ExpectItemAt(view, b, 0, 120, "B one step beyond S's old place");
    }
    ExpectAt(s, 0, 0, "S's stored position");
  }
}

TEST_F(NetworkPlacement, ANodeAddedBelowAnAnchorPushesItsChainUpOnceAcrossTwoViews) {
  nxBase* up = Make(nvtest::kTwoClass, "Up");
  nxBase* anchor = Make(nvtest::kTwoClass, "Anchor");
  Place(up, 0, 60);
  Place(anchor, 0, 0);
  Link(anchor, "input_node", "Up");
  apNetworkView* main = View();
  std::unique_ptr<apNetworkView> second = SecondView();
  nxBase* added = Make(nvtest::kTwoClass, "Added");
  Link(added, "input_node", "Anchor");
  project->AddNetworkViewNode(added, true, false, nullptr, anchor, true, 0, -120, 0);
  ExpectAt(anchor, 0, 120, "anchor");
  ExpectAt(up, 0, 180, "upstream");
  ExpectAt(added, 0, 0, "added");
  for (apNetworkView* view : {main, second.get()}) {
    ExpectItemAt(view, anchor, 0, 120, "anchor's item");
    ExpectItemAt(view, up, 0, 180, "upstream item");
    ExpectItemAt(view, added, 0, 0, "added item");
  }
}

TEST_F(NetworkPlacement, AnAnnouncedLayerGroupsOnlyTheNodesThisPassPlaces) {
  nxBase* oldGroup = Make("group", "Old");
  nxBase* newGroup = Make("group", "Layers");
  nxBase* terrain = Make(nvtest::kTwoClass, "Compute Terrain");
  Place(terrain, 0, 0);
  apNodeClient::SetNodeGroup(oldGroup, terrain);
  View();
  nxBase* shader = Make(nvtest::kTwoClass, "Shader");
  nxBase* layer = Make(nvtest::kTwoClass, "Layer");
  Link(shader, "input_node", "Compute Terrain");
  Link(layer, "input_node", "Shader");
  project->AddNetworkViewNode(layer, true, true, newGroup, nullptr, false, 0, 0, 0);
  EXPECT_EQ(layer->GuiGroupNode(), newGroup);
  EXPECT_EQ(shader->GuiGroupNode(), newGroup);
  EXPECT_EQ(terrain->GuiGroupNode(), oldGroup);
  EXPECT_EQ(Text(layer, "gui_group"), nxString("Layers"));
  // Without a group node the announced node leaves every group.
  project->AddNetworkViewNode(layer, true, true, nullptr, nullptr, false, 0, 0, 0);
  EXPECT_EQ(layer->GuiGroupNode(), nullptr);
  EXPECT_EQ(shader->GuiGroupNode(), newGroup);
}

TEST_F(NetworkPlacement, WhileTheInsertionPointIsSetNewNodesStartThere) {
  apNetworkView* view = View();
  view->GetClient()->GetRenderer()->SetPan(nxVector(1000, 1000, 0));
  view->SetInsertionPoint(nx2Vector(-5, 10), true);
  EXPECT_FALSE(apNetworkView::insertionPoint.set);
  view->SetInsertionPoint(
      nx2Vector(view->GetCanvasWidth() / 2.0, view->GetCanvasHeight() / 2.0 - 1 + 0.0), true);
  ASSERT_TRUE(apNetworkView::insertionPoint.set);
  nxBase* node = Make(nvtest::kTwoClass, "Dropped");
  view->PlaceNode(node, false, false, nullptr);
  apNetworkView::ClearInsertionPoint();
  ExpectAt(node, 1000, 1000, "at the insertion point");
  nxBase* other = Make(nvtest::kTwoClass, "Other");
  view->GetClient()->GetRenderer()->SetPan(nxVector(-300, 40, 0));
  view->PlaceNode(other, false, false, nullptr);
  ExpectAt(other, -300, 40, "at the view's offset");
}

}  // namespace
