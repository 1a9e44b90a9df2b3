// Tests of the application's render layer: its GI settings made on the first click only, and
// the same class under both of its names.
#include "lvlib/rendernode/render_layer.h"

#include <gtest/gtest.h>

#include "lvlib/app/ap_main.h"
#include "nxlib/nodes/class_pool.h"
#include "nxlib/render/render_gi_settings.h"

namespace {

TEST(ApRenderLayer, BothNamesMakeALayerWhoseGISettingsAreMadeOnce) {
  testing::internal::CaptureStdout();
  apRegisterBuiltInClasses();
  testing::internal::GetCapturedStdout();
  for (const char* name : {"render_layer", "render_element"}) {
    SCOPED_TRACE(name);
    nxBase* node = nxCreateObject(name, nullptr, 0);
    auto* layer = dynamic_cast<apRenderLayer*>(node);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->NumChildren(), 0);
    nxRenderGISettings* first = layer->OpenGISettingsEditor();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(layer->NumChildren(), 1);
    EXPECT_EQ(layer->OpenGISettingsEditor(), first);
    layer->OpenGISettings();
    EXPECT_EQ(layer->NumChildren(), 1);
    nxDestroyObject(node);
  }
}

}  // namespace
