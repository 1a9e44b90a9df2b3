// Tests of a population's generation and its placement threads: messages and failures, variation
// scenes, the grid limit, identical results on any number of workers, abort and thread refusal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/app/project.h"
#include "lvlib/builtinnodes/light_test_util.h"
#include "lvlib/mainwindow/application_window.h"
#include "lvlib/population/populator4.h"
#include "lvlib/population/populator4_preview_handler.h"
#include "lvlib/population/populator4_test_util.h"
#include "lvlib/population/populator4_thread_manager.h"
#include "lvlib/view3d/view_object.h"
#include "nxlib/nodes/changer.h"
#include "nxlib/nodes/host_hooks.h"
#include "nxlib/nodes/network_reader.h"
#include "nxlib/nodes/node_test_util.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"
#include "ovmessenger/message.h"

namespace {

using poptest::AllInstances;
using poptest::CoresOverride;
using poptest::MakeNode;
using poptest::MakePopulation;

template <class T>
void Set(Populator4* node, const char* name, const T& value) {
  node->SetParam(name, value, nxWhoSystem, true);
}

class PreviewObjectsRecorder : public Orvane::OVMessenger {
 public:
  PreviewObjectsRecorder() { ListenTo(LV2Core::Instance()); }
  ~PreviewObjectsRecorder() override { StopListeningTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kPreviewObjectsChangedMessage) data.push_back(message.GetData());
  }
  std::vector<void*> data;
};

std::string Info(const Populator4* node, const char* name) {
  nxString text;
  int index = 0;
  node->FindParam(index, name);
  node->GetParam(index, text, nullptr);
  return text.Str();
}

bool Populate(Populator4* node, std::string* out = nullptr, std::string* err = nullptr) {
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const bool ok = node->PopulateNow();
  const std::string o = testing::internal::GetCapturedStdout();
  const std::string e = testing::internal::GetCapturedStderr();
  if (out) *out = o;
  if (err) *err = e;
  return ok;
}

TEST(Populator4Generation, NonPositiveSpacingReportsAndKeepsTheInstances) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Trees");
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  ASSERT_TRUE(Populate(node));
  const std::vector<Populator4Instance> before = AllInstances(*node);
  ASSERT_FALSE(before.empty());
  for (nx2Vector spacing : {nx2Vector(0, 10), nx2Vector(10, -1)}) {
    Set(node, "object_spacing_xz", spacing);
    std::string out, err;
    EXPECT_FALSE(Populate(node, &out, &err));
    EXPECT_EQ(err,
              "ERROR: Trees has an object spacing that is 0 or smaller. Population will not take "
              "place.\n");
    EXPECT_EQ(out, "");
    EXPECT_TRUE(node->NeedsPopulation());
    EXPECT_EQ(AllInstances(*node).size(), before.size());
  }
}

TEST(Populator4Generation, AGridBeyondTheIdentifierRangeIsRefused) {
  struct Case {
    const char* what;
    double length, spacing;
  };
  // 10000 / 0.001 gives 3163 tiles a side, about 10^14 cells; 2^32 / 1 gives 65536 tiles a
  // side, whose 2^64 cells squared in 64 bits wrapped to 0 and passed.
  const Case kCases[] = {{"10^14 cells", 10000.0, 0.001}, {"2^64 cells", 4294967296.0, 1.0}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    nxBase root;
    Populator4* node = MakePopulation(&root, "Grass");
    Set(node, "area_length_a", c.length);
    Set(node, "area_length_b", c.length);
    Set(node, "object_spacing_xz", nx2Vector(c.spacing, c.spacing));
    std::string out, err;
    EXPECT_FALSE(Populate(node, &out, &err));
    EXPECT_EQ(err,
              "ERROR: Grass has an object spacing that is too small for its area. Population will "
              "not take place.\n");
    EXPECT_EQ(node->NumInstances(), 0);
  }
}

TEST(Populator4Generation, VariationScenesComeFromTheMakerWithOneNoticeEach) {
  struct Case {
    int variations;
    int userSetting;
    int expected;
  };
  const Case kCases[] = {{4, 1, 4}, {1, 5, 1}, {0, 3, 1}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.variations);
    nxBase root;
    Populator4* node = MakePopulation(&root);
    auto* maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
    maker->variations = c.variations;
    Set(node, "area_length_a", 50.0);
    Set(node, "area_length_b", 50.0);
    node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
    Set(node, "unique_variations", c.userSetting);
    PreviewObjectsRecorder recorder;
    ASSERT_TRUE(Populate(node));
    EXPECT_EQ(node->Settings().uniqueVariations, c.expected);
    EXPECT_EQ(node->NumVariationScenes(), c.expected);
    EXPECT_EQ(node->PreviewHandlerRef().NumLodRenderers(), static_cast<size_t>(c.expected));
    EXPECT_EQ(recorder.data, std::vector<void*>(static_cast<size_t>(c.expected), node));
    std::vector<int> variations(static_cast<size_t>(c.expected));
    for (int v = 0; v < c.expected; ++v) variations[static_cast<size_t>(v)] = v;
    EXPECT_EQ(maker->made, variations);
    EXPECT_EQ(maker->contexts, std::vector<int>(variations.size(), 4));
    EXPECT_EQ(maker->CurrentVariation(), 0);
    for (const Populator4Instance& i : AllInstances(*node)) {
      EXPECT_GE(i.variation, 0);
      EXPECT_LT(i.variation, c.expected);
      // The box is the variation's triangle under the instance matrix.
      EXPECT_LT(i.boxMin[1], i.boxMax[1]);
    }
  }
}

TEST(Populator4Generation, AFailingMakerEmptiesTheStoreWithTheScenes) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  auto* maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
  Set(node, "area_length_a", 50.0);
  Set(node, "area_length_b", 50.0);
  node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
  ASSERT_TRUE(Populate(node));
  ASSERT_GT(node->NumInstances(), 0);
  ASSERT_NE(Info(node, "num_instances_info"), "0");
  maker->fail = true;
  std::string out;
  EXPECT_FALSE(Populate(node, &out));
  EXPECT_EQ(out, "");
  EXPECT_EQ(Info(node, "num_instances_info"), "0");
  EXPECT_EQ(node->NumVariationScenes(), 0);
  EXPECT_TRUE(node->VariationScenes().empty());
  EXPECT_EQ(node->NumInstances(), 0);
  EXPECT_EQ(node->SlotOfId(1), -1);
  EXPECT_TRUE(node->TileBoxes().empty());
  EXPECT_EQ(node->PreviewHandlerRef().NumLodRenderers(), 0u);
  EXPECT_TRUE(node->NeedsPopulation());
}

// Makes what another scene maker makes.
class ForwardingMaker : public nxSceneMaker {
 public:
  ForwardingMaker() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context context) override {
    return target ? target->Make(scene, context) : true;
  }
  nxSceneMaker* target = nullptr;
};

// The notice of the link from found into the object maker input of node, refused for closing a
// cycle: the one a population linked to itself gets.
std::string RefusedMakerLink(const char* found, const char* node) {
  return std::string("Node cycles!\n") + found +
         " couldn't be connected to the Object maker input of " + node +
         " because this would cause a circular path in the node network.\n";
}

TEST(Populator4Generation, ALoopOfObjectMakersIsRefusedAsALinkToItselfIs) {
  {
    nxBase root;
    Populator4* self = MakePopulation(&root, "Self");
    const nxtest::Output o = nxtest::Capture(
        [&] { EXPECT_FALSE(self->SetParam("object_maker", nxString("Self"), nxWhoSystem)); });
    EXPECT_EQ(o.out, RefusedMakerLink("Self", "Self"));
  }
  // Each population makes its instances of the next; read from a project, a link to a node not
  // read yet escapes the links' cycle test until the links are resolved after the read (they
  // went round until the stack overflowed). The link that closes the loop is refused then, and
  // its text goes with it: nothing can follow it by name afterwards.
  for (int n : {2, 3}) {
    SCOPED_TRACE(n);
    nxBase root;
    MakePopulation(&root, "Registers the class");
    root.DestroyChild(0, false);
    std::string doc = "<lumivale_clip>\n";
    for (int i = 0; i < n; ++i) {
      doc += "<populator_v4 name=\"P" + std::to_string(i) + "\" object_maker=\"P" +
             std::to_string((i + 1) % n) + "\" area_length_a=\"20\" area_length_b=\"20\"/>\n";
    }
    doc += "</lumivale_clip>\n";
    bool read = false;
    const nxtest::Output o =
        nxtest::Capture([&] { read = nxBaseXML::ReadBuffer(root, doc.c_str(), "lumivale_clip"); });
    ASSERT_TRUE(read);
    ASSERT_EQ(root.NumChildren(), n);
    // Resolved in order, the link of P(n-2) to P(n-1) is the one that closes the loop.
    auto* refused = dynamic_cast<Populator4*>(root.Child(n - 2));
    ASSERT_NE(refused, nullptr);
    const std::string last = "P" + std::to_string(n - 1);
    EXPECT_NE(o.out.find(RefusedMakerLink(last.c_str(), refused->Name().Str())), std::string::npos)
        << o.out;
    EXPECT_EQ(o.out.find("Node cycles!"), o.out.rfind("Node cycles!")) << o.out;
    EXPECT_EQ(refused->Settings().objectMaker.LinkString(), nxString(""));
    EXPECT_EQ(refused->Settings().objectMaker.LinkedNode(true), nullptr);
    // What is left is a chain from P(n-1) to P(n-2): populating its head ends, and meets no loop.
    auto* head = dynamic_cast<Populator4*>(root.Child(n - 1));
    ASSERT_NE(head, nullptr);
    ASSERT_EQ(head->Settings().objectMaker.LinkedNode(true), root.Child(0));
    std::string out, err;
    Populate(head, &out, &err);
    EXPECT_EQ(out.find("Node cycles!"), std::string::npos) << out;
  }
  // A maker that makes another node's objects is no link, so nothing but the makers sees the
  // loop A -> Via -> B -> A, however its links were made.
  nxBase root;
  Populator4* a = MakePopulation(&root, "A");
  Populator4* b = MakePopulation(&root, "B");
  auto* via = MakeNode<ForwardingMaker>("pop_test_forwarding_maker", &root, "Via");
  via->target = b;
  for (Populator4* node : {a, b}) {
    Set(node, "area_length_a", 20.0);
    Set(node, "area_length_b", 20.0);
  }
  ASSERT_TRUE(a->SetParam("object_maker", nxString("Via"), nxWhoSystem));
  ASSERT_TRUE(b->SetParam("object_maker", nxString("A"), nxWhoSystem));
  std::string out;
  EXPECT_TRUE(Populate(a, &out));
  EXPECT_EQ(out.find("Node cycles!"), out.rfind("Node cycles!")) << out;
  EXPECT_NE(out.find(RefusedMakerLink("A", "B")), std::string::npos) << out;
  EXPECT_GT(a->NumInstances(), 0);
}

TEST(Populator4Generation, ProgressTextsAndRepopulationEveryFrame) {
  poptest::ProgressRoot root;
  Populator4* node = MakePopulation(&root);
  Set(node, "area_length_a", 30.0);
  Set(node, "area_length_b", 30.0);
  Set(node, "repopulate_every_frame", static_cast<unsigned char>(1));
  ASSERT_TRUE(Populate(node));
  EXPECT_TRUE(node->NeedsPopulation());
  ASSERT_GE(root.texts.size(), 3u);
  EXPECT_EQ(root.texts.front(), "Populator: Creating Instances");
  EXPECT_TRUE(root.Contains("Populator: Setting up instances"));
  EXPECT_EQ(root.texts.back(), "Populator: Done");
  EXPECT_EQ(root.fractions.back(), 1.0f);
}

// Answers false to the reports whose text holds `stopAt`, from its `nth` such report on.
class StoppingRoot : public poptest::ProgressRoot {
 public:
  StoppingRoot(const char* stopAt, int nth) : stopAt_(stopAt), nth_(nth) {}
  bool OnChildProgress(nxBase* child, unsigned int& id, const nxString& text, float fraction,
                       float second, unsigned char canAbort) override {
    ProgressRoot::OnChildProgress(child, id, text, fraction, second, canAbort);
    if (std::string(text.Str()).find(stopAt_) == std::string::npos) return true;
    return ++seen_ < nth_;
  }

 private:
  std::string stopAt_;
  int nth_;
  int seen_ = 0;
};

// Sixteen tiles of sixteen cells, every cell of tiles 0 and 1 inside the area.
void SixteenTiles(Populator4* node) {
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
}

std::vector<float> SettingUpFractions(const poptest::ProgressRoot& root) {
  std::vector<float> fractions;
  for (size_t i = 0; i < root.texts.size(); ++i)
    if (root.texts[i] == "Populator: Setting up instances") fractions.push_back(root.fractions[i]);
  return fractions;
}

TEST(Populator4Generation, SettingUpIsReportedAfterEveryOddTile) {
  poptest::ProgressRoot root;
  Populator4* node = MakePopulation(&root, "Grid");
  SixteenTiles(node);
  ASSERT_TRUE(Populate(node));
  EXPECT_EQ(SettingUpFractions(root),
            (std::vector<float>{0.0f, 0.0f / 16, 2.0f / 16, 4.0f / 16, 6.0f / 16, 8.0f / 16,
                                10.0f / 16, 12.0f / 16, 14.0f / 16}));
}

TEST(Populator4Generation, AStopWhenCreationBeginsTakesNoTile) {
  StoppingRoot root("Populator: Creating Instances", 1);
  Populator4* node = MakePopulation(&root, "Grid");
  SixteenTiles(node);
  std::string out;
  ASSERT_TRUE(Populate(node, &out));
  EXPECT_EQ(node->NumInstances(), 0);
  EXPECT_EQ(out, "0 objects created by Populator \"Grid\"\n");
  EXPECT_EQ(Info(node, "num_instances_info"), "0");
}

TEST(Populator4Generation, AStopWhileSettingUpKeepsTheTilesTaken) {
  // The second report of setting up is the one after tile 1.
  StoppingRoot root("Populator: Setting up instances", 2);
  Populator4* node = MakePopulation(&root, "Grid");
  SixteenTiles(node);
  ASSERT_TRUE(Populate(node));
  ASSERT_EQ(node->NumInstances(), 32);
  for (int32_t s = 0; s < 32; ++s) EXPECT_LE(node->InstanceAtSlot(s)->id, 32u) << s;
  EXPECT_EQ(node->TileBoxes().size(), 2u);
  EXPECT_EQ(Info(node, "num_instances_info"), "32");
}

// The preview update is asked for once the node has stopped changing.
const Populator4* gUpdated = nullptr;
std::vector<bool> gChangingAtUpdate;
void RecordPreviewUpdate() { gChangingAtUpdate.push_back(gUpdated->IsChanging()); }

TEST(Populator4Generation, ThePreviewUpdateFollowsTheEndOfTheChange) {
  nxBase root;
  Populator4* node = MakePopulation(&root, "Grid");
  SixteenTiles(node);
  gUpdated = node;
  gChangingAtUpdate.clear();
  nxCallBackRequest3DPreviewUpdate = &RecordPreviewUpdate;
  const bool ok = Populate(node);
  nxCallBackRequest3DPreviewUpdate = nullptr;
  ASSERT_TRUE(ok);
  EXPECT_EQ(gChangingAtUpdate, std::vector<bool>{false});
}

TEST(Populator4Generation, TilesWithoutInstancesHaveZeroBoxes) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  ASSERT_TRUE(Populate(node));
  const std::vector<nxBoundingBox>& boxes = node->TileBoxes();
  ASSERT_EQ(boxes.size(), 16u);
  // Tile 0 holds cells -50 ... -20 along both axes; tile 3 lies wholly beyond the area.
  EXPECT_EQ(boxes[0].min, nxVector(-50, 0, -50));
  EXPECT_EQ(boxes[0].max, nxVector(-20, 0, -20));
  EXPECT_EQ(boxes[3], nxBoundingBox());
  EXPECT_EQ(boxes[15], nxBoundingBox());
}

TEST(Populator4Generation, ClippingFollowsTheActiveCameraAndDropsWhatItCannotSee) {
  lvapptest::RegisterBuiltInClassesOnce();
  Orvane::OVRect bounds;
  apApplicationWindow window(nullptr, 2, 15, bounds, apApplicationWindow::kTitle);
  apProject project;
  project.InitProject(&window);
  testing::internal::CaptureStdout();
  nxBase* render = project.CreateChild("render");
  nxBase* camera = project.CreateChild("camera");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(render, nullptr);
  ASSERT_NE(camera, nullptr);
  camera->SetName(nxString("Watcher"));
  // Standing in the middle of the area it sees only what lies ahead of it.
  camera->SetParam("position", nxVector(0, 2, 0), nxWhoSystem, true);
  render->SetParam("camera", nxString("Watcher"), nxWhoSystem);
  project.SetActiveRenderNode(render);
  ASSERT_EQ(project.PActiveCameraNode(), camera);

  Populator4* clipped = MakePopulation(&project, "Clipped");
  Populator4* whole = MakePopulation(&project, "Whole");
  for (Populator4* node : {clipped, whole}) {
    Set(node, "area_length_a", 100.0);
    Set(node, "area_length_b", 100.0);
    Set(node, "seed", 5);
  }
  Set(clipped, "clip_to_camera", static_cast<unsigned char>(1));
  ASSERT_TRUE(Populate(clipped));
  ASSERT_TRUE(Populate(whole));
  EXPECT_EQ(Info(clipped, "clipping_camera"), "Watcher");
  EXPECT_EQ(Info(whole, "clipping_camera"), "");

  const std::vector<Populator4Instance> seen = AllInstances(*clipped);
  const std::vector<Populator4Instance> all = AllInstances(*whole);
  EXPECT_GT(seen.size(), 0u);
  EXPECT_LT(seen.size(), all.size());
  const nxView* view = dynamic_cast<apViewObject*>(camera)->View();
  ASSERT_NE(view, nullptr);
  int visible = 0;
  for (const Populator4Instance& i : all) {
    const nxBoundingBox box(nxVector(i.boxMin[0], i.boxMin[1], i.boxMin[2]),
                            nxVector(i.boxMax[0], i.boxMax[1], i.boxMax[2]));
    if (view->BoxVisibility(box) != 0) ++visible;
  }
  EXPECT_EQ(static_cast<size_t>(visible), seen.size());

  // Without an active camera the link is emptied and nothing is clipped.
  project.SetActiveRenderNode(nullptr);
  Set(clipped, "seed", 6);
  Set(whole, "seed", 6);
  ASSERT_TRUE(Populate(clipped));
  ASSERT_TRUE(Populate(whole));
  EXPECT_EQ(Info(clipped, "clipping_camera"), "");
  EXPECT_EQ(AllInstances(*clipped).size(), AllInstances(*whole).size());
}

// A node that answers as a planet only when tagged.
class TestPlanet : public nxBase {
 public:
  TestPlanet() {
    Param(centre, "centre", nxVector(0, 0, 0));
    Param(radius, "radius", 1.0);
  }
  void Tag() { DeclareTrue("is_planet"); }
  nxVector centre;
  double radius = 1.0;
};

TEST(Populator4Generation, APlanetPutsEveryInstanceOnItsSphere) {
  lighttest::RegisterStandInShaders();
  const nxVector centre(3, -100, 2);
  const double radius = 100.0;
  for (bool tagged : {true, false}) {
    SCOPED_TRACE(tagged);
    nxBase root;
    auto* planet = MakeNode<TestPlanet>("pop_tagged_planet", &root, "World");
    if (tagged) planet->Tag();
    planet->SetParam("centre", centre, nxWhoSystem, true);
    planet->SetParam("radius", radius, nxWhoSystem, true);
    Populator4* node = MakePopulation(&root);
    Set(node, "area_length_a", 60.0);
    Set(node, "area_length_b", 60.0);
    testing::internal::CaptureStdout();  // an untagged node is warned about as a link
    node->SetParam("planet", nxString("World"), nxWhoSystem);
    testing::internal::GetCapturedStdout();
    ASSERT_TRUE(Populate(node));
    const std::vector<Populator4Instance> all = AllInstances(*node);
    ASSERT_FALSE(all.empty());
    for (const Populator4Instance& i : all) {
      const nxVector p(i.matrix[3], i.matrix[7], i.matrix[11]);
      // Untagged, the link refuses the node and the points stay on the flat area.
      if (tagged)
        EXPECT_NEAR((p - centre).Length(), radius, 1e-3);
      else
        EXPECT_EQ(p.y, 0.0);
    }
  }
}

// A terrain and a density shader that every worker calls at once.
struct BusyField {
  explicit BusyField(double length, double spacing) {
    node = MakePopulation(&root, "Busy");
    auto* terrain = MakeNode<poptest::PlaneTerrainShader>("pop_test_plane", &root, "Ground");
    terrain->height = 3.0;
    terrain->normal = nxVector(0.3, 0.9, 0.1).Normalized();
    auto* density = MakeNode<poptest::ColourShader>("pop_test_colour_shader", &root, "Density");
    density->colour = nxFCol(0.5f, 0.6f, 0.4f);
    auto* maker = MakeNode<poptest::VariationMaker>("pop_test_variation_maker", &root, "Rocks");
    maker->variations = 3;
    node->SetParam("terrain_shader", nxString("Ground"), nxWhoSystem);
    node->SetParam("density_shader", nxString("Density"), nxWhoSystem);
    node->SetParam("object_maker", nxString("Rocks"), nxWhoSystem);
    Set(node, "use_density_shader", static_cast<unsigned char>(1));
    Set(node, "lean_to_terrain_normal", static_cast<unsigned char>(1));
    Set(node, "slope_of_min_lean", 10.0);
    Set(node, "area_length_a", length);
    Set(node, "area_length_b", length * 0.7);
    Set(node, "object_spacing_xz", nx2Vector(spacing, spacing));
    Set(node, "area_rotation", nxVector(0, 30, 0));
    Set(node, "maximum_scale", 3.0);
    Set(node, "seed", 99);
  }
  nxBase root;
  Populator4* node = nullptr;
};

bool SameInstances(const std::vector<Populator4Instance>& a,
                   const std::vector<Populator4Instance>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].id != b[i].id || a[i].scale != b[i].scale || a[i].variation != b[i].variation)
      return false;
    for (int k = 0; k < 16; ++k)
      if (a[i].matrix[k] != b[i].matrix[k]) return false;
    for (int k = 0; k < 3; ++k)
      if (a[i].boxMin[k] != b[i].boxMin[k] || a[i].boxMax[k] != b[i].boxMax[k]) return false;
  }
  return true;
}

TEST(Populator4Threads, AnyNumberOfWorkersGivesTheSameInstancesInTheSameOrder) {
  std::vector<Populator4Instance> reference;
  std::vector<nxBoundingBox> referenceBoxes;
  for (int workers : {1, 2, 8}) {
    SCOPED_TRACE(workers);
    CoresOverride cores(workers);
    BusyField f(300.0, 2.0);
    ASSERT_TRUE(Populate(f.node));
    const std::vector<Populator4Instance> instances = AllInstances(*f.node);
    ASSERT_GT(instances.size(), 1000u);
    if (workers == 1) {
      reference = instances;
      referenceBoxes = f.node->TileBoxes();
      continue;
    }
    EXPECT_TRUE(SameInstances(instances, reference));
    EXPECT_EQ(f.node->TileBoxes(), referenceBoxes);
  }
}

TEST(Populator4Threads, WorkerCountHasAFloorOfOne) {
  for (int cores : {0, 1, 3}) {
    SCOPED_TRACE(cores);
    CoresOverride override(cores);
    EXPECT_EQ(Populator4ThreadManager::WorkerCount(), std::max(cores, 1));
  }
  CoresOverride none(0);
  BusyField f(40.0, 5.0);
  EXPECT_TRUE(Populate(f.node));
  EXPECT_GT(f.node->NumInstances(), 0);
}

// The test clock moves a second per reading, so every poll considers progress.
std::atomic<int64_t> gClockReadings{0};
int64_t SteppingClock() { return ++gClockReadings * 1000; }

// Holds every placement until the clock has been read twice after the abort was asked, by which
// time the poll that asked has requested the cancel.
std::atomic<int64_t> gOpenAt{-1};
class GateShader : public poptest::PlaneTerrainShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    while (gOpenAt.load() < 0 || gClockReadings.load() < gOpenAt.load())
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return PlaneTerrainShader::Displace(si);
  }
};

class AbortingRoot : public poptest::ProgressRoot {
 public:
  bool OnChildProgress(nxBase* child, unsigned int& id, const nxString& text, float fraction,
                       float second, unsigned char canAbort) override {
    ProgressRoot::OnChildProgress(child, id, text, fraction, second, canAbort);
    if (std::string(text.Str()).find(": Created ") == std::string::npos) return true;
    if (gOpenAt.load() < 0) gOpenAt = gClockReadings.load() + 1;
    return false;
  }
};

TEST(Populator4Threads, AnAbortStopsAtTheNextRowAndTheRunCompletes) {
  CoresOverride cores(1);
  gClockReadings = 0;
  gOpenAt = -1;
  AbortingRoot root;
  Populator4* node = MakePopulation(&root, "Stopped");
  MakeNode<GateShader>("pop_test_gate", &root, "Gate");
  node->SetParam("terrain_shader", nxString("Gate"), nxWhoSystem);
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  node->SetPlacementHooks(nullptr, &SteppingClock);
  std::string out;
  ASSERT_TRUE(Populate(node, &out));
  EXPECT_TRUE(root.Contains("Stopped: Created 0 instances"));
  // One worker: the first row of tile 0 (four cells inside the area), nothing after it.
  ASSERT_EQ(node->NumInstances(), 4);
  for (int32_t s = 0; s < 4; ++s)
    EXPECT_EQ(node->InstanceAtSlot(s)->id, static_cast<uint32_t>(s + 1));
  EXPECT_EQ(out, "4 objects created by Populator \"Stopped\"\n");
  EXPECT_EQ(node->TileBoxes().size(), 16u);
}

// A flat square of ground at y = -1 under the whole area, for populations that sit on an object,
// its points displaced by the given shader where they are hit.
class GroundMaker : public nxSceneMaker {
 public:
  GroundMaker() { DeclareTrue("is_scene_maker"); }
  bool Make(nxScene& scene, Context) override {
    auto part = std::make_shared<nxScene>();
    part->Init();
    nxMaterial material;
    material.geometryDisplacer = displacer;
    const uint32_t m = part->AddMaterial(material);
    // Off centre by half a metre, so that no cell of a 10-metre spacing lies on the diagonal.
    const uint32_t p[4] = {
        part->AddPoint({-99.5f, -1.0f, -100.0f}), part->AddPoint({100.5f, -1.0f, -100.0f}),
        part->AddPoint({100.5f, -1.0f, 100.0f}), part->AddPoint({-99.5f, -1.0f, 100.0f})};
    const uint32_t corners[2][3] = {{p[0], p[1], p[2]}, {p[0], p[2], p[3]}};
    for (const auto& c : corners) {
      nxTri tri{};
      for (int k = 0; k < 3; ++k) tri.points[k] = c[k];
      tri.material = m;
      tri.lastRayStamp = -1;
      part->AddTri(tri);
    }
    part->SetAllowsTriSubdivision(false);
    scene.AddScene(part, nxString("ground"));
    return true;
  }
  nxShader* displacer = nullptr;  // not owned
};

// Sitting on an object, a cell placed after the generation was cancelled is not kept, though the
// object is hit: the abort that stops the rows also stops the row under way.
TEST(Populator4Threads, AnAbortWhileSittingOnAnObjectKeepsNoCellPlacedAfterIt) {
  CoresOverride cores(1);
  for (bool abort : {false, true}) {
    SCOPED_TRACE(abort ? "aborted" : "not aborted");
    gClockReadings = 0;
    gOpenAt = abort ? -1 : 0;
    AbortingRoot abortingRoot;
    nxBase plainRoot;
    nxBase* root = abort ? static_cast<nxBase*>(&abortingRoot) : &plainRoot;
    Populator4* node = MakePopulation(root, "Stopped");
    // The gate holds each drop onto the ground until the cancel was asked.
    auto* gate = MakeNode<GateShader>("pop_test_gate", root, "Gate");
    gate->height = 2.0;
    MakeNode<GroundMaker>("pop_test_ground", root, "Ground")->displacer = gate;
    Set(node, "sit_on_object", static_cast<unsigned char>(1));
    node->SetParam("object_to_sit_on", nxString("Ground"), nxWhoSystem);
    Set(node, "area_length_a", 100.0);
    Set(node, "area_length_b", 100.0);
    Set(node, "randomness_xz", nx2Vector(0, 0));
    node->SetPlacementHooks(nullptr, &SteppingClock);
    ASSERT_TRUE(Populate(node));
    if (!abort) {
      // Every cell of the area lands on the ground, lifted by the gate: also the one at
      // (50, 10) on the edge, whose drop lands 1.4e-14 outside it.
      ASSERT_EQ(node->NumInstances(), 121);
      for (int32_t k = 0; k < node->NumInstances(); ++k)
        EXPECT_FLOAT_EQ(node->InstanceAtSlot(k)->matrix[7], 2.0f);
    } else {
      // The one worker's first row ran after the cancel: none of its cells is kept.
      EXPECT_TRUE(abortingRoot.Contains("Stopped: Created 0 instances"));
      EXPECT_EQ(node->NumInstances(), 0);
    }
  }
}

// Throws on its `throwAt`-th cell, counting from 1 over the whole run.
class ThrowingShader : public poptest::PlaneTerrainShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    if (++calls == throwAt) throw std::runtime_error("terrain lost");
    return PlaneTerrainShader::Displace(si);
  }
  std::atomic<int> calls{0};
  int throwAt = 0;
};

TEST(Populator4Threads, AnExceptionEndsOnlyItsTileWhichKeepsWhatItAccepted) {
  CoresOverride cores(1);
  nxBase root;
  Populator4* node = MakePopulation(&root, "Thrown");
  auto* terrain = MakeNode<ThrowingShader>("pop_test_throwing", &root, "Ground");
  terrain->throwAt = 5;  // the fifth cell of tile 0
  node->SetParam("terrain_shader", nxString("Ground"), nxWhoSystem);
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  std::string out;
  ASSERT_TRUE(Populate(node, &out));
  std::vector<uint32_t> ids;
  for (const Populator4Instance& i : AllInstances(*node)) ids.push_back(i.id);
  // Tile 0 keeps its first four cells of 16; the other tiles hold the rest of the 121 cells
  // inside the area.
  ASSERT_EQ(ids.size(), 121u - 12u);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(ids[k], k + 1);
  EXPECT_EQ(ids[4], 17u);
  EXPECT_EQ(node->TileBoxes().size(), 16u);
  EXPECT_EQ(out, "109 objects created by Populator \"Thrown\"\n");
}

// Holds tile 1 until the progress after tile 0 has been seen (or, should it never come, long
// enough for the test to fail rather than hang).
std::atomic<bool> gTileOneOpen{false};
class HoldingShader : public poptest::PlaneTerrainShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    if (++calls > 16 && !gaveUp) {
      for (int wait = 0; !gTileOneOpen.load() && wait < 20000; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      gaveUp = !gTileOneOpen.load();
    }
    return PlaneTerrainShader::Displace(si);
  }
  std::atomic<int> calls{0};
  std::atomic<bool> gaveUp{false};
};

class OpeningRoot : public poptest::ProgressRoot {
 public:
  bool OnChildProgress(nxBase* child, unsigned int& id, const nxString& text, float fraction,
                       float second, unsigned char canAbort) override {
    ProgressRoot::OnChildProgress(child, id, text, fraction, second, canAbort);
    if (std::string(text.Str()) == "Slow: Created 16 instances" && fraction == 1.0f / 16.0f)
      gTileOneOpen = true;
    return true;
  }
};

TEST(Populator4Threads, ProgressCountsTheInstancesAndTilesDoneSoFar) {
  CoresOverride cores(1);
  gTileOneOpen = false;
  OpeningRoot root;
  Populator4* node = MakePopulation(&root, "Slow");
  MakeNode<HoldingShader>("pop_test_holding", &root, "Ground");
  node->SetParam("terrain_shader", nxString("Ground"), nxWhoSystem);
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  node->SetPlacementHooks(nullptr, &SteppingClock);
  ASSERT_TRUE(Populate(node));
  EXPECT_TRUE(gTileOneOpen.load());
  EXPECT_EQ(node->NumInstances(), 121);
}

// Refuses every worker from the `refused`-th on, as the system does at a limit on threads.
Populator4ThreadManager::WorkerStarter RefusingFrom(int refused, int* asked) {
  return [refused, asked](std::function<void()> body) {
    if (++*asked >= refused)
      throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(body));
  };
}

// The workers the system gives place every tile, as on any count, with a warning saying so.
TEST(Populator4Threads, RefusedWorkersLeaveThePlacementToThoseStarted) {
  CoresOverride cores(4);
  BusyField unlimited(300.0, 2.0);
  ASSERT_TRUE(Populate(unlimited.node));
  EXPECT_EQ(Info(unlimited.node, "num_instances_info"),
            std::to_string(unlimited.node->NumInstances()));
  BusyField f(300.0, 2.0);
  int asked = 0;
  f.node->SetPlacementHooks(RefusingFrom(3, &asked), nullptr);
  std::string out, err;
  ASSERT_TRUE(Populate(f.node, &out, &err));
  EXPECT_EQ(asked, 3);  // none asked for after the first refusal
  EXPECT_EQ(err, "");
  EXPECT_EQ(out.substr(0, out.find('\n') + 1),
            "Warning: Busy: only 2 of 4 placement threads could be started (Resource temporarily "
            "unavailable); placing on 2\n");
  EXPECT_FALSE(f.node->PlacementRefused());
  EXPECT_TRUE(SameInstances(AllInstances(*f.node), AllInstances(*unlimited.node)));
  EXPECT_EQ(f.node->TileBoxes(), unlimited.node->TileBoxes());
}

// Without a worker nothing is placed: an error, and the scene it was made for is incomplete, so
// that a frame of it fails rather than showing the ground without the population.
TEST(Populator4Threads, NoWorkerFailsThePopulationAndMarksItsSceneIncomplete) {
  CoresOverride cores(4);
  nxBase root;
  Populator4* node = MakePopulation(&root, "Refused");
  Set(node, "area_length_a", 100.0);
  Set(node, "area_length_b", 100.0);
  ASSERT_TRUE(Populate(node));
  ASSERT_EQ(Info(node, "num_instances_info"), std::to_string(node->NumInstances()));
  int asked = 0;
  node->SetPlacementHooks(RefusingFrom(1, &asked), nullptr);
  std::string out, err;
  EXPECT_FALSE(Populate(node, &out, &err));
  EXPECT_EQ(err,
            "ERROR: Refused could not start its placement threads. Population will not take "
            "place.\n");
  EXPECT_EQ(out, "");
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(node->IsPlacementRunning());
  EXPECT_TRUE(node->PlacementRefused());
  EXPECT_TRUE(node->NeedsPopulation());
  EXPECT_EQ(node->NumInstances(), 0);
  EXPECT_EQ(Info(node, "num_instances_info"), "0");

  nxScene scene;
  scene.Init();
  testing::internal::CaptureStderr();
  EXPECT_FALSE(node->Make(scene, nxSceneMaker::kContextRender));
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(scene.Incomplete());
  // Threads again: the next scene is whole.
  node->SetPlacementHooks(nullptr, nullptr);
  nxScene next;
  next.Init();
  testing::internal::CaptureStdout();
  EXPECT_TRUE(node->Make(next, nxSceneMaker::kContextRender));
  testing::internal::GetCapturedStdout();
  EXPECT_FALSE(next.Incomplete());
  EXPECT_GT(node->NumInstances(), 0);
}

TEST(Populator4ThreadManager, OneCellGridAndOutOfRangeTiles) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  Set(node, "area_length_a", 5.0);
  Set(node, "area_length_b", 5.0);
  auto data = std::make_shared<Populator4GlobalThreadData>();
  Populator4ThreadManager manager(nullptr);
  data->manager = &manager;
  data->node = node;
  data->spacingA = data->spacingB = 10.0;
  data->scaleMin = data->scaleMax = 1.0;
  data->areaInverse = node->AreaTransform().Inverse();
  data->columnsPerTile = data->rowsPerTile = 1;

  struct Counter : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      if (m.GetMessageID() == kPopulationCreatedMessage) ++created;
    }
    int created = 0;
  } counter;
  counter.ListenTo(&manager);
  ASSERT_TRUE(manager.StartPopulating(1, 1, 1, data, 0));
  while (counter.created == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager.Poll();
  }
  manager.Poll();
  EXPECT_EQ(counter.created, 2);  // every poll that finds all tiles done says so
  ASSERT_EQ(manager.TileInstances(0).size(), 1u);
  EXPECT_EQ(manager.TileCapacity(0), 1u);
  EXPECT_EQ(manager.TileInstances(0)[0].id, 1u);
  EXPECT_EQ(manager.TileInstances(1).size(), 0u);
  EXPECT_EQ(manager.TileBoundingBox(1), nxBoundingBox());
  manager.ClearTileInstances(1);
  manager.ClearTileInstances(0);
  EXPECT_TRUE(manager.TileInstances(0).empty());
  EXPECT_FALSE(manager.AbortRequested());
  counter.StopListeningTo(&manager);
}

TEST(Populator4ThreadManager, FinishedTilesKeepRoomOnlyForWhatTheyAccepted) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  Set(node, "area_length_a", 100.0);  // tiles 4 x 4 of 16 cells; the last column lies outside
  Set(node, "area_length_b", 100.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  auto data = std::make_shared<Populator4GlobalThreadData>();
  Populator4ThreadManager manager(nullptr);
  data->manager = &manager;
  data->node = node;
  data->spacingA = data->spacingB = 10.0;
  data->scaleMin = data->scaleMax = 1.0;
  data->areaInverse = node->AreaTransform().Inverse();
  data->columnsPerTile = data->rowsPerTile = 4;
  struct Counter : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      created = created || m.GetMessageID() == kPopulationCreatedMessage;
    }
    bool created = false;
  } counter;
  counter.ListenTo(&manager);
  ASSERT_TRUE(manager.StartPopulating(16, 4, 4, data, 0));
  while (!counter.created) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    manager.Poll();
  }
  EXPECT_EQ(manager.TileCapacity(0), 16u);
  EXPECT_EQ(manager.TileCapacity(2), 12u);  // x = 50 still inside, 60 and 70 not
  EXPECT_EQ(manager.TileCapacity(3), 0u);
  EXPECT_EQ(manager.TileBoundingBox(3), nxBoundingBox());
  counter.StopListeningTo(&manager);
}

TEST(Populator4Generation, APopulationPastOneBlockOfRecordsKeepsEveryRecord) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  // 301 x 221 cells inside: 66,521 records, the second block holding 985 of them.
  Set(node, "area_length_a", 3000.0);
  Set(node, "area_length_b", 2200.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  ASSERT_TRUE(Populate(node));
  ASSERT_EQ(node->NumInstances(), 66521);
  const std::vector<Populator4Instance> all = AllInstances(*node);
  for (const int32_t slot : {0, 65535, 65536, 66520}) {
    SCOPED_TRACE(slot);
    const Populator4Instance& record = all[static_cast<size_t>(slot)];
    const Populator4Grid::CellPosition cell = node->TileAndCellOfId(record.id);
    EXPECT_EQ(record.matrix[3], cell.cellA * 10.0f - 1500.0f);
    EXPECT_EQ(record.matrix[11], cell.cellB * 10.0f - 1100.0f);
  }
  EXPECT_EQ(node->InstanceAtSlot(66521), nullptr);
}

TEST(Populator4ThreadManager, TilesRunInRowOrderWithConsecutiveIdentifierRanges) {
  nxBase root;
  Populator4* node = MakePopulation(&root);
  Set(node, "area_length_a", 30.0);  // tiles 2 x 3 of 2 x 3 cells
  Set(node, "area_length_b", 90.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  ASSERT_TRUE(Populate(node));
  ASSERT_EQ(node->NumTilesA(), 2);
  ASSERT_EQ(node->NumTilesB(), 3);
  // Ids of tile T run from 6 T + 1; every kept instance lies in the tile its id names.
  for (const Populator4Instance& i : AllInstances(*node)) {
    const Populator4Grid::CellPosition cell = node->TileAndCellOfId(i.id);
    EXPECT_EQ(i.matrix[3], cell.cellA * 10.0f - 15.0f);
    EXPECT_EQ(i.matrix[11], cell.cellB * 10.0f - 45.0f);
    const Populator4Grid::IdRange range = node->IdRangeOfTile(node->TileOfId(i.id).tile);
    EXPECT_EQ(range.end - range.first, 6u);
  }
}

}  // namespace

namespace {

std::atomic<int64_t> gManualNow{0};
int64_t ManualClock() { return gManualNow.load(); }
std::atomic<bool> gReleased{false};

// Holds placement until the test releases it.
class HoldShader : public poptest::PlaneTerrainShader {
 public:
  bool Displace(nxShadingInterface& si) override {
    while (!gReleased.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return PlaneTerrainShader::Displace(si);
  }
};

TEST(Populator4ThreadManager, ProgressIsConsideredOnlyWhenMoreThan299MillisecondsHavePassed) {
  gManualNow = 1000;
  gReleased = false;
  poptest::ProgressRoot root;
  Populator4* node = MakePopulation(&root, "Slow");
  Set(node, "area_length_a", 20.0);
  Set(node, "area_length_b", 20.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  HoldShader hold;
  auto data = std::make_shared<Populator4GlobalThreadData>();
  Populator4ThreadManager manager(node);
  manager.SetClock(&ManualClock);
  data->manager = &manager;
  data->node = node;
  data->terrainShader = &hold;
  data->spacingA = data->spacingB = 10.0;
  data->scaleMin = data->scaleMax = 1.0;
  data->areaInverse = node->AreaTransform().Inverse();
  data->columnsPerTile = data->rowsPerTile = 2;
  ASSERT_TRUE(manager.StartPopulating(4, 2, 2, data, 7));
  gManualNow = 1299;
  manager.Poll();
  EXPECT_EQ(root.reports, 0);
  gManualNow = 1300;
  manager.Poll();
  ASSERT_EQ(root.reports, 1);
  EXPECT_EQ(root.texts[0], "Slow: Created 0 instances");
  EXPECT_EQ(root.fractions[0], 0.0f);
  gManualNow = 1500;  // 200 ms after the last report
  manager.Poll();
  EXPECT_EQ(root.reports, 1);
  gReleased = true;
  struct Counter : Orvane::OVMessenger {
    void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& m) override {
      created = created || m.GetMessageID() == kPopulationCreatedMessage;
    }
    bool created = false;
  } counter;
  counter.ListenTo(&manager);
  while (!counter.created) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    manager.Poll();
  }
  EXPECT_FALSE(manager.AbortRequested());
  size_t placed = 0;
  for (unsigned t = 0; t < 4; ++t) placed += manager.TileInstances(t).size();
  EXPECT_EQ(placed, 9u);  // cells at -10, 0 and 10 along each axis
  counter.StopListeningTo(&manager);
}

TEST(Populator4ThreadManager, TheWaitForTilesEndsWithTheLastTile) {
  gReleased = false;
  nxBase root;
  Populator4* node = MakePopulation(&root);
  Set(node, "area_length_a", 20.0);
  Set(node, "area_length_b", 20.0);
  Set(node, "randomness_xz", nx2Vector(0, 0));
  HoldShader hold;
  auto data = std::make_shared<Populator4GlobalThreadData>();
  Populator4ThreadManager manager(nullptr);
  data->manager = &manager;
  data->node = node;
  data->terrainShader = &hold;
  data->spacingA = data->spacingB = 10.0;
  data->scaleMin = data->scaleMax = 1.0;
  data->areaInverse = node->AreaTransform().Inverse();
  data->columnsPerTile = data->rowsPerTile = 2;
  ASSERT_TRUE(manager.StartPopulating(4, 2, 2, data, 0));
  // Held tiles: the wait runs out.
  EXPECT_FALSE(manager.WaitForTiles(std::chrono::milliseconds(20)));
  gReleased = true;
  // Released: the last tile ends the wait long before its limit, which a wait that nobody
  // wakes would sit out.
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(manager.WaitForTiles(std::chrono::minutes(1)));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  size_t placed = 0;
  for (unsigned t = 0; t < 4; ++t) placed += manager.TileInstances(t).size();
  EXPECT_EQ(placed, 9u);
  // A second run on the same manager waits for its own tiles, not the first run's.
  gReleased = false;
  ASSERT_TRUE(manager.StartPopulating(4, 2, 2, data, 0));
  EXPECT_FALSE(manager.WaitForTiles(std::chrono::milliseconds(20)));
  gReleased = true;
  EXPECT_TRUE(manager.WaitForTiles(std::chrono::minutes(1)));
}

}  // namespace
