// Tests of the renderer manager: registration and replacement with their release records,
// drawing, billboard entries and textures, stale textures, destruction.
#include "lvlib/preview/gl_renderer_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/preview/recorded_gl_for_tests.h"
#include "nxlib/nodes/base.h"
#include "nxlib/render/view.h"
#include "nxlib/scene/scene.h"

namespace {

// A box renderer with a display-list name of its own choosing.
class ListBox : public apGLBoundingBoxRenderer {
 public:
  // List 0 means that the box holds no display list, so a box built with the default argument has
  // nothing to release.
  explicit ListBox(uint32_t list = 0) : list_(list) {}
  // No GL call is made. The fixed 12 lets a test read the number of boxes drawn from the manager's
  // sum: 24 means two.
  int Draw(const nxView&) override { return 12; }
  uint32_t GetDisplayList() const override { return list_; }

 private:
  uint32_t list_;
};

// The release records sent through the hub, as "id context: names".
class ReleaseRecorder : public Orvane::OVMessenger {
 public:
  // The hub is a shared instance that outlives the test, so the destructor has to end the
  // subscription made here. The tests declare the recorder before the manager, so it is still
  // listening while the manager is destroyed.
  ReleaseRecorder() { ListenTo(LV2Core::Instance()); }
  ~ReleaseRecorder() override { StopListeningTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    const unsigned int id = message.GetMessageID();
    // The filter must come before the cast below: only these two messages are known to carry an
    // apGLReleaseRecord.
    if (id != kPreviewRendererRemovedMessage && id != kPreviewTexturedRendererRemovedMessage)
      return;
    const auto* record = static_cast<const apGLReleaseRecord*>(message.GetData());
    std::string text = std::to_string(id) + " " + std::to_string(record->context) + ":";
    // Names keep the record's order, so textures 7 and 8 of context 1 read "10058 1: 7 8".
    for (uint32_t name : record->names) text += " " + std::to_string(name);
    records.push_back(text);
  }
  std::vector<std::string> records;
};

// A scene and a mesh-lines renderer compiled once, so it holds one list name.
struct CompiledLines {
  // The renderer keeps only a weak pointer to its scene, so the struct owns the scene alongside
  // it.
  std::shared_ptr<nxScene> scene = std::make_shared<nxScene>();
  std::shared_ptr<apGLMeshLinesRenderer> renderer = std::make_shared<apGLMeshLinesRenderer>();
  CompiledLines() {
    scene->Init();
    renderer->Init(scene, 1);
    // Even an empty scene takes a list name when it is compiled. A Recorder must therefore exist
    // before a CompiledLines is built, and the order of construction decides which name each one
    // gets.
    renderer->Draw(nxView(), 0);
  }
};

TEST(GLRendererManager, RegistrationDrawingAndRemovalCases) {
  apTestGL::Recorder gl;
  ReleaseRecorder released;
  const nxView view;
  apGLRendererManager manager;

  // Context 0 is never registered.
  manager.AddBoundingBoxRenderer(std::make_shared<ListBox>(4), 0);
  // The add above was dropped, so the sum is 0 rather than the 12 a registered box would give.
  EXPECT_EQ(manager.DrawBoundingBoxRenderer(0, view), 0);
  EXPECT_FALSE(manager.GetVBOBoundingBoxRenderer(0));

  // Null and empty adds keep what was registered.
  manager.AddBoundingBoxRenderer(std::make_shared<ListBox>(), 2);
  manager.AddBoundingBoxRenderer(std::shared_ptr<apGLBoundingBoxRenderer>(), 2);
  manager.AddBoundingBoxRenderer(std::vector<std::shared_ptr<apGLBoundingBoxRenderer>>{}, 2);
  // The box added first still answers with its 12, so neither the null pointer nor the empty
  // vector replaced it.
  EXPECT_EQ(manager.DrawBoundingBoxRenderer(2, view), 12);
  EXPECT_TRUE(released.records.empty());

  // Replacing: one record per earlier renderer with lists; a box without a list sends none.
  CompiledLines a, b;
  manager.AddMeshLinesRenderer({a.renderer, b.renderer, nullptr}, 2);
  // This replaces both compiled renderers. The new one was never drawn and holds no list itself.
  manager.AddMeshLinesRenderer(std::make_shared<apGLMeshLinesRenderer>(), 2);
  manager.AddBoundingBoxRenderer({std::make_shared<ListBox>(9), std::make_shared<ListBox>()}, 2);
  // Both records come from the mesh-lines replacement: a took list 1 and b list 2. The replaced
  // box had list 0 and adds nothing.
  EXPECT_EQ(released.records, (std::vector<std::string>{"10057 2: 1", "10057 2: 2"}));
  EXPECT_EQ(manager.DrawBoundingBoxRenderer(2, view), 24);

  // At index: the size itself is out of range.
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(2, 1, view), 12);
  EXPECT_EQ(manager.DrawBoundingBoxRendererAtIndex(2, 2, view), 0);
  EXPECT_EQ(manager.DrawMeshLinesRendererAtIndex(2, 1, view, 1), 0);

  released.records.clear();
  manager.RemoveBoundingBoxRenderer(2);
  // Two boxes were removed, but only the one holding list 9 is reported.
  EXPECT_EQ(released.records, (std::vector<std::string>{"10057 2: 9"}));

  // A level registered under a derived id is released under its real context.
  for (const unsigned int derived : {3 + 65536u, 3 + 2u * 65536u}) {
    // The derived ids are 65539 and 131075. Both differ from 3 by a multiple of 65536, and both
    // must be released as context 3.
    SCOPED_TRACE(derived);
    released.records.clear();
    // Resetting the next name gives each pass list 3, so the same record is expected both times.
    apTestGL::NextListName() = 3;
    CompiledLines level;
    manager.AddMeshLinesRenderer(level.renderer, derived);
    manager.RemoveMeshLinesRenderer(derived);
    EXPECT_EQ(released.records, (std::vector<std::string>{"10057 3: 3"}));
  }
}

TEST(GLRendererManager, DestroyAllRemovesBoxesThenLinesSmallestContextFirst) {
  apTestGL::Recorder gl;
  ReleaseRecorder released;
  apGLRendererManager manager;
  // Construction order fixes the names: three compiles list 1 and one compiles list 2.
  CompiledLines three, one;
  // Context 3 is registered before context 1 for both kinds, so a release in order of registration
  // would fail the check below.
  manager.AddBoundingBoxRenderer(std::make_shared<ListBox>(30), 3);
  manager.AddBoundingBoxRenderer(std::make_shared<ListBox>(10), 1);
  manager.AddMeshLinesRenderer(three.renderer, 3);
  manager.AddMeshLinesRenderer(one.renderer, 1);
  manager.DestroyAllRenderers();
  // The number after the id is the context and the one after the colon is the list, so "10057 1:
  // 2" is context 1 giving up list 2.
  EXPECT_EQ(released.records,
            (std::vector<std::string>{"10057 1: 10", "10057 3: 30", "10057 1: 2", "10057 3: 1"}));
}

TEST(GLRendererManager, BillboardEntriesTexturesAndDrawing) {
  apTestGL::Recorder gl;
  ReleaseRecorder released;
  const nxView view;
  auto scene = std::make_shared<nxScene>();
  scene->Init();
  nxBoundingBox box;
  const nxMatrix4x4<double> matrix;
  nxTransform<float> instance;
  {
    apGLRendererManager manager;
    // Object 5 is created twice. The second call leaves one entry for it, moved behind 7, which
    // gives the order 7, 5.
    for (unsigned int id : {5u, 7u, 5u}) manager.CreateBillboardData(2, id);
    EXPECT_EQ(manager.BillboardObjectIds(2), (std::vector<unsigned int>{7, 5}));
    EXPECT_EQ(manager.GetBillboardTexID(2, 5), 0u) << "not rendered yet";

    apTestGL::NextTextureName() = 40;
    manager.RenderBillboardData(2, 5, scene, box, matrix, 1, 0);
    EXPECT_EQ(manager.GetBillboardTexID(2, 5), 40u);
    // No new texture: the deleted name is not kept, GL may hand it out again.
    apTestGL::NextTextureName() = 0;
    manager.RenderBillboardData(2, 5, scene, box, matrix, 1, 0);
    EXPECT_EQ(manager.GetBillboardTexID(2, 5), 0u);
    // The old texture is deleted directly through GL here, with no release record.
    EXPECT_EQ(apTestGL::Recorder::Matching("deleteTexture"),
              (std::vector<std::string>{"deleteTexture 40"}));
    // Object 7 takes texture 41 and object 5 then takes 42, the two names that the later records
    // are checked against.
    apTestGL::NextTextureName() = 41;
    manager.RenderBillboardData(2, 7, scene, box, matrix, 1, 0);
    manager.RenderBillboardData(2, 5, scene, box, matrix, 1, 0);
    // Creating an object's entry again hands its old texture on.
    manager.CreateBillboardData(2, 7);
    // Only object 7's texture is handed on. Object 5 keeps 42 until the manager goes.
    EXPECT_EQ(released.records, (std::vector<std::string>{"10058 2: 41"}));

    EXPECT_EQ(manager.DrawBillboardRenderer(2, view, instance), 0) << "no renderer anywhere";
    manager.AddBillboardRenderer(4);
    // The result is 12 for context 2 although its only renderer is registered under context 4. The
    // next check shows that nothing was drawn for it.
    EXPECT_EQ(manager.DrawBillboardRenderer(2, view, instance), 12) << "one elsewhere";
    EXPECT_TRUE(apTestGL::Recorder::Matching("begin 7").empty());
    EXPECT_EQ(manager.DrawBillboardRenderer(4, view, instance), 12);
    EXPECT_EQ(apTestGL::Recorder::Matching("begin 7").size(), 1u) << "one cross drawn";
    // Context 0 gives 0 even while a renderer exists elsewhere, unlike context 2 above.
    EXPECT_EQ(manager.DrawBillboardRenderer(0, view, instance), 0);
    // Clearing here leaves only what the destructor sends at the end of the scope.
    released.records.clear();
  }
  // The destructor hands on the textures still held.
  EXPECT_EQ(released.records, (std::vector<std::string>{"10058 2: 42"}));
}

// Holds fixed GL names and counts its texture refreshes.
class ListTextured : public apGLTexturedRenderer {
 public:
  std::vector<uint32_t> GetDisplayLists() const override { return {6}; }
  std::vector<uint32_t> GetTexIDs() const override { return {7, 8}; }
  void UpdateTextures(const unsigned int&, nxBase*) override { ++textureUpdates; }
  int textureUpdates = 0;
};

class ListSkeleton {
 public:
  std::shared_ptr<nxScene> scene = std::make_shared<nxScene>();
  std::shared_ptr<apGLSkeletonRenderer> renderer = std::make_shared<apGLSkeletonRenderer>();
  ListSkeleton() {
    scene->Init();
    renderer->Init(scene);
    // The scene has no bones, yet the draw compiles a list, which gives the renderer a name to
    // release.
    renderer->Draw(nxView());
  }
};

TEST(GLRendererManager, DestructionReleasesEveryKind) {
  apTestGL::Recorder gl;
  ReleaseRecorder released;
  // Built outside the inner scope, the skeleton takes list 1 and outlives the manager that
  // registers it.
  ListSkeleton skeleton;
  {
    apGLRendererManager manager;
    manager.AddBoundingBoxRenderer(std::make_shared<ListBox>(5), 1);
    manager.AddTexturedRenderer(std::make_shared<ListTextured>(), 1);
    manager.AddSkeletonRenderer(skeleton.renderer, 1);
    manager.AddBillboardRenderer(1);
  }
  // The order is box, textured, skeleton. The textured renderer sends two records, lists before
  // textures, and the billboard renderer sends none.
  EXPECT_EQ(released.records,
            (std::vector<std::string>{"10057 1: 5", "10057 1: 6", "10058 1: 7 8", "10057 1: 1"}));
}

TEST(GLRendererManager, AStaleTextureIsRefreshedOnceBeforeTheNextDraw) {
  apGLRendererManager manager;
  const nxView view;
  auto textured = std::make_shared<ListTextured>();
  // Marking reaches only the renderers registered at that moment, so one added afterwards starts
  // out up to date.
  manager.SetTexturesNeedUpdate();
  manager.AddTexturedRenderer(textured, 3);
  EXPECT_FALSE(manager.DoTexturesNeedUpdate(3)) << "marked before it was registered";
  manager.SetTexturesNeedUpdate();
  EXPECT_TRUE(manager.DoTexturesNeedUpdate(3));
  manager.DrawTexturedRenderer(3, view);
  manager.DrawTexturedRenderer(3, view);
  // The first draw refreshes and clears the mark, so the second finds nothing to do.
  EXPECT_EQ(textured->textureUpdates, 1);
  EXPECT_FALSE(manager.DoTexturesNeedUpdate(3));
}

}  // namespace

namespace {

TEST(GLRendererManager, ATexturedRendererRefreshedThenRemovedHandsOnItsCurrentLists) {
  apTestGL::Recorder gl;
  ReleaseRecorder released;
  auto scene = std::make_shared<nxScene>();
  auto child = std::make_shared<nxScene>();
  scene->Init();
  child->Init();
  for (nxScene* s : {scene.get(), child.get()}) {
    nxTri tri{};
    // All three corners share one position. The test counts batches and lists, so the triangle's
    // shape does not matter.
    for (uint32_t& p : tri.points) p = s->AddPoint(nxPoint{1, 2, 3});
    s->AddTri(tri);
  }
  scene->AddScene(child);
  nxBase node;
  apGLRendererManager manager;
  manager.SetOwningNode(&node);
  auto textured = std::make_shared<apGLTexturedRenderer>(&node);
  textured->Init(scene, 1);
  manager.AddTexturedRenderer(textured, 3);
  const nxView view;
  EXPECT_EQ(manager.DrawTexturedRenderer(3, view), 2);
  manager.SetTexturesNeedUpdate();
  // The count is added to rather than restarted: 2 from the first build plus 2 from the rebuild.
  EXPECT_EQ(manager.DrawTexturedRenderer(3, view), 4) << "rebuilt: the batches count again";
  EXPECT_EQ(apTestGL::Recorder::Matching("deleteLists"),
            (std::vector<std::string>{"deleteLists 1 1", "deleteLists 2 1"}));
  manager.RemoveTexturedRenderer(3);
  // The first 3 is the context, the names are 3 and 4. Lists 1 and 2 were already deleted by the
  // refresh and must not be handed on again.
  EXPECT_EQ(released.records, (std::vector<std::string>{"10057 3: 3 4"}));
}

}  // namespace
