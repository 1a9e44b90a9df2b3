// Tests of the texture data cache: keys per node, prefix removal, destruction of nodes, totals.
#include "lvlib/preview/gl_texture_data_cache.h"

#include <gtest/gtest.h>

#include "nxlib/nodes/base.h"
#include "nxlib/nodes/node_messages.h"

namespace {

// AllocateData counts in pixels of four bytes, so the 2 and 3 pixels asked for here make the 20
// bytes of the total.
TEST(GLTextureDataCache, TwoNodesKeepSeparateEntriesForOneKey) {
  apGLTextureDataCache cache;
  nxBase a, b;
  const nxString key("0x1 wood");
  auto da = cache.AllocateData(&a, key, 2);
  auto db = cache.AllocateData(&b, key, 3);
  ASSERT_TRUE(da && db);
  EXPECT_NE(da, db);
  EXPECT_EQ(cache.GetData(&a, key), da);
  EXPECT_EQ(cache.GetData(&b, key), db);
  EXPECT_EQ(cache.GetTotalBytes(), 20u);
  EXPECT_FALSE(cache.IsResized(&a, key));
  // A flag belongs to one node's entry: set for a, it must not show for b, although both use the
  // same key text.
  cache.SetResized(&a, key, 1);
  EXPECT_TRUE(cache.IsResized(&a, key));
  EXPECT_FALSE(cache.IsResized(&b, key));
  EXPECT_FALSE(cache.GetData(&a, nxString("other")));
}

TEST(GLTextureDataCache, RemovingANodeKeepsNodesWhoseAddressTextItBegins) {
  apGLTextureDataCache cache;
  // Only the address texts matter here: "0x12" begins "0x123".
  auto* shorter = reinterpret_cast<nxBase*>(0x12);
  // Neither pointer leads to an object, so this test can use only calls that treat a node as a
  // bare address.
  auto* longer = reinterpret_cast<nxBase*>(0x123);
  ASSERT_EQ(apGLTextureDataCache::NodeKeyText(shorter), nxString("0x12"));
  cache.AllocateData(shorter, nxString("k"), 1);
  cache.AllocateData(longer, nxString("k"), 2);
  cache.SetAlphaSet(longer, nxString("k"), 1);
  cache.RemoveNode(shorter);
  EXPECT_FALSE(cache.GetData(shorter, nxString("k")));
  EXPECT_TRUE(cache.GetData(longer, nxString("k")));
  EXPECT_TRUE(cache.IsAlphaSet(longer, nxString("k")));
  // The total falls from 12 to 8 bytes: the one pixel of the shorter address goes, the two of the
  // longer one stay.
  EXPECT_EQ(cache.GetTotalBytes(), 8u);
  cache.RemoveNode(shorter);
  cache.RemoveNode(nullptr);
  EXPECT_EQ(cache.GetTotalBytes(), 8u) << "a node without entries changes nothing";
}

TEST(GLTextureDataCache, ADestroyedNodesEntriesGoOnce) {
  apGLTextureDataCache cache;
  nxBase kept;
  cache.AllocateData(&kept, nxString("k"), 1);
  auto* node = new nxBase;
  const nxString text = apGLTextureDataCache::NodeKeyText(node);
  // Two allocations register twice: the second run of the handler changes nothing.
  cache.AllocateData(node, nxString("a"), 4);
  cache.AllocateData(node, nxString("b"), 4);
  cache.SetResized(node, nxString("a"), 1);
  // One pixel for kept and four each for a and b make 9 * 4 = 36 bytes; the resized flag adds
  // none.
  EXPECT_EQ(cache.GetTotalBytes(), 36u);
  // Nothing here calls RemoveNode, so the 32 bytes that go must go through the node's own
  // destruction.
  delete node;
  EXPECT_EQ(cache.GetTotalBytes(), 4u);
  EXPECT_TRUE(cache.GetData(&kept, nxString("k")));
  Orvane::OVMessage again(kNxNodeDestroyedMessage, &kept);
  // The null first argument matches no entry, even with a message built from kept, whose 4 bytes
  // have to stay.
  cache.HandleNodeDestroyed(nullptr, again);
  EXPECT_EQ(cache.GetTotalBytes(), 4u);
}

TEST(GLTextureDataCache, ReallocationKeepsTotalsAndFlags) {
  apGLTextureDataCache cache;
  nxBase node;
  const nxString big("big"), small("small");
  cache.AllocateData(&node, big, 100);
  cache.AllocateData(&node, small, 5);
  cache.SetAlphaSet(&node, big, 1);
  auto fresh = cache.ReallocateData(&node, big, 10);
  EXPECT_EQ(cache.GetData(&node, big), fresh);
  // The old 400 bytes must leave the total as the new 40 enter it; without that the sum would be
  // 460, not 60.
  EXPECT_EQ(cache.GetTotalBytes(), (10u + 5u) * 4u);
  EXPECT_EQ(cache.GetDataSize(&node, big), 40u);
  EXPECT_TRUE(cache.IsAlphaSet(&node, big));
  EXPECT_FALSE(cache.IsResized(&node, big));
  cache.ReallocateData(&node, nxString("new"), 1);
  EXPECT_EQ(cache.GetTotalBytes(), 64u) << "a key without entry gets one";
  EXPECT_EQ(cache.GetTotalMegabytes(), 0u);
}

TEST(GLTextureDataCache, ABufferOutlivesItsEntry) {
  apGLTextureDataCache cache;
  nxBase node;
  apGLTextureDataCache::Buffer held = cache.AllocateData(&node, nxString("k"), 2);
  for (int i = 0; i < 8; ++i) held[i] = static_cast<unsigned char>(i * 3);
  cache.RemoveNode(&node);
  EXPECT_FALSE(cache.GetData(&node, nxString("k")));
  EXPECT_EQ(cache.GetTotalBytes(), 0u);
  // The buffer is shared: a count of 1 shows that the cache gave up its share, while held keeps
  // the bytes readable.
  EXPECT_EQ(held.use_count(), 1);
  EXPECT_EQ(held[7], 21);
}

}  // namespace
