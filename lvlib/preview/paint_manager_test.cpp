// Tests of the paint manager's registry through the node framework's hooks.
#include "lvlib/preview/paint_manager.h"

#include <gtest/gtest.h>

#include <memory>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/host_hooks.h"

namespace {

TEST(LV2PaintManager, NodesRegisterThroughTheHooksAndLeaveWhenDestroyed) {
  LV2PaintManager* manager = LV2PaintManager::Instance();
  ASSERT_EQ(nxPaintManagerRegisterNodeCallback, &LV2PaintManager::RegisterNodeHook);
  const size_t before = manager->NumRegisteredNodes();
  auto node = std::make_unique<nxBase>();
  int notified = -1;
  LV2PaintManagerCallbacks callbacks;
  callbacks.notify = [&notified](LV2PaintManagerNotification n) { notified = n; };
  nxPaintManagerRegisterNode(node.get(), callbacks);
  EXPECT_TRUE(manager->IsRegistered(node.get()));
  // A second registration replaces the callbacks, it adds no entry.
  nxPaintManagerRegisterNode(node.get(), callbacks);
  EXPECT_EQ(manager->NumRegisteredNodes(), before + 1);
  nxPaintManagerRegisterNode(nullptr, callbacks);
  EXPECT_EQ(manager->NumRegisteredNodes(), before + 1);

  const nxBase* gone = node.get();
  node.reset();
  EXPECT_FALSE(manager->IsRegistered(gone));
  EXPECT_EQ(manager->NumRegisteredNodes(), before);
  EXPECT_EQ(notified, -1);  // leaving the registry notifies no one
}

TEST(LV2PaintManager, UnregisteringThroughTheHookForgetsTheNode) {
  LV2PaintManager* manager = LV2PaintManager::Instance();
  nxBase node;
  LV2PaintManagerCallbacks callbacks;
  nxPaintManagerRegisterNode(&node, callbacks);
  nxPaintManagerUnregisterNode(&node);
  EXPECT_FALSE(manager->IsRegistered(&node));
}

}  // namespace
