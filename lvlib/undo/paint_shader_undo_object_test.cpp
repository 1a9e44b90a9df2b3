// The paint-stroke undo object, through the application undo manager.
#include "lvlib/undo/paint_shader_undo_object.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lvlib/app/ap_main.h"
#include "lvlib/app/app_message_ids.h"
#include "lvlib/app/core.h"
#include "lvlib/preview/painted_shader.h"
#include "lvlib/undo/undo_test_world.h"

namespace {

// Counts the previews' restart requests the core hears.
class RestartLog : public Orvane::OVMessenger {
 public:
  // Counting begins at construction, so a log made after the painting leaves out whatever the
  // strokes themselves sent.
  RestartLog() { ListenTo(LV2Core::Instance()); }
  void ReceiveAMessage(Orvane::OVMessenger*, Orvane::OVMessage& message) override {
    if (message.GetMessageID() == kRestartPreviewsMessage) ++restarts;
  }
  int restarts = 0;
};

class PaintUndoTest : public lvundotest::UndoWorld {
 protected:
  // The built-in classes must be registered before a test can create a painted_shader.
  static void SetUpTestSuite() {
    UndoWorld::SetUpTestSuite();
    lvundotest::RegisterBuiltInClassesOnce();
  }

  PaintedShader* AddShader() {
    auto* shader = dynamic_cast<PaintedShader*>(project->CreateChild("painted_shader"));
    EXPECT_NE(shader, nullptr);
    return shader;
  }

  // A stroke as the paint manager drives it; its end records the undo entry.
  static void PaintStroke(PaintedShader* shader, double x) {
    // The two blobs have to lie between the begin and end notices to form one stroke.
    shader->OnPaintManagerNotification(kPaintStrokeBegin);
    shader->AddBlob(nxVector(x, 0, 0), 1.0);
    shader->AddBlob(nxVector(x + 0.5, 0, 0), 1.0);
    shader->OnPaintManagerNotification(kPaintStrokeEnd);
  }

  // Counts by walking the shader's tree, so it shows what is really left there and not what the
  // stroke list claims.
  static size_t Blobs(const PaintedShader* shader) {
    struct Count : nxTaggedSphereFunctor {
      void operator()(const nxTaggedSphere&) override { ++n; }
      size_t n = 0;
    } count;
    shader->Tree().Loop(count);
    return count.n;
  }
};

// Each stroke adds two blobs: three strokes make 6, and two undos leave 2.
TEST_F(PaintUndoTest, ThreeStrokesTwoUndoneOneLeft) {
  PaintedShader* shader = AddShader();
  ASSERT_NE(shader, nullptr);
  // Strokes start 10 units apart while their blobs are only 0.5 apart, which keeps the strokes
  // well separated.
  for (int i = 0; i < 3; ++i) PaintStroke(shader, i * 10.0);
  ASSERT_EQ(manager->GetNumUndoObjects(), 3u);
  const std::string description = std::string("Paint Stroke in ") + shader->NameAndPath().Str();
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(manager->CopyUndoObjectDescription(i), description);
  EXPECT_EQ(Blobs(shader), 6u);
  RestartLog log;
  manager->Undo();
  EXPECT_EQ(log.restarts, 1);
  manager->Undo();
  EXPECT_EQ(log.restarts, 2);  // one per stroke taken away
  EXPECT_EQ(Blobs(shader), 2u);
  EXPECT_EQ(shader->StrokeIndices().size(), 1u);
  // The blob data and the stroke list must shrink together with the tree, leaving one entry each.
  EXPECT_EQ(shader->BlobData().size(), 1u);
}

TEST_F(PaintUndoTest, ANodeThatIsNoPaintedShaderIsLeftAlone) {
  lvundotest::TypesNode* node = AddNode();
  LV2PaintShaderUndoObject entry;
  entry.Set(node, LV2PaintShaderUndoObject::kPaintStroke);
  // Drops what creating the node may have reported, so that only notices caused by Perform remain
  // to be seen.
  node->notices.clear();
  RestartLog log;
  entry.Perform();
  EXPECT_TRUE(node->notices.empty());
  EXPECT_EQ(log.restarts, 0);

  // A path that no longer names the shader, and an action other than a stroke, restore nothing.
  PaintedShader* shader = AddShader();
  PaintStroke(shader, 0);
  LV2PaintShaderUndoObject other;
  // Any action other than kPaintStroke gets the error description, and Perform returns before it
  // looks for the shader.
  other.Set(shader, 3);
  EXPECT_EQ(other.GetDescription(), "Painted Shader Undo Error");
  other.Perform();
  EXPECT_EQ(Blobs(shader), 2u);
  LV2PaintShaderUndoObject gone;
  gone.Set(shader, LV2PaintShaderUndoObject::kPaintStroke);
  // The entry holds the old path, so after the rename it finds no shader and both blobs stay.
  shader->SetParam("name", nxString("renamed"), nxWhoSystem);
  gone.Perform();
  EXPECT_EQ(Blobs(shader), 2u);
  // The same log has been listening throughout, so none of the three refused undos asked for a
  // restart.
  EXPECT_EQ(log.restarts, 0);
  LV2PaintShaderUndoObject none;
  none.Set(nullptr, LV2PaintShaderUndoObject::kPaintStroke);
  // Set returns at once for null, leaving the default action and an empty description.
  EXPECT_EQ(none.GetPaintAction(), 0);
  EXPECT_TRUE(none.GetDescription().empty());
}

TEST_F(PaintUndoTest, SizeAndIdentity) {
  PaintedShader* shader = AddShader();
  auto a = std::make_shared<LV2PaintShaderUndoObject>();
  a->Set(shader, LV2PaintShaderUndoObject::kPaintStroke);
  EXPECT_EQ(a->GetSize(), 128u);  // a short path
  auto b = std::make_shared<LV2PaintShaderUndoObject>();
  b->Set(shader, LV2PaintShaderUndoObject::kPaintStroke);
  EXPECT_TRUE(a->IsThisYou(b));
  auto c = std::make_shared<LV2PaintShaderUndoObject>();
  c->Set(shader, 11);
  // The path is the same, so the action alone has to tell these two apart.
  EXPECT_FALSE(a->IsThisYou(c));
  LV2PaintShaderUndoObject copy;
  copy = *c;
  EXPECT_EQ(copy.GetShaderPath(), c->GetShaderPath());
  EXPECT_EQ(copy.GetPaintAction(), 11);
  // A 100-letter name brings the size to at least 184, above the minimum of 128.
  shader->SetParam("name", nxString(std::string(100, 'p')), nxWhoSystem);
  LV2PaintShaderUndoObject longer;
  longer.Set(shader, LV2PaintShaderUndoObject::kPaintStroke);
  EXPECT_EQ(longer.GetSize(), 84u + longer.GetShaderPath().Length());
  EXPECT_GT(longer.GetSize(), 128u);
}

}  // namespace
